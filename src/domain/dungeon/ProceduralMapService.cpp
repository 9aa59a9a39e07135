/*
 * Builds map sessions by running the generator on a chapter index, two seeds and a mystery odds
 * state, either for a chapter being entered or for a saved run being resumed. The odds object
 * handed to the generator is the one the session then shares, so its state before generation is
 * copied first and given to the session through SetGenerationInputs. A resumed map is made again
 * from the record's inputs, and the saved progress is laid over it only if the generator version
 * allows.
 */
#include "domain/dungeon/ProceduralMapService.h"

#include <string>

#include "platform/base/Log.h"

namespace cb::domain {

std::unique_ptr<ProceduralMapSession> ProceduralMapService::CreateSession(int32_t chapterIndex, int32_t mapSeed,
                                                                          int32_t encounterSeed,
                                                                          const ProceduralMapSaveData* previous) {
    // Without a previous record the run starts from default odds; with one, the new chapter goes
    // on from the odds that record holds.
    auto odds = std::make_shared<MysteryOddsState>(previous != nullptr ? previous->MysteryOddsState : MysteryOddsState{});
    // Must be copied before Generate, which gets a pointer to the same odds and may change them.
    const MysteryOddsState preRoll = *odds;
    const bool first = previous == nullptr;
    auto map = generator_.Generate(chapterIndex, mapSeed, encounterSeed, odds.get(), first);
    std::unique_ptr<ProceduralMapSession> session;
    if (previous == nullptr) {
        session = std::make_unique<ProceduralMapSession>(std::move(map), chapterIndex, odds);
    } else {
        // Run-wide history carries over, but pins are left empty because they name nodes by id on
        // the previous chapter's map.
        session = std::make_unique<ProceduralMapSession>(std::move(map), chapterIndex, odds, previous->VisitedEventIds,
                                                         ProceduralMapSession::Pins{}, previous->PendingFollowUps,
                                                         previous->CreatedEnterOnceCodes, previous->LastMysteryCode);
    }
    session->SetGenerationInputs(preRoll, first);
    return session;
}

std::unique_ptr<ProceduralMapSession> ProceduralMapService::Restore(std::unique_ptr<DungeonMap> map,
                                                                    const ProceduralMapSaveData& record,
                                                                    std::shared_ptr<MysteryOddsState> odds) {
    // The flags are set while this function still owns the map; after the move below, map is null.
    record.ApplyVisitedFlags(map.get());
    auto session = std::make_unique<ProceduralMapSession>(std::move(map), record.ChapterIndex, std::move(odds),
                                                          record.VisitedEventIds, record.BuildPinnedMysteryDict(),
                                                          record.PendingFollowUps, record.CreatedEnterOnceCodes,
                                                          record.LastMysteryCode);
    session->RestoreFromSave(&record);
    session->NormalizePinnedResolvedTypes();
    return session;
}

std::unique_ptr<ProceduralMapSession> ProceduralMapService::LoadSession(const ProceduralMapSaveData* record) {
    if (record == nullptr) {
        cb::log::Error("[ProceduralMapService] LoadSession: saveData is null.");
        return nullptr;
    }
    // Version 0 means not recorded and counts as a match: if the current version were 3, records
    // with 0 or 3 would be restored, while one with 2 would start its walk over.
    const bool otherGenerator = record->GeneratorVersion != 0 && record->GeneratorVersion != MapGenerator::Version;
    // Older records lack the pre-roll state, so generation falls back to the saved odds and the
    // first-chapter flag is ignored.
    const MysteryOddsState start = record->PreRollOddsState.value_or(record->MysteryOddsState);
    const bool first = record->PreRollOddsState.has_value() && record->FirstCampaign;
    auto odds = std::make_shared<MysteryOddsState>(start);
    auto map = generator_.Generate(record->ChapterIndex, record->MapSeed, record->EncounterSeed, odds.get(), first);
    if (otherGenerator) {
        cb::log::Warning("[ProceduralMapService] LoadSession: the save was made by map generator version " +
                         std::to_string(record->GeneratorVersion) + ", this is version " +
                         std::to_string(MapGenerator::Version) +
                         ": the chapter map is made again and the walk on it starts over.");
        // Visited nodes and pins are dropped, as their ids belong to the other generator's map.
        auto session = std::make_unique<ProceduralMapSession>(std::move(map), record->ChapterIndex, odds,
                                                              record->VisitedEventIds, ProceduralMapSession::Pins{},
                                                              record->PendingFollowUps, record->CreatedEnterOnceCodes,
                                                              record->LastMysteryCode);
        session->SetGenerationInputs(start, first);
        return session;
    }
    auto session = Restore(std::move(map), *record, odds);
    // Passes no pre-roll state when the record had none, so the fallback odds are not taken for a
    // real one.
    session->SetGenerationInputs(record->PreRollOddsState ? std::optional<MysteryOddsState>(start) : std::nullopt, first);
    return session;
}

void ProceduralMapService::ResetCampaign(ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    record->MysteryOddsState = MysteryOddsState{};
    // With this empty, LoadSession also disregards FirstCampaign.
    record->PreRollOddsState.reset();
    record->VisitedEventIds.clear();
    record->CreatedEnterOnceCodes.clear();
    record->PinnedMysteryNodeIds.clear();
    record->PinnedMysteryCodeNames.clear();
    record->PendingFollowUps.clear();
    record->LastMysteryCode.reset();
}

}  // namespace cb::domain
