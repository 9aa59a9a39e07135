/*
 * Replaces the held session first and notifies the subscribers second.
 */
#include "net/session/InMemorySessionStore.h"

namespace cb::net {

void InMemorySessionStore::Save(std::shared_ptr<const SessionInfo> session) {
    current_ = std::move(session);
    // This local copy keeps the handlers' argument alive and unchanged if one of them saves again.
    const std::shared_ptr<const SessionInfo> raised = current_;
    changed_.Raise(raised);
}

}  // namespace cb::net
