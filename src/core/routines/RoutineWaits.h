#pragma once
// The two waits both routine hosts offer (until a condition holds, for some scaled seconds),
// written once. Each either runs the callback at once (the condition already holds, or no time
// is to pass) and gives none, or gives the routine that waits and then runs it, for the host to
// start. owner names the host in the caller-fault messages.

#include <functional>
#include <optional>
#include <string_view>

#include "core/routines/RoutineHandle.h"

namespace cb::core::RoutineWaits {

// A missing condition is a caller fault (std::invalid_argument).
std::optional<Routine> ForCondition(std::string_view owner, std::function<bool()> condition,
                                    std::function<void()> callback);

// NaN seconds are a caller fault (std::invalid_argument); zero or fewer run the callback now.
std::optional<Routine> ForSeconds(std::string_view owner, float seconds, std::function<void()> callback);

}  // namespace cb::core::RoutineWaits
