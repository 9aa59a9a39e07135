#pragma once
// Moved to tests/fixtures (shared by the record and the service tests).
#include "tests/fixtures/UserFixture.h"
