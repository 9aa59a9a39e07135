/*
 * Reads the system's wall clock as whole Unix milliseconds; it may step backwards.
 */
#include "IBackendClock.h"

#include <chrono>

namespace cb::backend {

int64_t SystemBackendClock::NowMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace cb::backend
