#pragma once
// Where the current backend session lives. Changed is raised after every Save and Clear, on
// the caller's thread, with the new value already current (none after Clear).

#include <functional>
#include <memory>

#include "platform/base/Subscription.h"
#include "net/session/SessionInfo.h"

namespace cb::net {

class ISessionStore {
public:
    using ChangedHandler = std::function<void(const std::shared_ptr<const SessionInfo>&)>;

    virtual ~ISessionStore() = default;
    // The current session; none when there is none.
    virtual std::shared_ptr<const SessionInfo> Current() const = 0;
    // Makes the session current (none has the effect of Clear) and raises Changed, also when
    // an equal session was current already.
    virtual void Save(std::shared_ptr<const SessionInfo> session) = 0;
    virtual void Clear() = 0;
    [[nodiscard]] virtual Subscription SubscribeChanged(ChangedHandler handler) = 0;
};

}  // namespace cb::net
