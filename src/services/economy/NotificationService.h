#pragma once
// The server's notices: the first page, in display order (priority, then newest first), with the
// seen marks of this device. Loads are single-flight and the list is swapped in one step; the
// seen store is pruned only after a successful load, so a failed one forgets nothing.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "net/api/core/SingleFlight.h"
#include "services/contracts/EconomyServices.h"
#include "services/economy/NotificationSeenStore.h"

namespace cb::net::api {
class IAnnouncementClient;
struct AnnouncementResponse;
}

namespace cb::services {

class NotificationService final : public INotificationService {
public:
    static constexpr int32_t PageLimit = 50;

    // online: the backend client is started and the player is logged in.
    NotificationService(net::api::IAnnouncementClient& client, IPreferences& prefs, std::function<bool()> online);

    Task<void> LoadAsync() override;
    const std::vector<Notification>& GetNotifications() const override { return notices_; }
    bool HasUnread() const override;
    void MarkSeen(std::string_view id) override;
    cb::Subscription SubscribeChanged(std::function<void()> handler) override {
        return changed_.Subscribe(std::move(handler));
    }

    // The notice as shown: Korean content first whatever the display language, the start read
    // as UTC when it has no offset.
    Notification Convert(const net::api::AnnouncementResponse& item) const;

private:
    Task<bool> RunLoadAsync();

    net::api::IAnnouncementClient& client_;
    std::function<bool()> online_;
    NotificationSeenStore seen_;
    std::vector<Notification> notices_;
    cb::Event<> changed_;
    net::api::SingleFlight<bool> load_;
};

}  // namespace cb::services
