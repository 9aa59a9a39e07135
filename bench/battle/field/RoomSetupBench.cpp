// One room set-up of a generated battle room: the previous room cleared, its waves reset, the
// encounter pool's three-enemy group drawn on the node's sub-stream and spawned (the 150 ms
// pauses on a virtual clock), and the two buddies' residents ensured, as the run does on every
// room. The enemy graphs are loaded once before timing (cached, as in a run). Items processed =
// set-ups, so the time per item is the cost of one set-up; the goal is under 20 us.
// Baseline: the same three enemies built directly with EnemySpawnerCore::Spawn and dropped,
// what building them costs without the room around it. Both count the heap allocations per
// set-up (bench/support/CountingAllocator.h).

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/context/IAddressableService.h"
#include "domain/creature/StatCatalog.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/MapNode.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/EnemySpawnerCore.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/IRunPlayerRecords.h"
#include "run/field/BuddyBattleHandler.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"

namespace {

using namespace cb;

// Reads the file whole in binary mode, so its bytes arrive unchanged. A file that does not open
// gives an empty string, not an error, so a wrong CB_CONTENT_DIR first shows up later, when a
// graph is loaded.
std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(CB_CONTENT_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Serves graph documents from memory in place of a real asset store. Room fills the map before
// anything loads, and a request is answered with a task that is already complete, so no disk
// access or waiting enters a set-up.
class ContentGraphs final : public domain::IAddressableService {
public:
    // Keyed by address without the file extension: the text of Common/Slime.json is stored under
    // "Common/Slime".
    std::map<std::string, std::string> texts;
    platform::async::Task<std::optional<std::string>> LoadDocumentAsync(std::string address, bool, platform::async::CancellationToken) override {
        const auto it = texts.find(address);
        // A hit copies the document out of the map; an unknown address gives an empty optional
        // inside a successful task, so the loader has to deal with the absence itself.
        return platform::async::Task<std::optional<std::string>>::FromResult(it == texts.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
};

// Fixed player records: no cards, relics or enhancements, and tier 0 for whatever buddy code is
// asked about. The two codes in the formation are the CodeNames of the buddy rows that Room
// builds, and the two lists must stay in step.
class TwoBuddies final : public run::IRunPlayerRecords {
public:
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return {}; }
    std::vector<std::string> Formation() const override { return {"@player", "Kitsu", "Bram"}; }
    std::optional<int32_t> OwnedBuddyTier(std::string_view) const override { return 0; }
    int32_t CardEnhance(std::string_view) const override { return 0; }
};

// A battle of the shipped enemy graphs and two buddies, a Chapter_02 normal node on row 3 whose
// pool holds one three-enemy group.
struct Room {
    // Wires the room from the bottom up: static registrations, graph texts, tables, context, hero,
    // field, then buddies. The services hold plain pointers to members of this object, so a Room
    // has to stay where it was built.
    Room() {
        // The stat catalog and the behaviour registry are reached through static calls, not
        // through the context, so they are filled before the creatures and graphs below are made.
        domain::StatCatalog::BindList(domain::test::FixtureStats());
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
        // The codes drawn by the encounter group below need their text here; a code added to the
        // group without one would find no document.
        for (const char* code : {"Slime", "Bat", "Goblin"})
            graphs.texts[std::string("Common/") + code] = ReadContent(std::string("Common/") + code + ".json");
        // Two rows that differ just in identity: i = 0 gives Id 1 and "Kitsu", i = 1 gives Id 2
        // and "Bram".
        tables::SpecRowSet rows;
        for (int32_t i = 0; i < 2; ++i) {
            tables::BuddyRow buddy{};
            buddy.Id = i + 1;
            buddy.CodeName = i == 0 ? "Kitsu" : "Bram";
            buddy.HpPercent = 50;
            buddy.AtkPercent = 50;
            buddy.HandCount = 3;
            buddy.Mana = 2;
            rows.Buddy.push_back(buddy);
        }
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        // With a single group in the pool, whatever the draw gives, the room holds the same three
        // enemies, which is what SetUp counts on when it checks for 3.
        domain::EncounterPoolConfig::Group group;
        group.Wave.Enemies = {"Slime", "Bat", "Goblin"};
        pools = domain::EncounterPoolConfig({{"Chapter_02", domain::RoomType::Normal, {group}}});

        run::HeadlessBattleServices services;
        services.Time = &time;
        services.Observer = &hub;
        services.Lookup = &lookup;
        services.Records = &records;
        services.Addressable = &graphs;
        // No battle is fought here, so the factory hands back no loop.
        services.LoopFactory = [](domain::IBattleContext&, battle::GameBattleHandler&) { return nullptr; };
        context = std::make_unique<run::HeadlessBattleContext>(std::move(services));
        hero = domain::test::MakeCreature("hero", context.get());
        context->SetPlayer(hero.get());
        // Comes before GameUserData() is read below: the field and the buddy handler both get that
        // pointer.
        context->InitializeRunData(nullptr, true);
        run::GameProceduralMapHandler::Services field;
        field.Context = context.get();
        field.RunData = context->GameUserData();
        field.Lookup = &lookup;
        field.Pools = &pools;
        context->Field().Construct(field);
        context->Field().SetPlayer(hero.get());
        dungeon = std::make_shared<domain::DungeonData>();
        dungeon->CodeName = "Chapter_02";
        context->Field().SetCurrentChapterDungeon(dungeon);
        // The same 100 HP, 10 attack and multipliers of 1 are passed to Spawn in
        // BM_ThreeEnemiesBuiltDirectly. Change them in both places, or the two benchmarks no
        // longer build like enemies.
        domain::DungeonDifficulty difficulty;
        difficulty.BasicHp = 100;
        difficulty.BasicAtk = 10;
        difficulty.BaseHpMul = 1.0f;
        difficulty.BaseAtkMul = 1.0f;
        context->Field().SetCurrentDifficulty(difficulty);
        node.SetRoomType(domain::MapRoomType::Monster);
        context->Field().SetCurrentNodeInternal(&node);
        run::BuddyBattleHandler::Services allies;
        allies.Context = context.get();
        allies.RunData = context->GameUserData();
        allies.Records = &records;
        allies.Lookup = &lookup;
        buddies.Bind(std::move(allies));
    }
    // Undoes the static state. The body runs before the members are destroyed, so the enemy cache
    // is emptied while the context still exists. The library may call a benchmark function several
    // times, and each new Room then loads its graphs from its own texts.
    ~Room() {
        domain::EnemyLookup::Clear();
        domain::StatCatalog::Bind({});
    }
    // One set-up; false when it did not give three enemies and two residents.
    bool SetUp() {
        // Starts both operations before the clock moves, so one run to idle carries both through
        // their pauses without real waiting. The tasks are held in locals so their outcome can be
        // read afterwards.
        auto enemies = context->Field().SetSpawn({});
        auto allies = buddies.EnsureResidentsAsync({});
        clock.RunUntilIdle();
        // A task that failed or is still pending gives false before the counts are looked at.
        return enemies.IsCompletedSuccessfully() && allies.IsCompletedSuccessfully() && context->Field().Enemies().size() == 3 &&
               buddies.Residents().size() == 2;
    }

    // Declaration order matters: the clock and the time manager are built on the frame loop, and
    // the context on the services above it. Destruction runs backwards, so the buddy handler and
    // the hero go before the context they point to.
    platform::loop::FrameLoop frames{60};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    catalog::SpecLookup lookup;
    TwoBuddies records;
    ContentGraphs graphs;
    domain::EncounterPoolConfig pools;
    std::unique_ptr<run::HeadlessBattleContext> context;
    std::unique_ptr<domain::Creature> hero;
    std::shared_ptr<domain::DungeonData> dungeon;
    domain::MapNode node{4, 0, 2};
    run::BuddyBattleHandler buddies;
};

// The set-up before the loop pays for the one-time graph loading, and the allocation count is read
// after it, so neither the time nor the counter includes that first load.
void BM_RoomSetup(benchmark::State& state) {
    Room room;
    // No return is needed: once the state is marked as skipped, the loop below runs no iterations.
    if (!room.SetUp()) state.SkipWithError("the room did not set up");  // also loads the graphs
    const int64_t before = bench::Allocations();
    for (auto _ : state)
        if (!room.SetUp()) state.SkipWithError("the room did not set up");
    state.SetItemsProcessed(state.iterations());
    // kAvgIterations divides the total by the iteration count: 5,000 allocations over 100
    // iterations are reported as 50.
    state.counters["allocs_per_setup"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoomSetup)->Unit(benchmark::kMicrosecond);

// Uses the room for its context, graphs and clock and never calls SetUp. One iteration builds
// three enemies, so its time and allocation figures stand directly beside those of one room
// set-up.
void BM_ThreeEnemiesBuiltDirectly(benchmark::State& state) {
    Room room;
    std::vector<std::shared_ptr<domain::EnemyDefinition>> defs;
    for (const char* code : {"Slime", "Bat", "Goblin"}) {
        // Definitions are resolved ahead of timing. The clock is run to idle before Result() is
        // read, so that a load which has to wait can finish.
        auto loading = domain::EnemyLookup::EnemyAsync(code, room.context.get(), {});
        room.clock.RunUntilIdle();
        defs.push_back(loading.Result());
    }
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        for (const auto& def : defs) {
            // The result is read without running the clock, which relies on Spawn finishing inside
            // its call. The task ends with each pass, so dropping the enemy is timed along with
            // building it.
            auto task = domain::EnemySpawnerCore::Spawn(def, room.context.get(), 100, 10, 1.0f, 1.0f, 0, 0, {});
            benchmark::DoNotOptimize(task.Result().get());
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_setup"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThreeEnemiesBuiltDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace
