#pragma once
// The server's mailbox. The server owns the mails and grants their rewards itself, so the
// service keeps only the last loaded page for the screens, forwards reads and claims through the
// server call gate and then reads the balances again. Loads are single-flight and the list is
// swapped in one step, so a prefetch followed by opening the mailbox never doubles the list; a
// claim that failed or whose outcome is unknown still re-reads the balances, since the server
// may have granted it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/api/core/SingleFlight.h"
#include "services/contracts/EconomyServices.h"

namespace cb::net::api {
class IPostClient;
struct PostItemResponse;
}

namespace cb::services {

class IInventoryGateway;
class IInventoryReporter;

class MailService final : public IMailService {
public:
    static constexpr int32_t PageLimit = 100;
    static constexpr std::string_view Reason = "reward_mail";

    // online: the backend client is started and the player is logged in; every server call
    // waits for it. language: the display language code ("ko-KR", "en-US").
    MailService(net::api::IPostClient& client, IInventoryGateway& inventory, IInventoryReporter& reporter,
                std::function<bool()> online, std::function<std::string()> language);

    Task<void> LoadAsync() override;
    const std::vector<Mail>& GetMails() const override { return mails_; }
    bool HasUnread() const override;
    cb::Subscription SubscribeChanged(std::function<void()> handler) override {
        return changed_.Subscribe(std::move(handler));
    }
    // Marks a new mail read at once, whatever the server answers.
    Task<void> ReadAsync(int64_t mailId) override;
    Task<std::vector<text::ObtainableItem>> ClaimAsync(int64_t mailId) override;
    Task<std::vector<text::ObtainableItem>> ClaimAllAsync() override;

    // The server's mail as shown: states outside New, Read and Rewarded are Invalidated, the
    // expiry is read as UTC when it has no offset, only currency rewards are kept.
    static Mail Convert(const net::api::PostItemResponse& item, std::string_view language);

private:
    bool Online() const { return online_ && online_(); }
    Mail* Find(int64_t mailId);
    Task<bool> RunLoadAsync();

    net::api::IPostClient& client_;
    IInventoryGateway& inventory_;
    IInventoryReporter& reporter_;
    std::function<bool()> online_;
    std::function<std::string()> language_;
    std::vector<Mail> mails_;
    cb::Event<> changed_;
    net::api::SingleFlight<bool> load_;
};

}  // namespace cb::services
