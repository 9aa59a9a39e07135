/*
 * Keeps the flag in one file-local variable; whether it can be set is fixed at compile time by
 * NDEBUG.
 */
#include "core/jobs/DevEntry.h"

#include "platform/base/Log.h"

namespace cb::core {

namespace {
bool active = false;
}

bool DevEntry::IsAvailable() {
#if defined(NDEBUG)
    return false;
#else
    return true;
#endif
}

bool DevEntry::IsActive() { return active; }

void DevEntry::Mark(bool value) {
    // Clearing is accepted in every build; a refused set also leaves the flag cleared.
    if (value && !IsAvailable()) {
        log::Warning("[DevEntry] The developer entry exists only in development builds; the mark was ignored");
        active = false;
        return;
    }
    active = value;
}

void DevEntry::ResetStatics() { active = false; }

}  // namespace cb::core
