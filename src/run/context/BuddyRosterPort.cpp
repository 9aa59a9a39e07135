#include "run/context/BuddyRosterPort.h"

namespace cb::run {

async::Task<void> BuddyRosterPort::StagePlayerFront(async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) return async::Task<void>::FromCanceled(ct);
    return roster_.StagePlayerFront();
}

async::Task<void> BuddyRosterPort::StageNextRoundFirstActor(async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) return async::Task<void>::FromCanceled(ct);
    return roster_.StageNextRoundFirstActor();
}

}  // namespace cb::run
