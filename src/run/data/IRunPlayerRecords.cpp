/*
 * Answers each question from the player's live records: every call looks its source up again and
 * keeps nothing between calls, so a result follows the records as they stand at that moment. Whole
 * card and relic lists come from the data manager or from one record's contribution, while
 * formation, tiers and levels come from typed records. A record the registry does not give yields
 * an empty answer (no entries, no value, null or 0). Only a buddy's ultimate also needs the loaded
 * tables, because its record holds a code that must be turned into a card.
 */
#include "run/data/IRunPlayerRecords.h"

#include "managers/userdata/UserDataManager.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserUltimateData.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "domain/relic/DeckConfig.h"

namespace cb::run {

std::vector<profile::UserCardEnhance> UserDataRunRecords::GetDefCardEnhance() const { return userData_.GetDefCardEnhance(); }

std::vector<std::shared_ptr<const domain::Card>> UserDataRunRecords::GetCards() const { return userData_.GetCards(); }

std::vector<std::shared_ptr<const domain::Relics>> UserDataRunRecords::GetRelics() const { return userData_.GetRelics(); }

std::vector<std::string> UserDataRunRecords::Formation() const {
    player::IReadOnlyUserBuddyData* buddies = userData_.Registry().UserBuddyData();
    return buddies ? buddies->Formation() : std::vector<std::string>{};
}

std::optional<int32_t> UserDataRunRecords::OwnedBuddyTier(std::string_view code) const {
    const player::IReadOnlyUserBuddyData* buddies = userData_.Registry().UserBuddyData();
    const player::UserBuddy* owned = buddies ? buddies->GetBuddy(code) : nullptr;
    // No value covers both a missing buddy record and a buddy not owned, so a caller can tell
    // either from an owned buddy of tier 0.
    if (!owned) return std::nullopt;
    return owned->Tier;
}

std::shared_ptr<const domain::Card> UserDataRunRecords::EquippedUltimateCard() const {
    // The ultimate record's contribution is the hero's equipped card (or nothing).
    const profile::IUserData* ultimate = userData_.Registry().Get(profile::UserDataKind::Ultimate);
    if (!ultimate) return nullptr;
    const auto cards = ultimate->GetCards();
    return cards.empty() ? nullptr : cards.front();
}

std::shared_ptr<const domain::Card> UserDataRunRecords::EquippedUltimateCardOf(std::string_view owner) const {
    // The hero leaves before the table test below, which would give null while no tables are
    // loaded.
    if (owner.empty()) return EquippedUltimateCard();
    const player::IReadOnlyUserUltimateData* ultimates = userData_.Registry().UserUltimateData();
    const std::optional<std::string> code = ultimates ? ultimates->GetEquipped(owner) : std::nullopt;
    catalog::SpecLookup* lookup = catalog::SpecCatalog::IsLoaded() ? catalog::SpecCatalog::Current() : nullptr;
    if (!code || !lookup) return nullptr;
    // An ultimate is one of the deck's special cards, as the hero's is.
    const auto deck = lookup->Deck();
    if (!deck) return nullptr;
    // The first special card with the equipped code wins; a code that matches none gives null. The
    // result shares the deck's own card, not a copy.
    for (const auto& card : deck->SpecialCards())
        if (card && card->CodeName() == *code) return card;
    return nullptr;
}

std::vector<std::shared_ptr<const domain::Card>> UserDataRunRecords::EquipmentCards() const {
    const profile::IUserData* equip = userData_.Registry().Get(profile::UserDataKind::Equip);
    return equip ? equip->GetCards() : std::vector<std::shared_ptr<const domain::Card>>{};
}

std::vector<std::shared_ptr<const domain::Relics>> UserDataRunRecords::EquipmentRelics() const {
    const profile::IUserData* equip = userData_.Registry().Get(profile::UserDataKind::Equip);
    return equip ? equip->GetRelics() : std::vector<std::shared_ptr<const domain::Relics>>{};
}

int32_t UserDataRunRecords::CardEnhance(std::string_view code) const {
    const player::IReadOnlyUserCardData* cards = userData_.Registry().UserCardData();
    return cards ? cards->GetEnhance(code) : 0;
}

}  // namespace cb::run
