#pragma once
// The 27 categories of the player's profile in registry order. The order is the order in which
// the registry keeps its records, concatenates their contributions and sends them to the
// backend; the keys are the backend's names of the stored texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::profile {

enum class UserDataKind : int32_t {
    Currency = 0,
    Relics,
    Gacha,
    Equip,
    Purchase,
    ResetCount,
    Dungeon,
    DungeonProgress,
    Tutorial,
    CampaignReward,
    DailyMission,
    Attendance,
    Campaign,
    Ability,
    Card,
    Training,
    Ultimate,
    Encyclopedia,
    LobbyDungeon,
    Buddy,
    Fund,
    Expedition,
    Alram,
    Subscribe,
    GuideQuest,
    Session,
    Account,
};

inline constexpr size_t UserDataKindCount = 27;

inline constexpr std::array<std::string_view, UserDataKindCount> UserDataCategoryKeys = {
    "user_currency",     "user_relics",          "user_gacha",         "user_equip",
    "user_purchase",     "user_reset_count",     "user_dungeon",       "user_dungeon_progress",
    "user_tutorial",     "user_campaign_reward", "user_daily_mission", "user_attendance",
    "user_campaign",     "user_ability",         "user_card",          "user_training",
    "user_ultimate",     "user_encyclopedia",    "user_lobby_dungeon", "user_buddy",
    "user_fund",         "user_expedition",      "user_alram",         "user_subscribe",
    "user_guide_quest",  "user_session",         "user_account",
};

constexpr std::string_view CategoryKeyOf(UserDataKind kind) {
    return UserDataCategoryKeys[static_cast<size_t>(kind)];
}

// The kind of an exact category key; none for any other text.
constexpr std::optional<UserDataKind> UserDataKindOf(std::string_view category) {
    for (size_t i = 0; i < UserDataKindCount; ++i) {
        if (UserDataCategoryKeys[i] == category) return static_cast<UserDataKind>(i);
    }
    return std::nullopt;
}

}  // namespace cb::profile
