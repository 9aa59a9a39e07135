#pragma once
// The enumerations of the service records with their name tables (core::EnumName and
// EnumFromName read them). Grade and the reset period are the game tables' own (tables::Grade,
// tables::ResetDateType); the run source kind is the dungeon progress record's
// (profile::RunSourceKind).

#include <cstdint>
#include <span>

#include "core/common/EnumTraits.h"

namespace cb::services {

enum class DrawType : int32_t { Currency = 0, Ad = 1, Free = 2 };
inline constexpr core::EnumEntry<DrawType> DrawTypeEntries[] = {
    {DrawType::Currency, "Currency"}, {DrawType::Ad, "Ad"}, {DrawType::Free, "Free"}};
constexpr std::span<const core::EnumEntry<DrawType>> EnumEntries(DrawType) { return DrawTypeEntries; }

enum class TrainingStatType : int32_t { Atk = 0, Hp = 1 };
inline constexpr core::EnumEntry<TrainingStatType> TrainingStatTypeEntries[] = {{TrainingStatType::Atk, "Atk"},
                                                                                {TrainingStatType::Hp, "Hp"}};
constexpr std::span<const core::EnumEntry<TrainingStatType>> EnumEntries(TrainingStatType) {
    return TrainingStatTypeEntries;
}

enum class EncyclopediaMilestoneState : int32_t { Locked = 0, Claimable = 1, Claimed = 2 };
inline constexpr core::EnumEntry<EncyclopediaMilestoneState> EncyclopediaMilestoneStateEntries[] = {
    {EncyclopediaMilestoneState::Locked, "Locked"},
    {EncyclopediaMilestoneState::Claimable, "Claimable"},
    {EncyclopediaMilestoneState::Claimed, "Claimed"}};
constexpr std::span<const core::EnumEntry<EncyclopediaMilestoneState>> EnumEntries(EncyclopediaMilestoneState) {
    return EncyclopediaMilestoneStateEntries;
}

// The lobby destination a mission button leads to.
enum class Navigation : int32_t {
    None = 0,
    Main = 1,
    Equip = 2,
    Shop = 3,
    Dungeon = 4,
    StaminaShop = 5,
    Expedition = 6,
    Training = 7,
    GrowthCard = 8,
    GrowthEquip = 9,
    GachaEquip = 10,
    GrowthBuddy = 11,
};
inline constexpr core::EnumEntry<Navigation> NavigationEntries[] = {
    {Navigation::None, "None"},
    {Navigation::Main, "Main"},
    {Navigation::Equip, "Equip"},
    {Navigation::Shop, "Shop"},
    {Navigation::Dungeon, "Dungeon"},
    {Navigation::StaminaShop, "StaminaShop"},
    {Navigation::Expedition, "Expedition"},
    {Navigation::Training, "Training"},
    {Navigation::GrowthCard, "GrowthCard"},
    {Navigation::GrowthEquip, "GrowthEquip"},
    {Navigation::GachaEquip, "GachaEquip"},
    {Navigation::GrowthBuddy, "GrowthBuddy"},
};
constexpr std::span<const core::EnumEntry<Navigation>> EnumEntries(Navigation) { return NavigationEntries; }

}  // namespace cb::services
