/*
 * Owns the lobby's stat set and turns stat-change notices into one event for its readers.
 * EnsureInitialized builds the set and subscribes, Recompute reapplies the user stats to that same
 * set, and Dispose returns the object to its unbuilt state. The combat queries wrap the current
 * stats in a temporary view on each call, so no combat value is cached here.
 */
#include "lobby/robby/LobbyPlayerData.h"

#include "domain/calc/GameCalc.h"
#include "domain/calc/StatsCombatView.h"
#include "domain/creature/PlayerStatComposer.h"
#include "domain/creature/Stats.h"

namespace cb::lobby {

LobbyPlayerData::LobbyPlayerData(cb::Event<>* userStatsChanged)
    : userStatsChanged_(userStatsChanged), currentSkinNames_(BASE_PART_SKINS.begin(), BASE_PART_SKINS.end()) {}

LobbyPlayerData::~LobbyPlayerData() { Dispose(); }

void LobbyPlayerData::EnsureInitialized() {
    if (initialized_) return;
    // Set before the event is raised, so a listener that calls back into this method returns at
    // once instead of building again.
    initialized_ = true;
    stats_ = domain::PlayerStatComposer::CreatePlayerStats();
    if (userStatsChanged_) statsChangedSub_ = userStatsChanged_->Subscribe([this] { Recompute(); });
    OnUpdateUserStats.Raise();
}

void LobbyPlayerData::Recompute() {
    if (!stats_) return;
    domain::PlayerStatComposer::ApplyUserStats(stats_.get());
    OnUpdateUserStats.Raise();
}

void LobbyPlayerData::Refresh() {
    if (initialized_) Recompute();
}

void LobbyPlayerData::Dispose() {
    // Unsubscribing comes first, so no stat notice can start a recomputation while the set is
    // being torn down.
    statsChangedSub_.Dispose();
    if (stats_) stats_->Dispose();
    stats_.reset();
    OnUpdateUserStats.Clear();
    initialized_ = false;
}

int64_t LobbyPlayerData::CombatValue() const {
    if (!stats_) return 0;
    const domain::StatsCombatView view(stats_.get());
    return domain::GameCalc::GetCombatValue(&view);
}

core::Stat* LobbyPlayerData::GetStat(std::string_view codeName) const { return stats_ ? stats_->GetStat(codeName) : nullptr; }

int64_t LobbyPlayerData::GetItemCombatDelta(std::span<const domain::ItemStatGain> itemStats) const {
    if (!stats_) return 0;
    const domain::StatsCombatView view(stats_.get());
    return domain::GameCalc::GetItemCombatValue(&view, itemStats);
}

}  // namespace cb::lobby
