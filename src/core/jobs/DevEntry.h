#pragma once
// The developer entry (static; main thread only): a process-wide flag marking a run that a
// developer started directly from a scene other than the title, and the test-mode switch.
// While the flag is set, profile condition lists pass unevaluated; with the switch too, every
// tutorial counts as unlocked.
//
// The flag exists only in development builds (built without NDEBUG): in a release build
// IsAvailable() is false, Mark(true) is refused with a warning and IsActive() stays false, so
// nothing a device does can switch those checks off.

namespace cb::core {

class DevEntry {
public:
    // Whether this build can set the flag at all.
    static bool IsAvailable();

    static bool IsActive();
    // Same as Mark.
    static void SetIsActive(bool active) { Mark(active); }
    static void Mark(bool active);
    // Clears the flag; runs at the earliest start-up stage.
    static void ResetStatics();

    static constexpr bool EditorTestMode() { return true; }
};

}  // namespace cb::core
