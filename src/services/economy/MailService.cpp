/*
 * Turns the server's mail answers into the list the screens read, and sends reads and claims back
 * through NetGate. A load converts the mails into a separate list and then replaces the shown one,
 * so a pointer from Find must not be kept across a suspension. Claims take the reward contents
 * from that local list, because the answers are used only for success and for the claimed ids.
 * Changes to a mail's status are announced through the changed event.
 */
#include "services/economy/MailService.h"

#include <chrono>
#include <string>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "net/api/clients/IPostClient.h"
#include "net/api/records/DisplayRules.h"
#include "platform/base/Log.h"
#include "services/economy/ServerAnswers.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/ledger/IInventoryReporter.h"
#include "session/gate/NetGate.h"

namespace cb::services {

namespace {

using session::NetCallKind;
using session::NetGate;

// Switches on the raw number, so a value the enum has no name for is handled as well: 3 and 7 both
// end as Invalidated.
MailStatus StatusOf(net::api::PostStatus status) {
    switch (static_cast<int32_t>(status)) {
        case 0: return MailStatus::New;
        case 1: return MailStatus::Read;
        case 2: return MailStatus::Rewarded;
        default: return MailStatus::Invalidated;
    }
}

// Empty means that no catalog is loaded or no ServerItem row has the id, and Convert drops such a
// reward. The catalog therefore has to be loaded before the mails, or they are listed without
// rewards until the next load.
std::string CurrencyCodeOf(int64_t itemId) {
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return {};
    for (const auto& row : lookup->Tables()->ServerItem.All()) {
        if (static_cast<int64_t>(row.ItemId) == itemId) return row.CodeName.str();
    }
    return {};
}

}  // namespace

MailService::MailService(net::api::IPostClient& client, IInventoryGateway& inventory, IInventoryReporter& reporter,
                         std::function<bool()> online, std::function<std::string()> language)
    : client_(client),
      inventory_(inventory),
      reporter_(reporter),
      online_(std::move(online)),
      language_(std::move(language)) {}

Mail MailService::Convert(const net::api::PostItemResponse& item, std::string_view language) {
    Mail mail;
    mail.Id = item.Id;
    mail.Status = StatusOf(item.PostStatus);
    mail.ExpiredAt = ParseServerTime(item.ExpiredAt);
    // Set even when the server sends no rewards, so a converted mail has an empty list rather than
    // none.
    mail.Rewards.emplace();
    if (item.Rewards) {
        for (const auto& reward : *item.Rewards) {
            const std::string code = CurrencyCodeOf(reward.ItemId);
            if (code.empty()) {
                log::Warning("[Mail] itemId=" + std::to_string(reward.ItemId) + " 미매핑(재화 아님?) — 스킵");
                continue;
            }
            mail.Rewards->push_back(text::CurrencyObtain(code, static_cast<int32_t>(reward.Count)));
        }
    }
    // Localized text wins over the language keys. In the other case Title and Body receive the
    // keys themselves, not translated text; with neither source they keep their defaults.
    if (item.LocalizedContent && !item.LocalizedContent->empty()) {
        auto chosen = net::api::ChooseLocalizedContent(item.LocalizedContent, language);
        mail.Title = std::move(chosen.Title);
        mail.Body = std::move(chosen.Message);
    } else if (item.ContentLangKey) {
        mail.Title = item.ContentLangKey->TitleKey.value_or("");
        mail.Body = item.ContentLangKey->ContentKey.value_or("");
    }
    return mail;
}

bool MailService::HasUnread() const {
    for (const auto& mail : mails_) {
        if (mail.IsNew()) return true;
    }
    return false;
}

// Null for an id that is not in the list. The pointer refers into mails_ and is valid only until a
// load clears or replaces the list.
Mail* MailService::Find(int64_t mailId) {
    for (auto& mail : mails_) {
        if (mail.Id == mailId) return &mail;
    }
    return nullptr;
}

// A call made while a load is running waits for that same load instead of starting another.
Task<void> MailService::LoadAsync() {
    co_await load_.GetOrStart([this] { return RunLoadAsync(); });
}

Task<bool> MailService::RunLoadAsync() {
    // The list stays empty from here until the new one is moved in. Offline or after a failed call
    // nothing is converted, so it ends empty, and the changed event is raised all the same.
    mails_.clear();
    std::vector<Mail> loaded;
    if (Online()) {
        net::api::PostListRequest request;
        request.Limit = PageLimit;
        // The call holds the request by reference. Both live in this coroutine's frame, so the
        // request stays valid for as long as the gate may run the call; the other calls here rely
        // on the same.
        NetGate::CallOf<net::api::PostListResponse> call = [this, &request] { return client_.ListAsync(&request); };
        const auto result = co_await NetGate::RunAsync<net::api::PostListResponse>(
            call, NetCallKind::Read, false, true, true, platform::async::CancellationToken{}, "LoadAsync");
        if (result.IsSuccess() && result.Value && result.Value->Items) {
            const std::string language = language_ ? language_() : std::string();
            for (const auto& item : *result.Value->Items) loaded.push_back(Convert(item, language));
        }
    }
    mails_ = std::move(loaded);
    changed_.Raise();
    co_return true;
}

Task<void> MailService::ReadAsync(int64_t mailId) {
    Mail* mail = Find(mailId);
    // Going on only from New keeps a Rewarded mail from falling back to Read, and a mail opened
    // twice from being sent twice.
    if (!mail || mail->Status != MailStatus::New) co_return;
    mail->Status = MailStatus::Read;
    changed_.Raise();
    // Offline the mark is only local, and the next successful load replaces it with the server's
    // status. The mail pointer is not used past this point, where a load could invalidate it.
    if (!Online()) co_return;
    net::api::PostActionRequest request;
    request.PostId = mailId;
    NetGate::Call call = [this, &request] { return client_.ReadAsync(&request); };
    co_await NetGate::RunAsync(call, NetCallKind::Mutation, false, true, true, platform::async::CancellationToken{}, "ReadAsync");
}

Task<std::vector<text::ObtainableItem>> MailService::ClaimAsync(int64_t mailId) {
    if (!Find(mailId) || !Online()) co_return std::vector<text::ObtainableItem>{};
    net::api::PostActionRequest request;
    request.PostId = mailId;
    NetGate::CallOf<net::api::PostRewardClaimResponse> call = [this, &request] { return client_.RewardAsync(&request); };
    const auto result = co_await NetGate::RunAsync<net::api::PostRewardClaimResponse>(
        call, NetCallKind::Mutation, true, true, true, platform::async::CancellationToken{}, "ClaimAsync");
    if (!result.IsSuccess()) {
        // A refusal or a lost answer: the server may still have granted, so its balances count.
        co_await inventory_.ResyncAsync();
        co_return std::vector<text::ObtainableItem>{};
    }
    // Found again: the list may have been swapped by a load while the call ran.
    Mail* mail = Find(mailId);
    std::vector<text::ObtainableItem> rewards;
    if (mail) {
        mail->Status = MailStatus::Rewarded;
        // Copied, since the resync below suspends and a load may replace the list before the
        // rewards are reported.
        if (mail->Rewards) rewards = *mail->Rewards;
        changed_.Raise();
    }
    co_await inventory_.ResyncAsync();
    reporter_.Obtained(rewards, std::string(Reason), std::to_string(mailId), {});
    co_return text::ObtainableItem::Aggregate(rewards);
}

Task<std::vector<text::ObtainableItem>> MailService::ClaimAllAsync() {
    if (!Online()) co_return std::vector<text::ObtainableItem>{};
    net::api::PostRewardAllRequest request;
    NetGate::CallOf<net::api::PostRewardAllResponse> call = [this, &request] { return client_.RewardAllAsync(&request); };
    const auto result = co_await NetGate::RunAsync<net::api::PostRewardAllResponse>(
        call, NetCallKind::Mutation, true, true, true, platform::async::CancellationToken{}, "ClaimAllAsync");
    // An answer without a claimed list is treated like a failed call: the balances are read again
    // and nothing is shown as obtained.
    if (!result.IsSuccess() || !result.Value || !result.Value->Claimed) {
        co_await inventory_.ResyncAsync();
        co_return std::vector<text::ObtainableItem>{};
    }
    std::vector<text::ObtainableItem> gathered;
    // Keeps the rewards per mail so that each report carries its own mail id, while gathered feeds
    // the single total for the caller. If mails 7 and 9 hold 100 and 50 of one currency, two
    // reports go out, under 7 and 9, and Aggregate receives both entries.
    std::vector<std::pair<int64_t, std::vector<text::ObtainableItem>>> claimed;
    for (const int64_t id : *result.Value->Claimed) {
        Mail* mail = Find(id);
        // The server may have claimed mails beyond the loaded page. Their contents are unknown
        // here, so they are left out of the result, and the resync brings in their balances.
        if (!mail) continue;
        mail->Status = MailStatus::Rewarded;
        std::vector<text::ObtainableItem> rewards = mail->Rewards.value_or(std::vector<text::ObtainableItem>{});
        gathered.insert(gathered.end(), rewards.begin(), rewards.end());
        claimed.emplace_back(id, std::move(rewards));
    }
    if (gathered.empty()) co_return std::vector<text::ObtainableItem>{};
    changed_.Raise();
    co_await inventory_.ResyncAsync();
    for (const auto& [id, rewards] : claimed) reporter_.Obtained(rewards, std::string(Reason), std::to_string(id), {});
    co_return text::ObtainableItem::Aggregate(gathered);
}

}  // namespace cb::services
