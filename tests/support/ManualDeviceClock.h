#pragma once
// A device clock that only moves when a test moves it.

#include <chrono>

#include "platform/base/IDeviceClock.h"

namespace cb::testsupport {

class ManualDeviceClock : public IDeviceClock {
public:
    double MonotonicSeconds() const override { return monotonic_; }
    std::chrono::system_clock::time_point UtcNow() const override { return utc_; }

    void SetUtc(std::chrono::system_clock::time_point utc) { utc_ = utc; }
    void SetUtcUnixSeconds(long long seconds) {
        utc_ = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    }
    // Moves both clocks forward together, as real time would.
    void Advance(double seconds) {
        monotonic_ += seconds;
        utc_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    }
    // Moves the wall clock only (the user changed the device's time).
    void JumpUtc(double seconds) {
        utc_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    double monotonic_ = 100.0;
    std::chrono::system_clock::time_point utc_{std::chrono::seconds(1'767'225'600)};  // 2026-01-01 00:00 UTC
};

}  // namespace cb::testsupport
