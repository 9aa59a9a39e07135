/*
 * Checks how enemies enter a battle: the HP and attack multipliers of a map node, groups taken
 * from a room pool, scripted waves, and enemies added while a fight runs. A FieldRig supplies the
 * dungeon, field, stage and clock; a test enters a node, starts a spawn task and drives the clock
 * or a frame before it reads the outcome. The outcome is read from the field's enemy list, from
 * the override values on the creatures, and from stage.calls, a log whose order is itself part of
 * what is checked.
 */
#include "battle/field/EnemySpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "platform/async/CancellationTokenSource.h"
#include "tables/schema/SpecTables.h"
#include "platform/base/Log.h"
#include "tests/fixtures/FieldFixture.h"

namespace cb::battle {
namespace {

using domain::MapRoomType;
using domain::RoomType;

// The node pair: stage = row + 1, the room's factors, x 1.5 on a berserk node.
TEST(EnemySpawnerPairs, NodePairFollowsRowTypeAndBerserk) {
    struct Row {
        MapRoomType type;
        int32_t row;
        bool berserk;
        bool forceNormal;
        float hp, atk;
    };
    // The rows fit a growth of 0.1 HP and 0.05 attack per map row, so row 2 gives 1.2 and 1.1.
    // Elite makes that x 2 and x 1.5, hence 2.4 and 1.65. The boss row is 1.4 x 3 x 1.5 = 6.3 for
    // HP and 1.2 x 2 x 1.5 = 3.6 for attack. Forcing the normal pair on the berserk elite node
    // leaves 1.2 x 1.5 = 1.8.
    const Row rows[] = {
        {MapRoomType::Monster, 0, false, false, 1.0f, 1.0f},
        {MapRoomType::Monster, 2, false, false, 1.2f, 1.1f},
        {MapRoomType::Elite, 2, false, false, 2.4f, 1.65f},
        {MapRoomType::Elite, 2, true, true, 1.8f, 1.65f},     // the normal-room pair keeps the berserk factor
        {MapRoomType::Boss, 4, true, false, 6.3f, 3.6f},      // stage 5, boss factors, x 1.5
        {MapRoomType::Shop, 1, false, false, 1.1f, 1.05f},    // no battle factors
    };
    for (const Row& r : rows) {
        test::FieldRig rig;
        rig.Enter(r.type, r.row, r.berserk);
        const auto pair = EnemySpawner::GetNodeMultipliers(&rig.field, r.forceNormal);
        // Compared with a tolerance because a chain of float products need not land exactly on the
        // literal.
        EXPECT_NEAR(pair.first, r.hp, 1e-5f) << static_cast<int>(r.type) << " row " << r.row;
        EXPECT_NEAR(pair.second, r.atk, 1e-5f) << static_cast<int>(r.type) << " row " << r.row;
    }
    // A null field and a field where no node was entered both give the neutral pair, so a caller
    // can multiply by it without checking first.
    EXPECT_EQ(EnemySpawner::GetCurrentMultipliers(nullptr), (EnemySpawner::Multipliers{1.0f, 1.0f}));
    test::FieldRig noNode;
    EXPECT_EQ(EnemySpawner::GetCurrentMultipliers(&noNode.field), (EnemySpawner::Multipliers{1.0f, 1.0f}));
}

class SpawnerTest : public ::testing::Test {
protected:
    // Runs a spawn to its end and hands back the finished result. The clock has to be drained
    // first, since the waits between enemies end only when it moves. Tests that look at the field
    // halfway or cancel the spawn call SpawnAsync themselves.
    EnemySpawner::SpawnResult Spawn(const domain::MapNode& node, const domain::MysteryDefinition* mystery = nullptr,
                                    bool npcOnly = false) {
        auto task = EnemySpawner::SpawnAsync(&node, rig.dungeon.get(), test::RoundDifficulty(), mystery, rig.field.SpawnEnv(), rig.field,
                                             {}, npcOnly);
        rig.clock.RunUntilIdle();
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    // GoogleTest makes a new fixture object for each test, so enemies and stage calls do not carry
    // over between tests.
    test::FieldRig rig;
};

// HP: base 100 x pair x scale, to even, cut to tens, plus the offset; attack: base 10 x pair x
// scale to even. The pair scale 0.65 applies to groups of exactly two under the multi-enemy rules.
TEST(EnemySpawnerPools, APoolGroupIsScaledByTheNodeAndThePairRule) {
    struct Row {
        std::vector<std::string> codes;
        bool rules;
        int32_t row;
        float hp, atk;
    };
    // Row 2 is stage 3, so 120 and 11 are the values without the pair scale. The group of two runs
    // with the rules on and off, and a group of three runs with them on, which tests the two
    // conditions of the scale apart from each other.
    const Row rows[] = {
        {{"Slime"}, true, 2, 120.0f, 11.0f},
        {{"Slime", "Bat"}, true, 2, 70.0f, 7.0f},    // 78 -> 70; 7.15 -> 7
        {{"Slime", "Bat"}, false, 2, 120.0f, 11.0f},
        {{"Slime", "Bat", "Orc"}, true, 2, 120.0f, 11.0f},
        {{"Slime"}, true, 0, 100.0f, 10.0f},
    };
    for (const Row& r : rows) {
        // A new rig per row keeps the enemies and the pool of one row out of the next.
        test::FieldRig local;
        local.dungeon->MultiEnemyRules = r.rules;
        local.Pool(RoomType::Normal, r.codes);
        const domain::MapNode& node = local.Enter(MapRoomType::Monster, r.row);
        auto task = EnemySpawner::SpawnAsync(&node, local.dungeon.get(), test::RoundDifficulty(), nullptr, local.field.SpawnEnv(),
                                             local.field, {});
        local.clock.RunUntilIdle();
        ASSERT_TRUE(task.IsCompleted());
        // Stops here when the group is wrong: with an empty field the loop below would check
        // nothing and the row would pass.
        ASSERT_EQ(local.Codes(), r.codes);
        for (domain::Creature* enemy : local.field.Enemies()) {
            EXPECT_EQ(test::FieldRig::HpOverride(*enemy), r.hp) << r.codes.size() << " rules " << r.rules;
            EXPECT_EQ(test::FieldRig::AtkOverride(*enemy), r.atk) << r.codes.size() << " rules " << r.rules;
        }
    }
}

TEST_F(SpawnerTest, ABerserkBossCarriesTheAuraAndTheHpOffsetsStayAligned) {
    // The second list holds the HP offsets, matched by position to the codes.
    rig.Pool(RoomType::Boss, {"Orc"}, {5});
    const domain::MapNode& node = rig.Enter(MapRoomType::Boss, 4, true);
    Spawn(node);
    ASSERT_EQ(rig.Codes(), (std::vector<std::string>{"Orc"}));
    // The offset comes after the cut to tens. Added before it, 635 would be cut back to 630.
    EXPECT_EQ(test::FieldRig::HpOverride(*rig.field.Enemies()[0]), 635.0f);  // 630 + 5
    EXPECT_EQ(test::FieldRig::AtkOverride(*rig.field.Enemies()[0]), 36.0f);
    // The aura is put on while the enemy is being spawned, and the layout follows once, with the
    // number of enemies.
    EXPECT_EQ(rig.stage.calls, (std::vector<std::string>{"aura Orc", "layout 1"}));
}

TEST_F(SpawnerTest, MapNodeEnemiesComeOneSpawnIntervalApart) {
    rig.Pool(RoomType::Normal, {"Slime", "Bat", "Orc"});
    const domain::MapNode& node = rig.Enter(MapRoomType::Monster, 0);
    auto task = EnemySpawner::SpawnAsync(&node, rig.dungeon.get(), test::RoundDifficulty(), nullptr, rig.field.SpawnEnv(), rig.field, {});
    // A frame of zero length lets the task run up to its first wait without moving the time.
    rig.frames.RunFrame(0.0, 0.0);
    EXPECT_EQ(rig.field.Enemies().size(), 1u) << "the first comes at once";
    // The two steps bracket the interval: nothing new at 0.1 s, the second enemy by 0.16 s. An
    // interval outside that range fails one of the two checks.
    rig.clock.AdvanceSeconds(0.1);
    EXPECT_EQ(rig.field.Enemies().size(), 1u);
    rig.clock.AdvanceSeconds(0.06);
    EXPECT_EQ(rig.field.Enemies().size(), 2u);
    rig.clock.RunUntilIdle();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(rig.Codes(), (std::vector<std::string>{"Slime", "Bat", "Orc"}));
}

TEST_F(SpawnerTest, ACancelledSpawnPlacesNoEnemyAfterTheCancellationAndEndsCancelled) {
    // A single map-node enemy asked for on a cancelled token: nothing is built or placed.
    auto looking = domain::EnemyLookup::EnemyAsync("Slime", &rig.battle, {});
    // The definition is looked up with its own, uncancelled token, so that only the spawn below
    // meets the cancellation.
    rig.clock.RunUntilIdle();
    ASSERT_NE(looking.Result(), nullptr);
    // The node is berserk, and the spawn is asked for with the berserk flag, so an aura call would
    // be logged if the enemy were placed after all.
    const domain::MapNode& node = rig.Enter(MapRoomType::Monster, 0, true);
    platform::async::CancellationTokenSource early;
    early.Cancel();
    auto one = EnemySpawner::SpawnOne(looking.Result(), test::RoundDifficulty(), rig.field.SpawnEnv(), 1.0f, 1.0f, true, rig.field, 0, 0,
                                      early.Token());
    rig.clock.RunUntilIdle();
    ASSERT_TRUE(one.IsCompleted());
    // A cancelled spawn ends as cancelled, not as a normal completion with nothing placed.
    EXPECT_TRUE(one.IsCanceled());
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_TRUE(rig.stage.calls.empty()) << "no aura for an enemy never placed";

    // A room's enemies cancelled after the first came: the first stays, no other follows.
    rig.Pool(RoomType::Normal, {"Slime", "Bat", "Orc"});
    platform::async::CancellationTokenSource room;
    auto task = EnemySpawner::SpawnAsync(&node, rig.dungeon.get(), test::RoundDifficulty(), nullptr, rig.field.SpawnEnv(), rig.field,
                                         room.Token());
    rig.frames.RunFrame(0.0, 0.0);
    ASSERT_EQ(rig.Codes(), (std::vector<std::string>{"Slime"}));
    // At this point the task is waiting out the interval before the second enemy. The cancellation
    // must end that wait, and the enemy already on the field is not taken back.
    room.Cancel();
    rig.clock.RunUntilIdle();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(rig.Codes(), (std::vector<std::string>{"Slime"}));
}

TEST_F(SpawnerTest, AWaveResolvesOnlyTheCodesThatExistWithTheirOwnOffsets) {
    // The lists are codes, attack offsets and HP offsets. The empty code and the unknown Ghost
    // drop out together with their offsets, so Slime keeps the 4 from its own position and does
    // not move up to the 2. The HP list is shorter than the codes, and Slime at index 3 lies past
    // its end and gets 0.
    domain::DeterministicWaveRow wave{{"Bat", "", "Ghost", "Slime"}, {1, 2, 3, 4}, {10, 20}};
    auto task = EnemySpawner::ResolveWave(wave, &rig.battle, {});
    rig.clock.RunUntilIdle();
    const auto data = task.Result();
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->Enemies.size(), 2u);
    EXPECT_EQ(data->Enemies[0]->CodeName, "Bat");
    EXPECT_EQ(data->Enemies[1]->CodeName, "Slime");
    EXPECT_EQ(data->AtkOffsets, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(data->HpOffsets, (std::vector<int32_t>{10, 0}));

    // When no code resolves, the result is no wave at all rather than an empty one, so callers
    // must test for a value first.
    auto none = EnemySpawner::ResolveWave(domain::DeterministicWaveRow{{"Ghost", ""}, {}, {}}, &rig.battle, {});
    rig.clock.RunUntilIdle();
    EXPECT_FALSE(none.Result().has_value());
}

TEST_F(SpawnerTest, ARoomThatIsNoBattlePlacesItsCharacterAndABattleRoomWithoutAGroupSpawnsNothing) {
    log::LogCapture capture;
    const domain::MapNode& shop = rig.Enter(MapRoomType::Shop, 1);
    const auto* mystery = reinterpret_cast<const domain::MysteryDefinition*>(&rig);  // only passed through
    const auto result = Spawn(shop, mystery);
    EXPECT_TRUE(result.NpcPlaced);
    // The mystery pointer comes back unchanged, and comparing the address is enough to show it.
    EXPECT_EQ(result.MysteryRoom, mystery);
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(rig.stage.calls, (std::vector<std::string>{"npc"}));

    rig.stage.calls.clear();
    // No pool was given to the rig, so the elite room finds no group. The layout step still runs,
    // with a count of zero.
    const domain::MapNode& fight = rig.Enter(MapRoomType::Elite, 1, false, 8);
    const auto fought = Spawn(fight, mystery);
    EXPECT_FALSE(fought.NpcPlaced);
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(rig.stage.calls, (std::vector<std::string>{"layout 0"})) << "a battle room places no character";
}

TEST_F(SpawnerTest, RuntimeSpawnsScaleAuthoredWavesOnlyAndUseTheNormalPairForNormalTierReinforcements) {
    rig.dungeon->MultiEnemyRules = true;
    // Serves the Bat document under a second code, so that a lookup of Basic_Normal_Imp finds a
    // definition.
    rig.battle.documents.texts["Common/Basic_Normal_Imp"] = test::ReadContent("content/Common/Bat.json");
    rig.Enter(MapRoomType::Elite, 2);
    // Looks the codes up one at a time and drains the clock after each, since a result can be read
    // only once its lookup has finished.
    auto defsOf = [&](std::vector<std::string> codes) {
        EnemySpawner::Definitions defs;
        for (const auto& code : codes) {
            auto looking = domain::EnemyLookup::EnemyAsync(code, &rig.battle, {});
            rig.clock.RunUntilIdle();
            defs.push_back(looking.Result());
        }
        return defs;
    };
    // Spawns a batch on the room already entered. The flag tells an authored wave from a summon
    // and is the only setting that differs between the calls.
    auto run = [&](EnemySpawner::Definitions defs, bool authored) {
        auto task = EnemySpawner::SpawnRuntimeEnemiesAsync(std::move(defs), &rig.field, rig.field.SpawnEnv(), 1.0f, 1.0f, {}, {}, 0.15f,
                                                           authored, {});
        rig.clock.RunUntilIdle();
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    };
    // Elite pair at stage 3: (2.4, 1.65); the normal pair (1.2, 1.1).
    const auto wave = run(defsOf({"Slime", "Bat"}), true);
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(test::FieldRig::HpOverride(*wave[0]), 150.0f);  // 240 x 0.65 = 156 -> 150
    EXPECT_EQ(test::FieldRig::AtkOverride(*wave[0]), 11.0f);  // 16.5 x 0.65 = 10.725 -> 11
    const auto summon = run(defsOf({"Slime", "Bat"}), false);
    ASSERT_EQ(summon.size(), 2u);
    EXPECT_EQ(test::FieldRig::HpOverride(*summon[0]), 240.0f) << "a summon ignores the pair scale";
    const auto imp = run(defsOf({"Basic_Normal_Imp"}), false);
    ASSERT_EQ(imp.size(), 1u);
    EXPECT_EQ(test::FieldRig::HpOverride(*imp[0]), 120.0f) << "normal tier under the rules: the normal-room pair";
    EXPECT_EQ(test::FieldRig::AtkOverride(*imp[0]), 11.0f);
    // The runs add to the same field: 2 from the wave, 2 from the summon and 1 reinforcement.
    EXPECT_EQ(rig.field.Enemies().size(), 5u);

    // Only the rule flag changes, on the same node and with the same code, so the step from 120 to
    // 240 comes from the flag alone.
    rig.dungeon->MultiEnemyRules = false;
    const auto impOff = run(defsOf({"Basic_Normal_Imp"}), false);
    EXPECT_EQ(test::FieldRig::HpOverride(*impOff[0]), 240.0f) << "rules off: the elite pair";
}

TEST_F(SpawnerTest, RuntimeSpawnsAreHiddenReLaidAndRevealedInOrderAndNamedAfterTheLivingOfTheirCode) {
    test::NamingPresentation presentation;
    // Set before the room is built, so that the names of the room's own enemies are recorded as
    // well.
    rig.battle.presentation = &presentation;
    rig.Pool(RoomType::Normal, {"Bat", "Bat"});
    rig.Enter(MapRoomType::Monster, 0);
    rig.SetUpRoom();
    auto roomNames = [&] {
        std::vector<std::string> out;  // the builder names the object after its code first
        // Searching backwards from position 0 can match only at the start of the name, so this
        // keeps names with the Enemy_ prefix and leaves out the bare code.
        for (const auto& name : presentation.names)
            if (name.rfind("Enemy_", 0) == 0) out.push_back(name);
        return out;
    };
    EXPECT_EQ(roomNames(), (std::vector<std::string>{"Enemy_Bat_0", "Enemy_Bat_1"}));
    rig.stage.calls.clear();
    auto looking = domain::EnemyLookup::EnemyAsync("Bat", &rig.battle, {});
    rig.clock.RunUntilIdle();
    auto task = EnemySpawner::SpawnRuntimeEnemiesAsync({looking.Result(), nullptr, looking.Result()}, &rig.field, rig.field.SpawnEnv(),
                                                       1.0f, 1.0f, {}, {}, 0.15f, false, {});
    rig.clock.RunUntilIdle();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().size(), 2u) << "a missing definition is skipped";
    // Two Bats are already alive, so the new ones continue at 2 and 3. The null entry between them
    // uses up no number.
    EXPECT_EQ(roomNames(), (std::vector<std::string>{"Enemy_Bat_0", "Enemy_Bat_1", "Enemy_Bat_2", "Enemy_Bat_3"}));
    // Both newcomers are hidden before the one slide that makes room for them, and revealed only
    // after it. The slide is told 4 enemies in all, of which 2 are new.
    EXPECT_EQ(rig.stage.calls,
              (std::vector<std::string>{"hide Bat", "hide Bat", "slide 4 new 2", "reveal Bat fade", "reveal Bat fade"}));
}

TEST_F(SpawnerTest, ACancelledRevealShowsEveryEnemyAtOnce) {
    rig.Enter(MapRoomType::Monster, 0);
    auto looking = domain::EnemyLookup::EnemyAsync("Slime", &rig.battle, {});
    rig.clock.RunUntilIdle();
    platform::async::CancellationTokenSource source;
    auto task = EnemySpawner::SpawnRuntimeEnemiesAsync({looking.Result(), looking.Result(), looking.Result()}, &rig.field,
                                                       rig.field.SpawnEnv(), 1.0f, 1.0f, {}, {}, 1.0f, false, source.Token());
    rig.frames.RunFrame(0.0, 0.0);
    EXPECT_FALSE(task.IsCompleted()) << "waiting between the reveals";
    // The enemies are already placed and two of them are still hidden. Stopping here without
    // revealing them would leave them unseen in the fight.
    source.Cancel();
    rig.clock.RunUntilIdle();
    ASSERT_TRUE(task.IsCompleted());
    // Unlike a cancelled room spawn, this task still returns its enemies. The first had begun its
    // fade before the cancellation; the other two are shown without one.
    EXPECT_EQ(task.Result().size(), 3u);
    EXPECT_EQ(rig.stage.calls, (std::vector<std::string>{"hide Slime", "hide Slime", "hide Slime", "slide 3 new 3", "reveal Slime fade",
                                                         "reveal Slime now", "reveal Slime now"}));
}

}  // namespace
}  // namespace cb::battle

