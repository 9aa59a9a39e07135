#pragma once
// One short, light vibration and the player's haptics switch ("HapticHelper_Enabled" in the
// device preferences: 1 on, 0 off, missing means on; any other value reads as off).
// The throttled form lets through at most one vibration per 0.08 s of unscaled time. The first
// failing vibrator call turns vibration off for the rest of the run, silently.
// Main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace cb {
class IPreferences;
}
namespace cb::platform::device {
class IVibrator;
class ISystemInfo;
}  // namespace cb::platform::device

namespace cb::core {

class HapticHelper {
public:
    static constexpr float THROTTLE_INTERVAL = 0.08f;
    static constexpr const char* PREF_ENABLED = "HapticHelper_Enabled";

    struct Ports {
        IPreferences* Preferences = nullptr;          // none: the switch is kept in memory only
        std::function<float()> UnscaledTime;           // none: time stands at 0
        std::function<platform::device::IVibrator*()> Vibrator;  // the vibrator service, fetched on first use
        platform::device::ISystemInfo* System = nullptr;         // the OS API level
    };

    // Binds the ports for a run; the vibrator, its failure flag and the API level start afresh.
    static void Bind(Ports ports);

    static bool Enabled();
    // Stores 1 or 0 under the preference key (saved with the preferences' next save).
    static void SetEnabled(bool enabled);
    static void LightImpact();
    // Inline: every hit of a battle calls it, and a run without a clock (every headless one)
    // returns at once on the flag.
    static void LightImpactThrottled() {
        if (clockBound.load(std::memory_order_acquire)) ThrottledImpact();
    }
    // Earliest start-up stage: forgets the last throttled time and the switch.
    static void ResetStatics();

private:
    static void ThrottledImpact();
    // Whether the bound ports have a clock, readable without the lock. Without one the time reads
    // 0 and the last throttled time is a time read before (never below 0), so no throttled
    // impact ever passes: a headless battle's hits return without taking the lock.
    static inline constinit std::atomic<bool> clockBound{false};
};

}  // namespace cb::core
