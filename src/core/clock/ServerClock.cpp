#include "core/clock/ServerClock.h"

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/common/CommonHelper.h"
#include "platform/base/IDeviceClock.h"
#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"

namespace cb::core {
namespace {

using TimePoint = ServerClock::TimePoint;

// Server times and offsets beyond this are refused: the clock's time points (nanoseconds since
// 1970 in 64 bits) end in 2262, and this leaves room for the offset and the monotonic count.
constexpr int64_t kMaxEpochSeconds = 9'000'000'000;  // year 2255
constexpr double kSecondsPerDay = 86'400.0;

struct ServerClockState {
    const IDeviceClock* deviceClock = nullptr;
    IPreferences* preferences = nullptr;
    ServerClock::MonotonicSource monotonic;  // empty: the default source
    ServerClock::DeviceUtcSource deviceUtc;  // empty: the default source
    bool persist = true;
    bool hasAnchor = false;
    int64_t anchorEpoch = 0;
    double anchorMono = 0.0;
    bool hasOffset = false;
    int64_t offsetSeconds = 0;
};

ServerClockState& ClockState() {
    static ServerClockState state;
    return state;
}

double DefaultMonotonic() {
    if (ClockState().deviceClock != nullptr) return ClockState().deviceClock->MonotonicSeconds();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TimePoint DefaultDeviceUtc() {
    if (ClockState().deviceClock != nullptr) return ClockState().deviceClock->UtcNow();
    return std::chrono::system_clock::now();
}

double Monotonic() { return ClockState().monotonic ? ClockState().monotonic() : DefaultMonotonic(); }
TimePoint DeviceUtc() { return ClockState().deviceUtc ? ClockState().deviceUtc() : DefaultDeviceUtc(); }

TimePoint FromEpochSeconds(double seconds) {
    return ServerClock::Epoch +
           std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

// Seconds since the epoch of what NowUtc shows, in double precision.
double ShownSeconds() {
    const ServerClockState& s = ClockState();
    if (s.hasAnchor) return static_cast<double>(s.anchorEpoch) + (Monotonic() - s.anchorMono);
    const double device = std::chrono::duration<double>(DeviceUtc() - ServerClock::Epoch).count();
    return s.hasOffset ? device + static_cast<double>(s.offsetSeconds) : device;
}

}  // namespace

TimePoint ServerClock::NowUtc() {
    const ServerClockState& s = ClockState();
    if (s.hasAnchor) return FromEpochSeconds(static_cast<double>(s.anchorEpoch) + (Monotonic() - s.anchorMono));
    if (s.hasOffset) return DeviceUtc() + std::chrono::seconds(s.offsetSeconds);
    return DeviceUtc();
}

bool ServerClock::HasSync() { return ClockState().hasAnchor; }

void ServerClock::Sync(int64_t serverEpochSeconds) {
    if (serverEpochSeconds < 1 || serverEpochSeconds > kMaxEpochSeconds) return;
    ServerClockState& s = ClockState();
    const double shown = ShownSeconds();
    const double behind = shown - static_cast<double>(serverEpochSeconds);
    const double m = Monotonic();
    // The server stamps whole seconds and its answer takes time to arrive, so its time is often
    // a little behind the clock; that step back is taken as it comes, except over a day
    // boundary: there it would hand the day that resets have already used out a second time.
    // Such a small step back over midnight holds the clock where it stands instead (the anchor
    // is placed at the shown time). A larger gap is a real correction: the server's time wins,
    // and the step back is logged.
    const bool crossesDay = std::floor(shown / kSecondsPerDay) != std::floor(static_cast<double>(serverEpochSeconds) / kSecondsPerDay);
    const double hold = (behind > 0.0 && behind <= BackwardToleranceSeconds && crossesDay) ? behind : 0.0;
    if (s.hasAnchor && behind > BackwardToleranceSeconds) {
        log::Warning(fmt::format("[ServerClock] Server time is {:.3f} s behind the clock; moving the clock back",
                                 behind));
    }
    s.anchorEpoch = serverEpochSeconds;
    s.anchorMono = m - hold;
    s.hasAnchor = true;

    const int64_t diff = serverEpochSeconds - ToEpochSeconds(DeviceUtc());
    if (s.hasOffset && s.offsetSeconds == diff) return;
    s.offsetSeconds = diff;
    s.hasOffset = true;
    if (s.persist && s.preferences != nullptr) s.preferences->SetString(PrefOffset, std::to_string(diff));
}

void ServerClock::ReanchorFromDevice() {
    ServerClockState& s = ClockState();
    if (!s.hasOffset) return;
    const int64_t target = ToEpochSeconds(DeviceUtc()) + s.offsetSeconds;
    const double m = Monotonic();
    if (s.hasAnchor && (m - s.anchorMono + static_cast<double>(s.anchorEpoch)) >= static_cast<double>(target)) return;
    s.anchorEpoch = target;
    s.anchorMono = m;
    s.hasAnchor = true;
}

int64_t ServerClock::ToEpochSeconds(TimePoint utc) {
    // duration_cast truncates toward zero, as the tick division does.
    return std::chrono::duration_cast<std::chrono::seconds>(utc - Epoch).count();
}

void ServerClock::LoadOffset() {
    ServerClockState& s = ClockState();
    const std::string text = s.preferences != nullptr ? s.preferences->GetString(PrefOffset, "") : std::string();
    int64_t value = 0;
    const bool ok = CommonHelper::Int64TryParse(text, value) && value >= -kMaxEpochSeconds && value <= kMaxEpochSeconds;
    s.hasOffset = ok;
    s.offsetSeconds = ok ? value : 0;
}

void ServerClock::ResetStatics() {
    ClockState().hasAnchor = false;
    LoadOffset();
}

void ServerClock::BindDevice(const IDeviceClock* deviceClock, IPreferences* preferences) {
    ServerClockState& s = ClockState();
    s.deviceClock = deviceClock;
    s.preferences = preferences;
    s.monotonic = nullptr;
    s.deviceUtc = nullptr;
    s.persist = true;
}

void ServerClock::BindForTest(MonotonicSource monotonic, DeviceUtcSource deviceUtc) {
    ServerClockState& s = ClockState();
    const bool defaults = !monotonic && !deviceUtc;
    s.monotonic = std::move(monotonic);
    s.deviceUtc = std::move(deviceUtc);
    s.persist = defaults;
    s.hasAnchor = false;
    s.hasOffset = false;
    s.offsetSeconds = 0;
    if (defaults) LoadOffset();
}

void ServerClock::BindForTest(const IDeviceClock& deviceClock) {
    const IDeviceClock* clock = &deviceClock;
    BindForTest([clock] { return clock->MonotonicSeconds(); }, [clock] { return clock->UtcNow(); });
}

}  // namespace cb::core