namespace cb::battle {
namespace {

// The authored chapter's scripted rows: node 2 lists two slimes, the second with 4 more HP;
// the chapter plays under the multi-enemy rules, so the pair of two takes 0.65.
TEST(EnemySpawnerScripted, AScriptedNodeSpawnsItsRowWithItsOffsets) {
    test::FieldRig rig;
    domain::test::Documents maps;
    maps.texts["Maps/Chapter_01"] = test::ReadContent("content/Maps/Chapter_01.json");
    tables::BehaviorTypeRegistry rooms;
    // The node types have to be registered before the graph is loaded, because the loader is given
    // this registry to read the map with.
    ASSERT_TRUE(domain::RegisterDungeonMapGraphNodes(rooms));
    auto priming = domain::DungeonMapGraphLoader::PrimeAsync(&maps, {"Chapter_01"}, rooms, {});
    rig.clock.RunUntilIdle();
    catalog::SpecLookup lookup;
    // The spec tables are built from no rows, so the chapter found below comes from the primed
    // graph.
    lookup.Build(tables::SpecTables::Build(tables::SpecRowSet{}));
    lookup.PrimeGraphs(priming.Result());
    auto chapter = lookup.Dungeon("Chapter_01");
    ASSERT_NE(chapter, nullptr);
    ASSERT_EQ(chapter->MapCreateType, domain::MapCreateType::Deterministic);

    // Takes the services the field already has and replaces only the lookup, so the rest of the
    // rig stays connected.
    run::GameProceduralMapHandler::Services services = rig.field.GetServices();
    services.Lookup = &lookup;
    rig.field.Construct(services);
    rig.field.SetCurrentChapterDungeon(chapter);
    // If the spawner used the pool instead of the script, Orc would appear in the codes.
    rig.Pool(RoomType::Normal, {"Orc"});  // a pool the scripted chapter never needs
    rig.Enter(MapRoomType::Monster, 0, false, 2);
    rig.SetUpRoom();
    ASSERT_EQ(rig.Codes(), (std::vector<std::string>{"Slime", "Slime"}));
    // 100 x 1.0 x 0.65 = 65, cut to 60. Adding the 4 before the cut would give 69 and lose it
    // again, so 64 below proves the order. Attack 6.5 goes to the even 6, where rounding halves up
    // would give 7.
    EXPECT_EQ(test::FieldRig::HpOverride(*rig.field.Enemies()[0]), 60.0f);  // 65 cut to 60
    EXPECT_EQ(test::FieldRig::HpOverride(*rig.field.Enemies()[1]), 64.0f);  // + 4 after the cut
    EXPECT_EQ(test::FieldRig::AtkOverride(*rig.field.Enemies()[1]), 6.0f);  // 6.5 to even

    rig.Enter(MapRoomType::Monster, 0, false, 99);  // a node without a row
    rig.SetUpRoom();
    // A node without a row does not fall back to the Orc pool, and the two slimes of the previous
    // room are gone.
    EXPECT_TRUE(rig.field.Enemies().empty());
}

}  // namespace
}  // namespace cb::battle
