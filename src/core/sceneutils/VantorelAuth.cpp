/*
 * Keeps one user id and its change event in a single static object, built on first use and shared
 * by all the accessors.
 */
#include "core/sceneutils/VantorelAuth.h"

namespace cb::core {

namespace {
struct UidState {
    int64_t Uid = 0;
    Event<int64_t> Changed;
};

UidState& State() {
    static UidState state;
    return state;
}
}  // namespace

int64_t VantorelAuth::UID() { return State().Uid; }
void VantorelAuth::UID(int64_t uid) { State().Uid = uid; }
Event<int64_t>& VantorelAuth::OnUID() { return State().Changed; }

void VantorelAuth::SetUID(int64_t uid) {
    UidState& state = State();
    if (uid == state.Uid) return;
    // Stored before raising, so a handler that reads UID() sees the new id.
    state.Uid = uid;
    state.Changed.Raise(uid);
}

// The handlers stay: only the id goes back.
void VantorelAuth::ReloadDomain() { State().Uid = 0; }

}  // namespace cb::core
