#pragma once
// Draws, pick-up select redemptions and the pity of rotated-out tables.
//
// A draw asks for 1 to MaxDrawCount draws; an ad or free draw also for no more than the uses of
// that kind left today, and each draw of it uses one. Only one draw of a table runs at a time.
// The player's entry of the table (counts, pity, daily uses, pick-up progress) goes back to what
// it was when the grant is refused or the draw throws, so a failed draw leaves no trace.

#include <cstdint>
#include <functional>
#include <string>

#include "services/contracts/EconomyServices.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::profile {
class IGachaSpecSource;
class UserGachaData;
}  // namespace cb::profile
namespace cb::player {
class UserCurrencyData;
class UserDungeonProgressData;
}  // namespace cb::player

namespace cb::services {

class IGachaFlowService;
class IInventoryGateway;
class IServiceHost;

class GachaService final : public IGachaService {
public:
    // The largest draw the screens offer.
    static constexpr int32_t DefaultMaxDrawCount = 10;

    struct Options {
        int32_t MaxDrawCount = DefaultMaxDrawCount;
        // The attribution event of a table, sent after each successful draw; none when empty.
        std::function<void(const std::string& gachaCode)> Attribution;
    };

    GachaService(IServiceHost& host, IGachaFlowService& flow, profile::UserGachaData& draws,
                 player::UserCurrencyData& currency, IInventoryGateway& inventory,
                 player::UserDungeonProgressData& progress, const profile::IGachaSpecSource& spec,
                 Options options);

    Task<DrawGachaResponse> DrawGacha(DrawGachaRequest request) override;
    void UpdatePity(const domain::PityUpdate& update) override;
    Task<void> ResetInactivePickupPity(std::string activeCode, std::set<std::string> rotationCodes) override;
    Task<RedeemPickupSelectResponse> RedeemPickupSelect(RedeemPickupSelectRequest request) override;

private:
    IServiceHost& host_;
    IGachaFlowService& flow_;
    profile::UserGachaData& draws_;
    player::UserCurrencyData& currency_;
    IInventoryGateway& inventory_;
    player::UserDungeonProgressData& progress_;
    const profile::IGachaSpecSource& spec_;
    Options options_;
    text::ClaimGuard guard_;
};

}  // namespace cb::services
