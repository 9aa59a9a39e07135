#pragma once
// Makes the map session of a chapter from a seed pair, rebuilds one from a run save record, and
// clears the campaign-wide parts of a record.

#include <cstdint>
#include <memory>

#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/dungeon/ProceduralMapSession.h"

namespace cb::domain {

class IProceduralMapService {
public:
    virtual ~IProceduralMapService() = default;
    virtual std::unique_ptr<ProceduralMapSession> CreateSession(int32_t chapterIndex, int32_t mapSeed, int32_t encounterSeed,
                                                                const ProceduralMapSaveData* previous) = 0;
    virtual std::unique_ptr<ProceduralMapSession> LoadSession(const ProceduralMapSaveData* record) = 0;
    virtual void ResetCampaign(ProceduralMapSaveData* record) = 0;
};

}  // namespace cb::domain
