#pragma once
// The session store of one started period of the client: memory only, empty at first.
// Everything runs on the main thread, so the store takes no lock.

#include <memory>

#include "platform/base/Event.h"
#include "net/session/ISessionStore.h"

namespace cb::net {

class InMemorySessionStore final : public ISessionStore {
public:
    std::shared_ptr<const SessionInfo> Current() const override { return current_; }
    void Save(std::shared_ptr<const SessionInfo> session) override;
    void Clear() override { Save(nullptr); }
    [[nodiscard]] Subscription SubscribeChanged(ChangedHandler handler) override {
        return changed_.Subscribe(std::move(handler));
    }

private:
    std::shared_ptr<const SessionInfo> current_;
    Event<const std::shared_ptr<const SessionInfo>&> changed_;
};

}  // namespace cb::net
