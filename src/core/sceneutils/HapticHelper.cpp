#include "core/sceneutils/HapticHelper.h"

#include <atomic>
#include <mutex>

#include "platform/base/IPreferences.h"
#include "platform/device/ISystemInfo.h"
#include "platform/device/IVibrator.h"

namespace cb::core {

namespace {
struct HapticState {
    HapticHelper::Ports ports;
    float lastThrottledTime = 0.0f;
    std::optional<bool> enabled;
    platform::device::IVibrator* vibrator = nullptr;
    int32_t apiLevel = -1;
    bool vibratorFailed = false;
    // One device, felt by every thread: battles on worker threads throttle through the same
    // state. Each entry point takes the lock once and works through the helpers below, which
    // expect it held: a plain mutex costs every hit a fraction of a recursive one.
    std::mutex mutex;
};

HapticState& Haptic() {
    static HapticState state;
    return state;
}

std::mutex& HapticMutex() { return Haptic().mutex; }

float Now() { return Haptic().ports.UnscaledTime ? Haptic().ports.UnscaledTime() : 0.0f; }

void VibrateOnce() {
    HapticState& s = Haptic();
    if (s.vibratorFailed) return;
    // A device that cannot vibrate (no vibrator, no system information, a failing call) is not
    // an error for the game: it stops asking.
    try {
        if (!s.vibrator) s.vibrator = s.ports.Vibrator ? s.ports.Vibrator() : nullptr;
        if (!s.vibrator || (s.apiLevel < 0 && !s.ports.System)) {
            s.vibratorFailed = true;
            return;
        }
        if (s.apiLevel < 0) s.apiLevel = s.ports.System->ApiLevel();
        if (s.apiLevel >= 26)
            s.vibrator->VibrateOneShot(25, 80);
        else
            s.vibrator->Vibrate(20);
    } catch (...) {
        s.vibratorFailed = true;
    }
}

bool EnabledLocked(HapticState& s) {
    if (!s.enabled) s.enabled = (s.ports.Preferences ? s.ports.Preferences->GetInt(HapticHelper::PREF_ENABLED, 1) : 1) == 1;
    return *s.enabled;
}

void LightImpactLocked() {
    if (EnabledLocked(Haptic())) VibrateOnce();
}
}  // namespace

void HapticHelper::Bind(Ports ports) {
    const std::scoped_lock lock(HapticMutex());
    HapticState& s = Haptic();
    s.ports = std::move(ports);
    clockBound.store(static_cast<bool>(s.ports.UnscaledTime), std::memory_order_release);
    s.vibrator = nullptr;
    s.apiLevel = -1;
    s.vibratorFailed = false;
}

bool HapticHelper::Enabled() {
    const std::scoped_lock lock(HapticMutex());
    return EnabledLocked(Haptic());
}

void HapticHelper::SetEnabled(bool enabled) {
    const std::scoped_lock lock(HapticMutex());
    HapticState& s = Haptic();
    s.enabled = enabled;
    if (s.ports.Preferences) s.ports.Preferences->SetInt(PREF_ENABLED, enabled ? 1 : 0);
}

void HapticHelper::LightImpact() {
    const std::scoped_lock lock(HapticMutex());
    LightImpactLocked();
}

void HapticHelper::ThrottledImpact() {
    const std::scoped_lock lock(HapticMutex());
    const float now = Now();
    if (now - Haptic().lastThrottledTime < THROTTLE_INTERVAL) return;
    Haptic().lastThrottledTime = now;
    LightImpactLocked();
}

void HapticHelper::ResetStatics() {
    const std::scoped_lock lock(HapticMutex());
    Haptic().lastThrottledTime = 0.0f;
    Haptic().enabled.reset();
}

}  // namespace cb::core
