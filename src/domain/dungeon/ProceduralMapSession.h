#pragma once
// The player's walk over one chapter map: where the player stands, which nodes were entered,
// which mystery events are pinned to which nodes, which pins wait to be revealed, which events
// were seen, which enter-once events were placed, which follow-ups wait for the next chapter,
// and the run's mystery odds. Save() captures the map part of the run save record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MysteryOddsState.h"
#include "domain/dungeon/ProceduralMapSaveData.h"

namespace cb::domain {

class ProceduralMapSession {
public:
    using Pins = std::vector<std::pair<int32_t, std::string>>;  // node id -> event code, pin order

    ProceduralMapSession(std::unique_ptr<DungeonMap> map, int32_t chapterIndex, std::shared_ptr<MysteryOddsState> odds,
                         std::vector<std::string> visitedEventIds = {}, Pins pinned = {},
                         std::vector<std::string> pendingFollowUps = {},
                         std::vector<std::string> createdEnterOnceCodes = {},
                         std::optional<std::string> lastMysteryCode = std::nullopt);

    const DungeonMap* Map() const { return map_.get(); }
    DungeonMap* Map() { return map_.get(); }
    int32_t ChapterIndex() const { return chapterIndex_; }
    int32_t CurrentNodeId() const { return currentNodeId_; }
    const std::vector<int32_t>& VisitedNodeIds() const { return visitedNodeIds_; }
    const cb::domain::MysteryOddsState& MysteryOddsState() const { return *odds_; }
    const std::shared_ptr<cb::domain::MysteryOddsState>& SharedOdds() const { return odds_; }
    const std::vector<std::string>& VisitedEventIds() const { return visitedEventIds_; }
    const Pins& PinnedMysteryRooms() const { return pinned_; }
    const std::vector<std::string>& PendingFollowUps() const { return pendingFollowUps_; }
    const std::vector<std::string>& CreatedEnterOnceCodes() const { return createdEnterOnce_; }
    const std::optional<std::string>& LastMysteryCode() const { return lastMysteryCode_; }

    // How the map was made, saved with the record so a reload regenerates the same map.
    void SetGenerationInputs(std::optional<cb::domain::MysteryOddsState> preRollOdds, bool firstCampaign) {
        preRollOdds_ = preRollOdds;
        firstCampaign_ = firstCampaign;
    }

    void SetLastMysteryCode(const std::string& code);
    bool IsCreatedEnterOnce(const std::string& code) const;
    void MarkCreatedEnterOnce(const std::string& code);
    bool PinMysteryRoom(int32_t nodeId, const std::string& code);
    void ClearNodeResolvedType(int32_t nodeId);
    bool IsMysteryPinned(int32_t nodeId) const;
    std::optional<std::string> GetPinnedMysteryCodeName(int32_t nodeId) const;
    void MarkPendingReveal(int32_t nodeId);
    std::optional<std::vector<int32_t>> DrainPendingReveals();
    void AddPendingFollowUp(const std::string& code);
    std::optional<std::vector<std::string>> PopPendingFollowUps();
    std::vector<MapNode*> GetAvailableNextNodes() const;
    bool VisitNode(int32_t nodeId);
    bool TryMarkEventVisited(const std::string& code);
    bool IsEventVisited(const std::string& code) const;

    ProceduralMapSaveData Save() const;
    // The same into a record that is cleared first (its lists keep their storage).
    void SaveInto(ProceduralMapSaveData& record) const;
    void RestoreFromSave(const ProceduralMapSaveData* record);
    void NormalizePinnedResolvedTypes();

private:
    std::unique_ptr<DungeonMap> map_;
    int32_t chapterIndex_;
    int32_t currentNodeId_ = -1;
    std::vector<int32_t> visitedNodeIds_;
    std::shared_ptr<cb::domain::MysteryOddsState> odds_;
    std::vector<std::string> visitedEventIds_;
    Pins pinned_;
    std::vector<std::string> pendingFollowUps_;
    std::vector<std::string> createdEnterOnce_;
    std::optional<std::string> lastMysteryCode_;
    std::vector<int32_t> pendingReveals_;
    std::optional<cb::domain::MysteryOddsState> preRollOdds_;
    bool firstCampaign_ = false;
};

// What happens when the last enemy of a room falls.
namespace WaveGate {
enum class Outcome : int32_t { Victory = 0, SpawnNextWave = 1, HoldForRevive = 2 };
constexpr Outcome OnFieldEmptied(bool hasPendingWave, bool playerAlive) {
    if (!hasPendingWave) return Outcome::Victory;
    return playerAlive ? Outcome::SpawnNextWave : Outcome::HoldForRevive;
}
}  // namespace WaveGate

}  // namespace cb::domain
