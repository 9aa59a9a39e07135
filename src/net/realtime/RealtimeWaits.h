#pragma once
// The bounded waits of the realtime layer, on the time service (unscaled time).

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::realtime_detail {

// True when the work ended (in any way) before the deadline; false when the deadline came
// first (the work then runs on).
platform::async::Task<bool> CompletesWithin(platform::async::Task<void> work, double seconds);

}  // namespace cb::net::realtime_detail
