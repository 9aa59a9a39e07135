#pragma once
// The small-buffer function wrapper, under the core's name (it is defined in platform/base).

#include "platform/base/InlineFunction.h"

namespace cb::core {
using cb::InlineFunction;
}  // namespace cb::core
