#pragma once
// The map service of generated chapter maps.
//
// A reload regenerates the map exactly as it was made: from the odds before the chapter's roll
// and the first-campaign flag saved with the record (older records without them regenerate from
// the saved odds, which can roll unvisited mystery rooms differently). A record made by another
// generator version cannot name the nodes of this generator's map: its chapter map is made again
// from its seeds and its walk (position, visits, pins) starts over, while the run-wide mystery
// state is kept.

#include <memory>

#include "domain/dungeon/IProceduralMapService.h"
#include "domain/dungeon/MapGenerator.h"

namespace cb::domain {

class ProceduralMapService final : public IProceduralMapService {
public:
    explicit ProceduralMapService(std::shared_ptr<const MapGenerationConfig> config) : generator_(std::move(config)) {}

    std::unique_ptr<ProceduralMapSession> CreateSession(int32_t chapterIndex, int32_t mapSeed, int32_t encounterSeed,
                                                        const ProceduralMapSaveData* previous) override;
    std::unique_ptr<ProceduralMapSession> LoadSession(const ProceduralMapSaveData* record) override;
    void ResetCampaign(ProceduralMapSaveData* record) override;

    // The session over a built map restored from a record: visited flags, chapter, odds, seen
    // events, pins, follow-ups, enter-once codes, last code, position; pinned rooms unrolled.
    static std::unique_ptr<ProceduralMapSession> Restore(std::unique_ptr<DungeonMap> map, const ProceduralMapSaveData& record,
                                                         std::shared_ptr<MysteryOddsState> odds);

private:
    MapGenerator generator_;
};

}  // namespace cb::domain
