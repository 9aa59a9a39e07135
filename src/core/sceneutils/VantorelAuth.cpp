#include "core/sceneutils/VantorelAuth.h"

namespace cb::core {

namespace {
int64_t g_uid = 0;
Event<int64_t>& UidEvent() {
    static Event<int64_t> event;
    return event;
}
}  // namespace

int64_t VantorelAuth::UID() { return g_uid; }
void VantorelAuth::UID(int64_t uid) { g_uid = uid; }
Event<int64_t>& VantorelAuth::OnUID() { return UidEvent(); }

void VantorelAuth::SetUID(int64_t uid) {
    if (uid == g_uid) return;
    g_uid = uid;
    UidEvent().Raise(uid);
}

void VantorelAuth::ReloadDomain() { g_uid = 0; }

}  // namespace cb::core
