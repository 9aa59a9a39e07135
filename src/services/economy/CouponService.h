#pragma once
// Coupon redemption. The server alone decides what a code grants and grants it to the server
// inventory; the service sends the code through the server call gate, reads the balances again
// and answers the rise of every currency between before and after. A refusal answers the
// server's own error type with the text of its localization key.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/contracts/EconomyServices.h"
#include "session/gate/NetCallResult.h"

namespace cb::net::api {
class ICouponClient;
}

namespace cb::player {
class UserCurrencyData;
}

namespace cb::services {

class IInventoryGateway;
class IInventoryReporter;

class CouponService final : public ICouponService {
public:
    static constexpr std::string_view Reason = "reward_coupon";
    static constexpr std::string_view Offline = "OFFLINE";

    // online: the backend client is started and the player is logged in.
    CouponService(net::api::ICouponClient& client, IInventoryGateway& inventory, player::UserCurrencyData& currency,
                  IInventoryReporter& reporter, std::function<bool()> online);

    Task<CouponRedeemResponse> RedeemAsync(CouponRedeemRequest request) override;

    // The localization key of a failed call's text: a lost answer first, then the coupon error
    // types, "Code.Coupon.Failed" for any other.
    static std::string_view MessageKeyOf(const session::NetCallResult& result);

private:
    using Counts = std::map<std::string, int32_t, std::less<>>;
    Counts SnapshotCounts() const;
    std::vector<text::ObtainableItem> DiffRewards(const Counts& before) const;

    net::api::ICouponClient& client_;
    IInventoryGateway& inventory_;
    player::UserCurrencyData& currency_;
    IInventoryReporter& reporter_;
    std::function<bool()> online_;
};

}  // namespace cb::services
