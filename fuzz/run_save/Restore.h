#pragma once
// The whole restore of a run save as a new run sees it: the text parsed, the map rebuilt, the
// hero and the run data put back. On any input it must not crash; a text that is restored gives
// a run on the saved seeds whose deck holds exactly the saved cards the tables know; a text
// that is not restored starts a fresh run with its beginning deck, never an empty one.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "managers/behaviors/GameBehaviors.h"
#include "platform/base/Log.h"
#include "run/controller/RunController.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/StrikeCardRows.h"

namespace cb::fuzz::run_save {

struct RestoreWorld {
    RestoreWorld() {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        lookup.Build(tables::SpecTables::Build(run::test::StrikeCardRows(3, "[]")));
        dungeon = std::make_shared<domain::DungeonData>();
        dungeon->CodeName = "Chapter_02";
    }
    domain::test::CombatBindings bindings;
    catalog::SpecLookup lookup;
    std::shared_ptr<domain::DungeonData> dungeon;
    std::shared_ptr<const domain::MapGenerationConfig> mapConfig = std::make_shared<domain::MapGenerationConfig>();
};

// restored (when given): whether the text was restored into the run.
inline int FuzzRestore(const uint8_t* data, size_t size, bool* restored = nullptr) {
    static RestoreWorld world;
    cb::log::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    run::InProcessRunSaveStore saves;
    saves.Preload(text);
    run::RunControllerServices services;
    services.Battle.Lookup = &world.lookup;
    services.Saves = &saves;
    services.MapConfig = world.mapConfig;
    services.SeedPair = std::make_pair(5, 6);
    run::RunController controller(std::move(services));
    run::RunStart start;
    start.LobbyDungeon = world.dungeon;
    if (!controller.Initialize(start)) std::abort();
    domain::ProceduralMapSaveData record;
    std::string error;
    const bool parsed = !text.empty() && domain::ProceduralMapSaveData::TryParse(text, record, error);
    if (restored) *restored = controller.Restored();
    if (!controller.Restored()) {
        // Not restored: a fresh run, which Start then deals its beginning deck.
        controller.SetupBeginningDeck();
        if (controller.Context().GameUserData()->Cards().size() != 3u) std::abort();
        return 0;
    }
    if (!parsed || controller.MapSeed() != record.MapSeed || controller.EncounterSeed() != record.EncounterSeed) std::abort();
    size_t known = 0;
    if (!record.CardStates.empty()) {
        for (const auto& state : record.CardStates) known += state.Code == "Strike" ? 1 : 0;
    } else {
        for (const auto& code : record.CardCodeNames) known += code == "Strike" ? 1 : 0;
    }
    if (controller.Context().GameUserData()->Cards().size() != known) std::abort();
    // Saving the restored run again reads back.
    domain::ProceduralMapSaveData again = controller.Field().Session()->Save();
    controller.CaptureInventorySnapshot(again);
    domain::ProceduralMapSaveData reread;
    if (!domain::ProceduralMapSaveData::TryParse(again.ToJson(), reread, error)) std::abort();
    return 0;
}

}  // namespace cb::fuzz::run_save
