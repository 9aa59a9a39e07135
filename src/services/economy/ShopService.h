#pragma once
// Shop products. The backend's shop purchase takes the price and grants the server shop entry's
// currencies; on its success the service counts the purchase, grants the product's own rewards
// (random pools rolled), saves, re-reads the balances and reports the settled currencies.
//
// Every purchase attempt carries one request id on all of its sends: when the outcome is unknown
// (the server may have charged) the same request is sent again, at most MaxResends times, and
// the server replays its first answer for that id, so a purchase is charged once. The next
// purchase builds a new request and so a new id. A server refusal answers the server's own
// error type.
//
// Rolled rewards the ledger refuses after the player was charged are kept in the purchase record
// (saved) and granted again before the next purchase, at the next purchase info, and whenever
// RetryPendingRewardsAsync runs (at boot); a kept grant leaves the record once it went through,
// so it is granted once.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services/contracts/EconomyServices.h"

namespace cb::net::api {
class IShopClient;
struct InventoryEventEntity;
}  // namespace cb::net::api

namespace cb::profile {
class IShopSpecSource;
class ShopProdItem;
class UserPurchaseData;
class UserResetCountData;
}  // namespace cb::profile

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::services {

class IInventoryGateway;
class IInventoryReporter;
class IServiceHost;

class ShopService final : public IShopService {
public:
    static constexpr int32_t MaxResends = 3;
    static constexpr std::string_view Busy = "결제가 이미 진행 중입니다";

    ShopService(net::api::IShopClient& client, IInventoryGateway& inventory, profile::UserPurchaseData& purchases,
                profile::UserResetCountData& resets, IServiceHost& host, domain::DungeonRewardHelper& rewards,
                const profile::IShopSpecSource& spec, IInventoryReporter& reporter);

    Task<PurchaseResponse> Purchase(PurchaseRequest request) override;
    Task<GetPurchaseInfoResponse> GetPurchaseInfo(GetPurchaseInfoRequest request) override;
    Task<ResetProductsResponse> ResetProducts(ResetProductsRequest request) override;
    // Grants the kept rewards; those still refused stay kept. Nothing while a purchase runs.
    Task<void> RetryPendingRewardsAsync();

private:
    // True when something was kept and the record changed (the caller saves).
    Task<bool> GrantPendingAsync();
    Task<PurchaseResponse> PurchaseWithServerAsync(const profile::ShopProdItem& product);
    Task<PurchaseResponse> ApplyClientSideAsync(const profile::ShopProdItem& product,
                                                const net::api::InventoryEventEntity* event);
    void ReportServerSettled(const profile::ShopProdItem& product, const net::api::InventoryEventEntity& event,
                             const std::string& earnDetail);

    net::api::IShopClient& client_;
    IInventoryGateway& inventory_;
    profile::UserPurchaseData& purchases_;
    profile::UserResetCountData& resets_;
    IServiceHost& host_;
    domain::DungeonRewardHelper& rewards_;
    const profile::IShopSpecSource& spec_;
    IInventoryReporter& reporter_;
    bool busy_ = false;
};

}  // namespace cb::services
