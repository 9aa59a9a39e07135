#pragma once
// The run save record reads texts from the player's storage: on any input it must not crash; an
// accepted record writes a text that reads back to the same record, and loading its session
// (regenerating the map, restoring the walk and pins) and saving again never fails.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "platform/base/Log.h"

namespace cb::fuzz::run_save {

inline int FuzzOne(const uint8_t* data, size_t size) {
    using namespace cb::domain;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProceduralMapSaveData record;
    std::string error;
    if (!ProceduralMapSaveData::TryParse(text, record, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    ProceduralMapSaveData again;
    if (!ProceduralMapSaveData::TryParse(record.ToJson(), again, error) || !(again == record)) std::abort();

    cb::log::LogCapture quiet;
    static ProceduralMapService service(std::make_shared<const MapGenerationConfig>());
    auto session = service.LoadSession(&record);
    if (session == nullptr || session->Map() == nullptr) std::abort();
    (void)session->GetAvailableNextNodes();
    const ProceduralMapSaveData saved = session->Save();
    if (saved.MapSeed != record.MapSeed || saved.ChapterIndex != record.ChapterIndex) std::abort();
    if (const auto positions = record.StreamPositionArray()) {
        bool small = true;
        bool negative = false;
        for (const int64_t p : *positions) {
            small = small && p >= 0 && p <= 1000;
            negative = negative || p < 0;
        }
        DungeonRandom streams(record.MapSeed);
        const bool restored = streams.Restore(*positions);
        if ((small && !restored) || (negative && restored)) std::abort();
    }
    return 0;
}

}  // namespace cb::fuzz::run_save
