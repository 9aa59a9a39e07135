#pragma once
// The server's clock. Every backend answer that carries the server's Unix time anchors it; from
// then on it advances with the device's monotonic counter alone, whatever the device's wall
// clock does. The last known difference between server and device (the offset) is kept in the
// device preferences, so that after a restart, before the first answer, the clock still gives
// device time corrected by that offset.
//
// The clock has no thread or timer: every value is computed when it is read. Main thread only.
// The engine layer binds the device clock and the preferences at start-up (BindDevice) and
// calls ResetStatics at its earliest start-up stage; tests do the same with their own ports.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace cb {
class IDeviceClock;
class IPreferences;
}  // namespace cb

namespace cb::core {

class ServerClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using MonotonicSource = std::function<double()>;
    using DeviceUtcSource = std::function<TimePoint()>;

    static constexpr std::string_view PrefOffset = "ServerClock_OffsetSeconds";
    static constexpr TimePoint Epoch{};
    // A server time at most this far behind the time the clock shows, on the far side of a UTC
    // day boundary, is the answer's truncation and transit delay: the clock holds instead of
    // stepping back over midnight (see Sync).
    static constexpr double BackwardToleranceSeconds = 5.0;

    // The current server time (UTC).
    static TimePoint NowUtc();
    static bool HasSync();

    // Anchors the clock to a server time in Unix seconds; values below 1 (and beyond the range
    // of TimePoint) are ignored. Every call re-anchors, also backwards, except that a step back
    // of up to BackwardToleranceSeconds over a day boundary holds the clock where it stands.
    static void Sync(int64_t serverEpochSeconds);
    // Moves the anchor forward to device time plus the known offset where the anchored time lags
    // behind it (after the app comes back from the background). Never moves the clock back.
    static void ReanchorFromDevice();

    // Whole Unix seconds, truncated toward zero.
    static int64_t ToEpochSeconds(TimePoint utc);

    // Reads the stored offset (an absent or unreadable text means no offset is known).
    static void LoadOffset();
    // Clears the anchor and reads the stored offset: once at app load, and in tests.
    static void ResetStatics();

    // The engine's device clock and preferences. A null clock restores the built-in one (the
    // process's steady clock and the system's UTC clock); null preferences mean nothing is read
    // or written. The sources become the defaults again, with the offset persisted.
    static void BindDevice(const IDeviceClock* deviceClock, IPreferences* preferences);

    // Replaces the two time sources for tests; an empty function keeps that default source. With
    // a custom source the clock neither reads nor writes the preference. Clears anchor and offset
    // (and reads the stored offset again when both are empty).
    static void BindForTest(MonotonicSource monotonic, DeviceUtcSource deviceUtc);
    // Both sources from one device clock, which must outlive the binding.
    static void BindForTest(const IDeviceClock& deviceClock);
};

}  // namespace cb::core
