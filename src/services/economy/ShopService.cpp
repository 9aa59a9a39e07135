/*
 * Takes a shop purchase from the local checks through the server call to the client-side
 * settlement, and tries again to grant rolled rewards the ledger refused. Control runs from
 * Purchase to PurchaseWithServerAsync, then ApplyClientSideAsync, then ReportServerSettled when
 * the answer carries an inventory event. The busy flag is shared by purchases and retries, so the
 * list of kept rewards has one user at a time. A new purchase is counted in the local record only
 * after the server's success, and that record is saved before the balances are read again.
 */
#include "services/economy/ShopService.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "net/api/clients/IShopClient.h"
#include "platform/base/Log.h"
#include "profile/shop/ShopProdItem.h"
#include "profile/shop/UserPurchaseData.h"
#include "services/economy/ServerAnswers.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/ledger/IInventoryReporter.h"
#include "session/gate/NetGate.h"

namespace cb::services {

namespace {

using ProductPtr = std::shared_ptr<const profile::ShopProdItem>;

// Null without a current catalog as well as for a key the catalog does not have, so callers need
// one test. The shared pointer keeps the product alive while a caller's coroutine is suspended.
ProductPtr FindProduct(std::string_view key) {
    auto* lookup = catalog::SpecCatalog::Current();
    return lookup ? lookup->ShopProdObject(key) : nullptr;
}

bool IsStamina(const profile::ShopProdItem& product) { return product.Kind() == profile::ShopProdKind::Stamina; }
// A product without a price matches no type, so it counts as neither "Ad" nor "Free".
bool PricedBy(const profile::ShopProdItem& product, std::string_view type) {
    return product.Price() && product.Price()->Type == type;
}

// Clears the busy flag however the purchase ends.
struct BusyScope {
    bool& flag;
    ~BusyScope() { flag = false; }
};

}  // namespace

// The collaborators are held by reference and must outlive the service and its running coroutines.
ShopService::ShopService(net::api::IShopClient& client, IInventoryGateway& inventory,
                         profile::UserPurchaseData& purchases, profile::UserResetCountData& resets, IServiceHost& host,
                         domain::DungeonRewardHelper& rewards, const profile::IShopSpecSource& spec,
                         IInventoryReporter& reporter)
    : client_(client),
      inventory_(inventory),
      purchases_(purchases),
      resets_(resets),
      host_(host),
      rewards_(rewards),
      spec_(spec),
      reporter_(reporter) {}

Task<PurchaseResponse> ShopService::Purchase(PurchaseRequest request) {
    using Response = PurchaseResponse;
    // No await lies between this test and raising the flag, so a second call on the same thread
    // cannot slip in between. The refusals below leave before the flag is raised and so need no
    // cleanup.
    if (busy_) co_return Failed<Response>("CANCELLED", std::string(Busy));
    const ProductPtr product = FindProduct(request.ProductCode);
    if (!product) co_return Failed<Response>(ServiceError::NOT_FOUND, "Product not found: " + request.ProductCode);
    // The limit is tested on the local purchase record, before anything is sent or charged.
    if (product->IsMaxPurchased(&purchases_)) {
        co_return Failed<Response>(ServiceError::LIMIT_EXCEEDED, "Max purchase reached: " + request.ProductCode);
    }
    busy_ = true;
    // Lives in the coroutine frame, so the flag stays up across the awaits below and drops at
    // co_return or on an exception.
    const BusyScope scope{busy_};
    // Saved with the purchase's own save below.
    co_await GrantPendingAsync();
    // The callee takes the product by reference; the local shared pointer keeps it valid until
    // this await ends.
    co_return co_await PurchaseWithServerAsync(*product);
}

Task<void> ShopService::RetryPendingRewardsAsync() {
    // Shares the flag with Purchase: both paths grant from the same list, and running together
    // they could grant one kept reward twice.
    if (busy_ || purchases_.PendingRewards().empty()) co_return;
    busy_ = true;
    const BusyScope scope{busy_};
    // Saves and re-reads balances only when at least one reward left the list; if the ledger
    // refuses them all again, the record is as before.
    if (co_await GrantPendingAsync()) {
        co_await host_.SaveDirtyAsync();
        co_await inventory_.ResyncAsync();
    }
}

Task<bool> ShopService::GrantPendingAsync() {
    // Works on a copy, since the loop suspends between grants. The whole list is replaced at the
    // end, so an entry added meanwhile would be lost; both callers hold the busy flag, which keeps
    // a purchase from adding one.
    const std::vector<profile::PendingPurchaseReward> pending = purchases_.PendingRewards();
    if (pending.empty()) co_return false;
    std::vector<profile::PendingPurchaseReward> still;
    for (const auto& reward : pending) {
        if (co_await inventory_.ApplyObtainablesAsync(reward.Items, reward.At, reward.AtDetail, {})) {
            log::Info("[RealShop] 보류된 추첨 보상 지급: " + reward.CodeName);
        } else {
            still.push_back(reward);
        }
    }
    // The refused rewards are a subset of the copied ones, so comparing sizes is enough: three
    // kept and one refused leaves 1 against 3, a change; three refused leaves 3 against 3, none.
    const bool changed = still.size() != pending.size();
    purchases_.Internal_SetPending(std::move(still));
    co_return changed;
}

Task<PurchaseResponse> ShopService::PurchaseWithServerAsync(const profile::ShopProdItem& product) {
    const std::string shopId = product.ServerShopId().value_or("");
    // One record for the whole attempt: the client stamps its request id on the first send and
    // every later send carries the same id.
    net::api::ShopPurchaseRequest body;
    body.ShopId = shopId;
    // Captures the body by reference, so repeated sends use the same record; it must stay in this
    // frame until the loop ends.
    session::NetGate::CallOf<net::api::ShopPurchaseResult> call = [this, &body] { return client_.PurchaseAsync(&body); };
    session::NetCallResultOf<net::api::ShopPurchaseResult> result;
    // The first send is number 0 and not a resend. With MaxResends at 3, unknown outcomes at sends
    // 0, 1 and 2 lead to another send and send 3 ends the loop, four sends at most. A success or a
    // definite refusal ends it at once.
    for (int32_t send = 0;; ++send) {
        result = co_await session::NetGate::RunAsync(call, session::NetCallKind::Mutation, false, true, true,
                                                     platform::async::CancellationToken{}, "PurchaseWithServerAsync");
        if (result.Outcome != session::NetOutcome::Unknown || send >= MaxResends) break;
        log::Warning(fmt::format("[Shop] 결과 불명 → 같은 요청으로 재전송 shopId={} ({}/{})", shopId, send + 1, MaxResends));
    }
    // An outcome still unknown after the last send is answered here too, without counting the
    // purchase or granting its rolled rewards locally.
    if (!result.IsSuccess()) {
        const std::string message = result.Message.value_or("");
        log::Error(fmt::format("[Shop] 서버 구매 실패 [{0} {1}] shopId={2} msg={3}", result.StatusCode,
                               result.ErrorType.value_or(""), shopId, message));
        co_return Failed<PurchaseResponse>(ErrorCodeOf(result), "구매 실패: " + message);
    }
    // Points into the result, which stays in this frame while the settlement is awaited. Null when
    // the answer has no value or no event; the purchase then still settles, only without a
    // currency report.
    const net::api::InventoryEventEntity* event =
        result.Value && result.Value->InventoryEvent ? &*result.Value->InventoryEvent : nullptr;
    co_return co_await ApplyClientSideAsync(product, event);
}

Task<PurchaseResponse> ShopService::ApplyClientSideAsync(const profile::ShopProdItem& product,
                                                         const net::api::InventoryEventEntity* event) {
    // Counted before the first await, so the count stands whether or not the rolled rewards can be
    // granted.
    purchases_.Internal_Purchase(product.Key(), product.ResetType());
    const bool stamina = IsStamina(product);
    // Marks purchases paid by an ad: key "pack" gives "pack_ad", any other price type plain
    // "pack". The same detail goes to the grant, to a kept reward and to the report of earnings.
    const std::string earnDetail = product.Key() + (PricedBy(product, "Ad") ? "_ad" : "");
    // Rolled once: a refused grant keeps these resolved items, so a later try pays the same result
    // instead of drawing again.
    std::vector<text::ObtainableItem> rolled = rewards_.ResolveRandoms(product.RandomRewardItems(&spec_));
    if (!rolled.empty()) {
        const bool granted =
            co_await inventory_.ApplyObtainablesAsync(rolled, stamina ? "Stamina_shop" : "shop", earnDetail, {});
        if (!granted) {
            // Paid for: kept in the record (saved below) and granted on a later try.
            log::Error("[RealShop] 추첨 보상 지급 실패, 보류 후 재시도: " + product.Key());
            purchases_.Internal_KeepPending({product.Key(), stamina ? "Stamina_shop" : "shop", earnDetail, rolled});
            // Emptied so that the response does not show the player items that were not granted
            // yet.
            rolled.clear();
        }
    }
    if (stamina && !PricedBy(product, "Free")) core::EventBus::Notify("Stamina.Gain", 1);
    // One save covers the purchase count, a newly kept reward and the changes GrantPendingAsync
    // made before the purchase.
    co_await host_.SaveDirtyAsync();
    co_await inventory_.ResyncAsync();
    if (event) ReportServerSettled(product, *event, earnDetail);
    PurchaseResponse response;
    response.Succeed();
    // The server currencies are listed for display only; this method does not grant them itself,
    // and the balances come from the resync above.
    std::vector<text::ObtainableItem> items = profile::ShopProdRewardResolver::ServerCurrenciesOf(&product, &spec_);
    items.insert(items.end(), rolled.begin(), rolled.end());
    response.RewardItems = std::move(items);
    co_return response;
}

void ShopService::ReportServerSettled(const profile::ShopProdItem& product, const net::api::InventoryEventEntity& event,
                                      const std::string& earnDetail) {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return;
    const bool stamina = IsStamina(product);
    // Absent lines are skipped, as are item ids that map to no currency. The direction is carried
    // by the earned flag, so the amount goes out without its sign: a change of -50 with earned
    // false is reported as 50.
    auto report = [&](const auto& lines, bool earned, const std::string& at, const std::string& detail) {
        if (!lines) return;
        for (const auto& line : *lines) {
            if (auto currency = lookup->CurrencyByItemId(line.ItemId)) {
                reporter_.CurrencyChanged(*currency, std::abs(line.ChangeCount), earned, at, detail);
            }
        }
    };
    // The spending side carries the plain product key, the earning side the detail that may end in
    // "_ad".
    report(event.Consumes, false, stamina ? "stamina_purchase" : "shop", product.Key());
    report(event.Rewards, true, stamina ? "Stamina_shop" : "shop", earnDetail);
}

Task<GetPurchaseInfoResponse> ShopService::GetPurchaseInfo(GetPurchaseInfoRequest request) {
    co_await host_.YieldAsync();
    // Runs before the product lookup, so kept rewards get their try even when the requested code
    // is unknown. It does nothing while a purchase holds the busy flag.
    co_await RetryPendingRewardsAsync();
    const ProductPtr product = FindProduct(request.ProductCode);
    if (!product) {
        co_return Failed<GetPurchaseInfoResponse>(ServiceError::NOT_FOUND, "Product not found: " + request.ProductCode);
    }
    GetPurchaseInfoResponse response;
    response.Succeed();
    response.PurchaseCount = product->GetResetCount(&purchases_);
    // Answers 0 once the limit is reached and -1 otherwise; -1 means only that the limit is not
    // reached, not a number of purchases left.
    response.RemainingCount = product->IsMaxPurchased(&purchases_) ? 0 : -1;
    co_return response;
}

Task<ResetProductsResponse> ShopService::ResetProducts(ResetProductsRequest request) {
    // The reset is recorded once per request, even without product codes; the listed products are
    // then reset one by one and a single save covers both records.
    resets_.Internal_Add(request.ResetCountCode, request.ResetDateType);
    if (request.ProductCodes) {
        for (const auto& key : *request.ProductCodes) purchases_.Internal_ForceReset(key);
    }
    co_await host_.SaveDirtyAsync();
    ResetProductsResponse response;
    response.Succeed();
    co_return response;
}

}  // namespace cb::services
