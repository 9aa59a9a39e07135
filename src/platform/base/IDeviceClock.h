#pragma once
// The device's clocks: a monotonic real-time counter and the device's UTC wall clock. The
// engine layer serves the real ones; tests drive a virtual clock.

#include <chrono>

namespace cb {

class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    // Seconds since start-up; never goes backwards.
    virtual double MonotonicSeconds() const = 0;
    // The device's wall clock (may be wrong or jump).
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
};

}  // namespace cb
