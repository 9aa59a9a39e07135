#pragma once
// The vectors live in platform/base (cb::Vector2, cb::Vector3); these names keep code that
// spells them cb::core::Vector2 compiling. New code includes "platform/base/Vector.h".

#include "platform/base/Vector.h"

namespace cb::core {

using cb::Vector2;
using cb::Vector3;

}  // namespace cb::core
