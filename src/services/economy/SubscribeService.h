#pragma once
// Subscription day rewards: a held subscription product with day rewards pays them once per UTC
// day of the game clock. A claim of the same product while one grants answers empty, so two
// claims started together cannot pay the day twice.

#include <cstdint>
#include <string_view>
#include <vector>

#include "services/contracts/EconomyServices.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::profile {
class IShopSpecSource;
class ShopProdItem;
class UserSubscribeData;
}  // namespace cb::profile

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::services {

class IInventoryGateway;
class IServiceHost;

class SubscribeService final : public ISubscribeService {
public:
    static constexpr std::string_view Reason = "reward_subscribe";

    SubscribeService(IServiceHost& host, profile::UserSubscribeData& record, IInventoryGateway& inventory,
                     domain::DungeonRewardHelper& rewards, const profile::IShopSpecSource& spec);

    Task<std::vector<text::ObtainableItem>> ClaimDayReward(int32_t productId) override;
    bool HasClaimableDayReward(int32_t productId) const override;

private:
    IServiceHost& host_;
    profile::UserSubscribeData& record_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    const profile::IShopSpecSource& spec_;
    text::ClaimGuard guard_;
};

}  // namespace cb::services
