/*
 * Redeems a coupon on the server and works out what it gave by comparing currency counts, since
 * the reply is not read for rewards. The order matters: snapshot the counts, call the server,
 * resync the inventory, then take the difference. The gains are reported and returned in the
 * response. Refusals leave before the resync and carry a localized message.
 */
#include "services/economy/CouponService.h"

#include <string>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "net/api/clients/ICouponClient.h"
#include "player/user/UserCurrencyData.h"
#include "services/economy/ServerAnswers.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/ledger/IInventoryReporter.h"
#include "session/gate/NetGate.h"
#include "text/language/ExtensionLocalization.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::services {

namespace {

// Every currency of the loaded tables, in table order; none before the tables are loaded.
template <class Visit>
void ForEachCurrency(Visit visit) {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return;
    for (const auto& row : lookup->Tables()->ServerItem.All()) {
        // Rows that give no currency object are skipped, so the snapshot and the comparison cover
        // currencies alone.
        if (auto currency = lookup->CurrencyObject(row.CodeName.view())) visit(row.CodeName.str(), *currency);
    }
}

}  // namespace

CouponService::CouponService(net::api::ICouponClient& client, IInventoryGateway& inventory,
                             player::UserCurrencyData& currency, IInventoryReporter& reporter,
                             std::function<bool()> online)
    : client_(client), inventory_(inventory), currency_(currency), reporter_(reporter), online_(std::move(online)) {}

std::string_view CouponService::MessageKeyOf(const session::NetCallResult& result) {
    // Tested before the error type because an unknown outcome does not say whether the coupon was
    // used; the player is asked to check the network instead of being told it failed.
    if (result.Outcome == session::NetOutcome::Unknown) return "Code.Common.NetworkCheck";
    const std::string type = result.ErrorType.value_or("");
    if (type == "COUPON_NOT_FOUND") return "Code.Coupon.NotFound";
    if (type == "COUPON_ALREADY_USED") return "Code.Coupon.AlreadyUsed";
    if (type == "COUPON_EXPIRED") return "Code.Coupon.Expired";
    if (type == "COUPON_NOT_ACTIVE") return "Code.Coupon.NotYet";
    if (type == "COUPON_DELETED" || type == "COUPON_NOT_AVAILABLE" || type == "COUPON_REWARDS_MALFORMED") {
        return "Code.Coupon.Unusable";
    }
    return "Code.Coupon.Failed";
}

CouponService::Counts CouponService::SnapshotCounts() const {
    Counts counts;
    ForEachCurrency([&](const std::string& code, const profile::Currency& currency) {
        counts[code] = currency_.GetCurrencyCount(&currency);
    });
    return counts;
}

std::vector<text::ObtainableItem> CouponService::DiffRewards(const Counts& before) const {
    std::vector<text::ObtainableItem> rewards;
    ForEachCurrency([&](const std::string& code, const profile::Currency& currency) {
        const auto it = before.find(code);
        // A code missing from the snapshot counts as 0. Going from 120 to 170 gives a rise of 50,
        // while 120 to 100 gives -20 and is dropped by the next line.
        const int32_t rise = currency_.GetCurrencyCount(&currency) - (it == before.end() ? 0 : it->second);
        if (rise >= 1) rewards.push_back(text::ObtainableItem::FromCurrency(text::CurrencyValue(code, rise)));
    });
    return rewards;
}

Task<CouponRedeemResponse> CouponService::RedeemAsync(CouponRedeemRequest request) {
    using Response = CouponRedeemResponse;
    if (request.Code.empty()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, text::ExtensionLocalization::Localize("Code.Coupon.Empty"));
    }
    // The first test comes before the call because invoking an empty std::function throws; with no
    // check supplied, the service counts as offline.
    if (!online_ || !online_()) {
        co_return Failed<Response>(Offline, text::ExtensionLocalization::Localize("Code.Common.NetworkRequired"));
    }
    // Has to be taken before the server call, or counts already raised would hide the reward.
    const Counts before = SnapshotCounts();
    net::api::CouponRewardRequest body;
    body.Code = request.Code;
    // Captures the local body by reference and passes on its address. This holds because the call
    // is awaited within this coroutine, whose frame keeps body alive; it must not be left running
    // after the return.
    session::NetGate::Call call = [this, &body] { return client_.RewardAsync(&body); };
    const session::NetCallResult result = co_await session::NetGate::RunAsync(
        call, session::NetCallKind::Mutation, true, true, true, platform::async::CancellationToken{}, "RedeemAsync");
    if (!result.IsSuccess()) {
        co_return Failed<Response>(ErrorCodeOf(result), text::ExtensionLocalization::Localize(MessageKeyOf(result)));
    }
    // Brings the local counts up to date after the server's change; without it the comparison
    // would run on the old numbers and find no rise.
    co_await inventory_.ResyncAsync();
    std::vector<text::ObtainableItem> rewards = DiffRewards(before);
    // Must come before the list is moved into the response below. An empty list is still reported
    // and still ends in success.
    reporter_.Obtained(rewards, std::string(Reason), "", {});
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    co_return response;
}

}  // namespace cb::services
