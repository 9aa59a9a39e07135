#pragma once
// The buddy record's service: unlock and ascend with the buddy's fragments, level up with bond
// fragments, the formation, and the level reset with its refund. Every spend and grant goes
// through the ledger; the record changes only once the ledger reported the change applied.

#include <optional>
#include <string>
#include <vector>

#include "services/contracts/GrowthServices.h"

namespace cb::player {
class UserBuddyData;
class UserCurrencyData;
}

namespace cb::services {

class IAlramService;
class IGrowthSignals;
class IInventoryGateway;
class IServiceHost;

class BuddyService final : public IBuddyService {
public:
    static constexpr std::string_view BondCurrencyCode = "BondFragment";

    BuddyService(IServiceHost& host, IGrowthSignals& signals, player::UserBuddyData& buddy,
                 player::UserCurrencyData& currency, IInventoryGateway& inventory, IAlramService& alram);

    Task<BuddyUnlockResponse> Unlock(BuddyUnlockRequest request) override;
    Task<BuddyLevelUpResponse> LevelUp(BuddyLevelUpRequest request) override;
    Task<BuddyAscendResponse> Ascend(BuddyAscendRequest request) override;
    Task<BuddyEquipResponse> Equip(BuddyEquipRequest request) override;
    Task<BuddyUnequipResponse> Unequip(BuddyUnequipRequest request) override;
    Task<BuddySetFormationResponse> SetFormation(BuddySetFormationRequest request) override;
    Task<BuddyResetLevelResponse> ResetLevel(BuddyResetLevelRequest request) override;
    Task<void> MarkObtainShown(std::string buddyCode) override;
    // Empty when the buddy has nothing to reset.
    std::vector<text::ObtainableItem> GetResetLevelPreview(const std::string& buddyCode) override;

    // Bond fragments paid for every level above 1; 0 at level 1 or without the bond currency.
    int32_t ComputeLevelRefund(const std::string& buddyCode) const;

private:
    // Checks the currency and the balance, then spends; the error when the spend was not made.
    Task<std::optional<ServiceError>> Spend(std::string currencyCode, int32_t cost, std::string at,
                                            std::string buddyCode, std::string shortMessage);
    Task<void> Finish(std::string_view eventKey);

    IServiceHost& host_;
    IGrowthSignals& signals_;
    player::UserBuddyData& buddy_;
    player::UserCurrencyData& currency_;
    IInventoryGateway& inventory_;
    IAlramService& alram_;
};

}  // namespace cb::services
