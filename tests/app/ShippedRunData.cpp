/*
 * Takes the shipped package's path from a macro set at build.
 */
#include "tests/app/ShippedRunData.h"

namespace cb::app::test {

std::filesystem::path ShippedRunSuite::Package() { return CB_APP_TEST_PACKAGE; }

}  // namespace cb::app::test
