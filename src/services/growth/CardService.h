#pragma once
// The card record's services. `CardService` unlocks an obtained card (with its "Dia" reward)
// and levels a card up with its spare copies; `UltimateService` keeps at most one ultimate card
// per owner (the hero is the owner with the empty name, a buddy the owner of its code) and
// each ultimate card with one owner at most.

#include <set>
#include <string>
#include <vector>

#include "services/contracts/GrowthServices.h"

namespace cb::player {
class IReadOnlyUserCardData;
class UserCardData;
class UserUltimateData;
}

namespace cb::services {

class IAlramService;
class IGrowthSignals;
class IInventoryGateway;
class IServiceHost;

// The ultimate cards of the deck that the player has unlocked, in deck order (none without tables).
std::vector<const domain::Card*> UnlockedUltimateCards(const player::IReadOnlyUserCardData& card);

class CardService final : public ICardService {
public:
    static constexpr std::string_view RewardCurrencyCode = "Dia";

    CardService(IServiceHost& host, IGrowthSignals& signals, player::UserCardData& card,
                IInventoryGateway& inventory, IAlramService& alram);

    Task<CardUnlockResponse> UnlockCard(CardUnlockRequest request) override;
    Task<CardLevelUpResponse> LevelUpCard(CardLevelUpRequest request) override;

private:
    IServiceHost& host_;
    IGrowthSignals& signals_;
    player::UserCardData& card_;
    IInventoryGateway& inventory_;
    IAlramService& alram_;
    // Cards whose unlock waits for its reward grant; a second unlock of one of them is refused.
    std::set<std::string, std::less<>> unlocking_;
};

class UltimateService final : public IUltimateService {
public:
    UltimateService(IServiceHost& host, const player::IReadOnlyUserCardData& card, player::UserUltimateData& ultimate);

    Task<UltimateEquipResponse> Equip(UltimateEquipRequest request) override;
    Task<UltimateUnequipResponse> Unequip(UltimateUnequipRequest request) override;
    // The ultimate cards the player has unlocked, in deck order.
    std::vector<const domain::Card*> GetEquippableCards() override;
    // Null when the owner holds none or its card is no longer an ultimate card.
    const domain::Card* GetEquippedCard(const std::string& owner) override;

private:
    IServiceHost& host_;
    const player::IReadOnlyUserCardData& card_;
    player::UserUltimateData& ultimate_;
};

}  // namespace cb::services
