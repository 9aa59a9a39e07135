/*
 * Stores owner and card pairs in a small list, answers who wears what, and plans an equip before
 * it is carried out. Lookups run in list order and stop at the first match. UltimateEquipPlanner
 * only reads the state and returns a plan; the changes themselves go through Internal_SetCard and
 * Internal_Clear, which mark the record dirty before raising OnChanged.
 */
#include "player/user/UserUltimateData.h"

#include <algorithm>

#include "domain/card/Card.h"
#include "domain/relic/DeckConfig.h"
#include "profile/records/RecordJson.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

const UserUltimateEntry* UserUltimateData::Find(std::string_view owner) const {
    for (const auto& entry : entries_) {
        if (entry.Owner == owner) return &entry;
    }
    return nullptr;
}

// An entry with an empty card code counts as nothing equipped, the same as having no entry.
std::optional<std::string> UserUltimateData::GetEquipped(std::string_view owner) const {
    const auto* entry = Find(owner);
    if (!entry || entry->CardCode.empty()) return std::nullopt;
    return entry->CardCode;
}

std::optional<std::string> UserUltimateData::FindOwner(std::string_view cardCode) const {
    // Without this check an empty code would match an entry that holds no card and report its
    // owner as a wearer.
    if (cardCode.empty()) return std::nullopt;
    for (const auto& entry : entries_) {
        if (entry.CardCode == cardCode) return entry.Owner;
    }
    return std::nullopt;
}

bool UserUltimateData::IsEquipped(std::string_view owner, std::string_view cardCode) const {
    // An owner with nothing equipped yields nullopt, which compares unequal to every code.
    return !cardCode.empty() && GetEquipped(owner) == cardCode;
}

// Changes this owner's entry only. A card worn by another owner stays there too unless the caller
// clears that owner, which UltimateEquipPlan names in TakeFromOwner.
void UserUltimateData::Internal_SetCard(std::string_view owner, std::string_view cardCode) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const UserUltimateEntry& e) { return e.Owner == owner; });
    if (it == entries_.end()) {
        entries_.push_back({std::string(owner), std::string(cardCode)});
    } else {
        it->CardCode = std::string(cardCode);
    }
    MarkDirty();
    OnChanged.Raise();
}

// Removes the whole entry instead of blanking its card. The record is marked dirty and the event
// raised even when the owner had no entry.
void UserUltimateData::Internal_Clear(std::string_view owner) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const UserUltimateEntry& e) { return e.Owner == owner; });
    if (it != entries_.end()) entries_.erase(it);
    MarkDirty();
    OnChanged.Raise();
}

// Gives at most one card, the player's. The saved code is matched against the deck's special
// cards, so a code no longer among them gives an empty list while the entry itself stays saved.
std::vector<std::shared_ptr<const cb::domain::Card>> UserUltimateData::GetCards() const {
    const auto code = GetEquipped(PlayerOwner);
    auto* lookup = cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
    if (!code || !lookup) return {};
    const auto deck = lookup->Deck();
    if (!deck) return {};
    for (const auto& card : deck->SpecialCards()) {
        if (card && card->CodeName() == *code) return {card};
    }
    return {};
}

std::string UserUltimateData::ToJson() const {
    profile::RecordJson::Out list = profile::RecordJson::Out::array();
    for (const auto& entry : entries_) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["Owner"] = entry.Owner;
        item["CardCode"] = entry.CardCode;
        list.push_back(std::move(item));
    }
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["Entries"] = std::move(list);
    return profile::RecordJson::Write(state);
}

void UserUltimateData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    if (const auto* list = profile::RecordJson::ArrayMember(root, "Entries")) {
        for (const auto& element : *list) {
            const auto& item = profile::RecordJson::ObjectElement(element, "Entries");
            UserUltimateEntry entry;
            profile::RecordJson::Read(item, "Owner", entry.Owner);
            profile::RecordJson::Read(item, "CardCode", entry.CardCode);
            // Appends, so entries_ has to be empty beforehand, which ResetState provides. Repeated
            // owners are kept as read, and Find then uses the first.
            entries_.push_back(std::move(entry));
        }
    }
}

// If "hero1" wears "cardA" and "hero2" wears "cardB", equipping "cardB" on "hero1" gives
// TakeFromOwner "hero2" and ReplacedCardCode "cardA". Equipping "cardA" on "hero1" gives IsUnequip
// alone. A null state or empty card gives the default plan, which equals the plan for a free card
// on an owner with nothing equipped.
UltimateEquipPlan UltimateEquipPlanner::Compute(const IReadOnlyUserUltimateData* state, std::string_view owner,
                                                std::string_view cardCode) {
    if (!state || cardCode.empty()) return {};
    if (state->IsEquipped(owner, cardCode)) return {true, std::nullopt, std::nullopt};
    UltimateEquipPlan plan;
    plan.TakeFromOwner = state->FindOwner(cardCode);
    plan.ReplacedCardCode = state->GetEquipped(owner);
    return plan;
}

}  // namespace cb::player
