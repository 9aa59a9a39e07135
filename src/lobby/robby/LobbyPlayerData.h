#pragma once
// The player's stat set outside a run, one per lobby: the profile panel, the stat rows and the
// growth screens read the combat power and the stats from it. It is built on first need from the
// stat definitions and the stored player stats, and recomputed whenever the player's records
// report a stat change (the event given at construction) or the lobby asks after an equipment
// change or a reload. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/Subscription.h"

namespace cb::core {
class Stat;
}
namespace cb::domain {
class Stats;
struct ItemStatGain;
}  // namespace cb::domain

namespace cb::lobby {

class LobbyPlayerData {
public:
    static constexpr const char* DEFAULT_SKIN = "default";
    // The hero's part skins, the same defaults as the hero creature of a run.
    static constexpr std::array<std::string_view, 2> BASE_PART_SKINS = {"01/01-00", "03/03-00"};

    // userStatsChanged: the player records' stat-change event (none: only Refresh recomputes);
    // it may end before this object.
    explicit LobbyPlayerData(cb::Event<>* userStatsChanged = nullptr);
    ~LobbyPlayerData();
    LobbyPlayerData(const LobbyPlayerData&) = delete;
    LobbyPlayerData& operator=(const LobbyPlayerData&) = delete;

    // Only the first call acts: builds the stats with the stored player stats, listens to the
    // records' stat changes and raises OnUpdateUserStats.
    void EnsureInitialized();
    // Recomputes when initialised; else nothing.
    void Refresh();
    // Stops listening, drops the stats and every OnUpdateUserStats listener; a later
    // EnsureInitialized builds afresh.
    void Dispose();
    bool IsInitialized() const noexcept { return initialized_; }

    // The combat power of the stats; 0 before initialisation.
    int64_t CombatValue() const;
    // The stat of that code; none before initialisation or for an unknown code.
    core::Stat* GetStat(std::string_view codeName) const;
    // How much the gains would change the combat power; 0 before initialisation.
    int64_t GetItemCombatDelta(std::span<const domain::ItemStatGain> itemStats) const;

    std::string DefaultSkinName() const { return DEFAULT_SKIN; }
    const std::vector<std::string>& CurrentSkinNames() const { return currentSkinNames_; }

    // Raised after each computation (the first one and every recomputation).
    cb::Event<> OnUpdateUserStats;

private:
    void Recompute();

    cb::Event<>* userStatsChanged_;
    Subscription statsChangedSub_;
    std::unique_ptr<domain::Stats> stats_;
    std::vector<std::string> currentSkinNames_;
    bool initialized_ = false;
};

}  // namespace cb::lobby
