/*
 * Builds map sessions from the fixed rows of one scenario instead of generating a map. Creating
 * and loading both fetch the rows first and hand the whole request to the fallback service when
 * there are none. Otherwise they build the same kind of map from the rows and differ in what they
 * take over from the save data: a new session carries over selected progress, a loaded one is
 * restored in full if its current node fits the map.
 */
#include "domain/dungeon/OnboardingMapService.h"

#include "core/common/CommonHelper.h"
#include "platform/base/Log.h"

namespace cb::domain {

// Maps member by member because the two enumerations number their members differently; a plain
// cast would give wrong room types.
MapRoomType OnboardingMapService::ConvertSpecRoomType(SpecMapRoomType type) {
    switch (type) {
        case SpecMapRoomType::Start: return MapRoomType::Start;
        case SpecMapRoomType::Monster: return MapRoomType::Monster;
        case SpecMapRoomType::Elite: return MapRoomType::Elite;
        case SpecMapRoomType::Boss: return MapRoomType::Boss;
        case SpecMapRoomType::Rest: return MapRoomType::Rest;
        case SpecMapRoomType::Shop: return MapRoomType::Shop;
        case SpecMapRoomType::Treasure: return MapRoomType::Treasure;
        case SpecMapRoomType::Mystery: return MapRoomType::Mystery;
    }
    // A value outside the enumeration, which table data can hold, becomes a monster room.
    return MapRoomType::Monster;
}

// Folds an empty scenario id, an unset row source, a null result and an empty list into one null,
// so callers need a single test before falling back.
OnboardingMapService::Rows OnboardingMapService::ScenarioRows() const {
    if (scenarioId_.empty() || !rows_) return nullptr;
    Rows rows = rows_(scenarioId_);
    return rows != nullptr && !rows->empty() ? rows : nullptr;
}

std::unique_ptr<DungeonMap> OnboardingMapService::BuildDungeonMap(const std::vector<DeterministicMapRow>& rows,
                                                                  int32_t mapSeed, int32_t encounterSeed,
                                                                  std::string_view scenarioId) {
    auto map = std::make_unique<DungeonMap>(mapSeed, encounterSeed);
    for (const auto& row : rows) {
        auto node = std::make_unique<MapNode>(row.NodeId, row.GridX, row.GridY);
        node->SetRoomType(ConvertSpecRoomType(row.RoomType));
        node->RoomCodes = row.RoomCodes;
        node->CardScenarioId = row.CardScenarioId;
        node->TutorialCodeNames = row.TutorialCodeNames;
        node->Booties = row.Booties;
        node->BootyCounts = row.BootyCounts;
        node->ForceUseAllCards = row.ForceUseAllCards;
        node->ExtraWaves = row.ExtraWaves;
        map->AddNode(std::move(node));
    }
    // Connections need a second pass because a row may name a parent that comes later in the list.
    // The rows list parents, but the map stores the edge on the parent, pointing to the child.
    for (const auto& row : rows) {
        std::string_view rest = row.ParentNodeIds;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string_view piece = rest.substr(0, comma);
            // The test for a missing comma ends the loop: npos + 1 wraps to 0, and substr(0) would
            // return the same text forever. For "3,5" the pieces are "3" with "5" left, then "5"
            // with nothing left.
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            int32_t parentId = 0;
            // A piece that is not a number is skipped silently; a number without a matching node
            // is logged below. Neither stops the build.
            if (!core::CommonHelper::IntTryParse(piece, parentId)) continue;
            if (MapNode* parent = map->GetNode(parentId)) {
                parent->AddConnection(row.NodeId);
            } else {
                cb::log::Warning("[OnboardingMapService] '" + std::string(scenarioId) + "' Node " +
                                 std::to_string(row.NodeId) + ": ParentNodeIds '" + std::string(core::CommonHelper::TrimNumberWhite(piece)) +
                                 "' 부모 노드 없음");
            }
        }
    }
    return map;
}

std::unique_ptr<ProceduralMapSession> OnboardingMapService::CreateSession(int32_t chapterIndex, int32_t mapSeed,
                                                                          int32_t encounterSeed,
                                                                          const ProceduralMapSaveData* previous) {
    const Rows rows = ScenarioRows();
    if (rows == nullptr) {
        cb::log::Warning("[OnboardingMapService] '" + scenarioId_ + "' DeterministicMap 데이터 없음 — ProceduralMapService 폴백");
        return fallback_.CreateSession(chapterIndex, mapSeed, encounterSeed, previous);
    }
    auto map = BuildDungeonMap(*rows, mapSeed, encounterSeed, scenarioId_);
    // The session gets its own copy of the odds, so later rolls do not alter the save data passed
    // in. Without a previous record all odds start at 0.
    auto odds = std::make_shared<MysteryOddsState>(previous != nullptr ? previous->MysteryOddsState : MysteryOddsState{});
    if (previous == nullptr) return std::make_unique<ProceduralMapSession>(std::move(map), chapterIndex, odds);
    // Visited events, pending follow-ups, used enter-once codes and the last mystery code carry
    // over; the pins start empty, and position is not taken from the old record.
    return std::make_unique<ProceduralMapSession>(std::move(map), chapterIndex, odds, previous->VisitedEventIds,
                                                  ProceduralMapSession::Pins{}, previous->PendingFollowUps,
                                                  previous->CreatedEnterOnceCodes, previous->LastMysteryCode);
}

// The map itself comes from the current rows, not from the record, which supplies only its seeds.
// A saved position may therefore name a node the rows do not have.
std::unique_ptr<ProceduralMapSession> OnboardingMapService::LoadSession(const ProceduralMapSaveData* record) {
    if (record == nullptr) {
        cb::log::Error("[OnboardingMapService] LoadSession: saveData is null.");
        return nullptr;
    }
    const Rows rows = ScenarioRows();
    if (rows == nullptr) {
        cb::log::Warning("[OnboardingMapService] '" + scenarioId_ +
                         "' Load 시 DeterministicMap 데이터 없음 — ProceduralMapService 폴백");
        return fallback_.LoadSession(record);
    }
    auto map = BuildDungeonMap(*rows, record->MapSeed, record->EncounterSeed, scenarioId_);
    // A negative current node id refers to no node and is accepted without a lookup. Any other id
    // must exist in the rebuilt map before the record is restored onto it.
    if (record->CurrentNodeId < 0 || map->GetNode(record->CurrentNodeId) != nullptr) {
        return ProceduralMapService::Restore(std::move(map), *record, std::make_shared<MysteryOddsState>(record->MysteryOddsState));
    }
    cb::log::Warning("[OnboardingMapService] '" + scenarioId_ + "' Load 시 saveData.CurrentNodeId=" +
                     std::to_string(record->CurrentNodeId) + "가 시나리오 맵(노드 " + std::to_string(rows->size()) +
                     "개)에 없음 — 다른 던전의 saveData로 판단, 폐기 후 새 세션 생성");
    // The map is still owned here, as it is moved away only on the restoring path. Of the record
    // just the seeds and chapter index survive; odds, visited events and the rest start fresh.
    return std::make_unique<ProceduralMapSession>(std::move(map), record->ChapterIndex, std::make_shared<MysteryOddsState>());
}

}  // namespace cb::domain
