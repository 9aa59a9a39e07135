#include "run/field/GameProceduralMapHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/base/Log.h"
#include "tests/fixtures/FieldFixture.h"

namespace cb::run {
namespace {

using domain::MapRoomType;
using domain::RoomType;

class FieldTest : public ::testing::Test {
protected:
    FieldTest() {
        rig.field.SetOnAllEnemyDeath([this] { ++victories; });
        changed = rig.field.SubscribeEnemiesChanged([this] { ++enemiesChanged; });
    }
    // A node with the extra waves, made current, and its room set up with one Slime.
    domain::MapNode& RoomWithWaves(std::vector<domain::DeterministicWaveRow> waves) {
        rig.Pool(RoomType::Normal, {"Slime"});
        domain::MapNode& node = rig.Enter(MapRoomType::Monster, 0);
        node.ExtraWaves = std::move(waves);
        rig.SetUpRoom();
        return node;
    }
    test::FieldRig rig;
    int victories = 0;
    int enemiesChanged = 0;
    Subscription changed;
};

TEST_F(FieldTest, TheFieldEmptiesWhenItsLastEnemyIsDestroyedNotWhenItDies) {
    RoomWithWaves({});
    ASSERT_EQ(rig.Codes(), (std::vector<std::string>{"Slime"}));
    EXPECT_EQ(rig.field.TotalWaveCount(), 1);
    domain::Creature* slime = rig.field.Enemies()[0];
    slime->Death();
    EXPECT_EQ(rig.field.Enemies().size(), 1u) << "dead but not destroyed";
    EXPECT_EQ(rig.field.AliveEnemyCount(), 0);
    EXPECT_EQ(rig.field.LastDeadEnemy(), slime);
    EXPECT_EQ(victories, 0);
    rig.clock.RunUntilIdle();  // no death motion headless: the field destroys it next frame
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(rig.field.ClearedWaveCount(), 1);
    EXPECT_EQ(rig.field.EnemyKillCount(), 1);
    EXPECT_FALSE(rig.field.HasPendingBattleWave());
}

// A death heard once more after a revive (the enemy not yet gone) brings no second kill.
TEST_F(FieldTest, AnEnemyRevivedAndKilledAgainCountsOneKill) {
    RoomWithWaves({});
    domain::Creature* slime = rig.field.Enemies()[0];
    slime->Death();
    ASSERT_EQ(rig.field.EnemyKillCount(), 1);
    slime->SetCurrentHp(5.0f);
    ASSERT_FALSE(slime->IsDying()) << "revived";
    slime->Death();
    EXPECT_EQ(rig.field.EnemyKillCount(), 1);
    rig.clock.RunUntilIdle();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(rig.field.EnemyKillCount(), 1);
}

// An enemy whose death is heard first by someone who destroys it (as a simulated battle's are)
// has left the field by the time the field hears that death: no kill, no last dead enemy. The
// field still hears the enemies that stay, and empties as usual.
TEST_F(FieldTest, AnEnemyDestroyedByAnEarlierHearerOfItsDeathLeavesWithoutAKill) {
    RoomWithWaves({});
    domain::Creature* slime = rig.field.Enemies()[0];
    domain::Enemy outside;
    Subscription destroyOnDeath = outside.OnDeath.Subscribe([](domain::Creature& dead) { dead.Destroy(); });
    rig.field.AddExistingEnemy(outside);
    ASSERT_EQ(rig.field.Enemies().size(), 2u);
    outside.Death();
    EXPECT_TRUE(outside.IsDestroyed());
    EXPECT_EQ(rig.field.Enemies(), (std::vector<domain::Creature*>{slime}));
    EXPECT_EQ(rig.field.EnemyKillCount(), 0);
    EXPECT_EQ(rig.field.LastDeadEnemy(), nullptr);
    EXPECT_EQ(victories, 0);
    slime->Death();
    EXPECT_EQ(rig.field.EnemyKillCount(), 1);
    EXPECT_EQ(rig.field.LastDeadEnemy(), slime);
    rig.clock.RunUntilIdle();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(rig.field.EnemyKillCount(), 1);
}

// A removal asked for again of an enemy that has already left (a destroy heard by the field,
// then asked of it by the context) changes nothing: no change raised, no wave cleared, no
// victory, whether other enemies stay or the field is empty by then. The field goes on hearing
// the enemies that stay, and one added after it is heard too.
TEST_F(FieldTest, ARemovalAskedAgainOfAnEnemyThatLeftChangesNothing) {
    RoomWithWaves({});
    domain::Creature* slime = rig.field.Enemies()[0];
    domain::Enemy outside;
    rig.field.AddExistingEnemy(outside);
    const int changesBefore = enemiesChanged;
    outside.Destroy();
    ASSERT_EQ(rig.field.Enemies(), (std::vector<domain::Creature*>{slime}));
    ASSERT_EQ(enemiesChanged, changesBefore + 1);
    for (int repeat = 0; repeat < 2; ++repeat) rig.field.HandleEnemyDestroy(outside);
    EXPECT_EQ(rig.field.Enemies(), (std::vector<domain::Creature*>{slime}));
    EXPECT_EQ(enemiesChanged, changesBefore + 1);
    EXPECT_EQ(rig.field.ClearedWaveCount(), 0);
    EXPECT_EQ(victories, 0);

    domain::Enemy late;
    rig.field.AddExistingEnemy(late);
    late.Death();
    EXPECT_EQ(rig.field.EnemyKillCount(), 1) << "an enemy added after the repeat is heard";
    slime->Death();
    rig.clock.RunUntilIdle();
    ASSERT_TRUE(rig.field.Enemies().empty());
    ASSERT_EQ(victories, 1);
    ASSERT_EQ(rig.field.ClearedWaveCount(), 1);
    const int changesAtEnd = enemiesChanged;
    rig.field.HandleEnemyDestroy(*slime);
    rig.field.HandleEnemyDestroy(outside);
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(rig.field.ClearedWaveCount(), 1);
    EXPECT_EQ(enemiesChanged, changesAtEnd);
    EXPECT_EQ(rig.field.EnemyKillCount(), 2);
}

TEST_F(FieldTest, EachWavesLastKillBringsTheNextAndAWaveThatResolvesNothingIsSkipped) {
    RoomWithWaves({{{"Bat"}, {}, {}}, {{"Ghost", ""}, {}, {}}, {{"Slime", "Slime", "Orc"}, {3}, {}}});
    EXPECT_EQ(rig.field.TotalWaveCount(), 4);
    EXPECT_TRUE(rig.field.HasPendingBattleWave());

    rig.KillAll();
    EXPECT_EQ(rig.Codes(), (std::vector<std::string>{"Bat"}));
    EXPECT_EQ(rig.field.ClearedWaveCount(), 1);
    EXPECT_EQ(victories, 0);

    rig.KillAll();
    ASSERT_EQ(rig.Codes(), (std::vector<std::string>{"Slime", "Slime", "Orc"})) << "the unresolvable wave is skipped";
    EXPECT_EQ(test::FieldRig::AtkOverride(*rig.field.Enemies()[0]), 13.0f);  // offsets (3, 0, 0)
    EXPECT_EQ(test::FieldRig::AtkOverride(*rig.field.Enemies()[1]), 10.0f);
    EXPECT_EQ(test::FieldRig::AtkOverride(*rig.field.Enemies()[2]), 10.0f);
    EXPECT_FALSE(rig.field.HasPendingBattleWave());

    rig.KillAll();
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(rig.field.ClearedWaveCount(), 3);
    EXPECT_EQ(rig.field.EnemyKillCount(), 5);
    std::vector<std::string> dividers;
    for (const auto& line : rig.battle.fieldLog.lines)
        if (line.rfind("divider", 0) == 0) dividers.push_back(line);
    EXPECT_EQ(dividers.size(), 2u) << "a divider only for waves that came";
}

TEST_F(FieldTest, TheLastWaveRunningOutOfCodesWithAnEmptyFieldIsAVictory) {
    RoomWithWaves({{{"Ghost"}, {}, {}}});
    rig.KillAll();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(victories, 1) << "once: the gate sent the spawn, the spawn found nothing and the field empty";
}

TEST_F(FieldTest, AFieldEmptiedWhileTheHeroIsDeadHoldsItsWaveUntilTheRevive) {
    RoomWithWaves({{{"Bat"}, {}, {}}});
    rig.hero->SetCurrentHp(0.0f);
    rig.KillAll();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_TRUE(rig.field.HasPendingBattleWave());
    EXPECT_EQ(victories, 0);
    rig.hero->SetCurrentHp(10.0f);
    rig.field.SpawnPendingWaveIfAny();
    rig.clock.RunUntilIdle();
    EXPECT_EQ(rig.Codes(), (std::vector<std::string>{"Bat"}));
    rig.field.SpawnPendingWaveIfAny();  // a field with enemies spawns nothing more
    rig.clock.RunUntilIdle();
    EXPECT_EQ(rig.field.Enemies().size(), 1u);
    rig.KillAll();
    EXPECT_EQ(victories, 1);
}

TEST_F(FieldTest, ClearRemovesWhatIsLeftWithoutEndingTheBattle) {
    rig.Pool(RoomType::Normal, {"Slime", "Bat"});
    rig.Enter(MapRoomType::Monster, 0);
    rig.SetUpRoom();
    ASSERT_EQ(rig.field.Enemies().size(), 2u);
    platform::engine::Ref<domain::Creature> first(rig.field.Enemies()[0]);
    enemiesChanged = 0;
    rig.field.Clear();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_TRUE(first.Get() != nullptr && first.Get()->IsDestroyed()) << "destroyed, still readable this frame";
    EXPECT_EQ(victories, 0);
    EXPECT_EQ(enemiesChanged, 1);
    rig.field.Clear();
    EXPECT_EQ(enemiesChanged, 1) << "an empty room raises nothing";
}

TEST_F(FieldTest, ABattleRoomThatStillSpawnsNothingIsAnErrorNamingChapterNodeAndType) {
    log::LogCapture capture;
    rig.Enter(MapRoomType::Elite, 2, false, 12);
    rig.SetUpRoom();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_EQ(capture.Count(log::Level::Error, "[GameProceduralMapHandler] 전투 방에 적이 없음: Chapter=Chapter_02 NodeId=12 RoomType=Elite"), 1);
    EXPECT_EQ(victories, 0);
}

TEST_F(FieldTest, AStartNodeAndNoNodeSpawnNothing) {
    rig.Pool(RoomType::Normal, {"Slime"});
    rig.SetUpRoom();
    rig.Enter(MapRoomType::Start, 0);
    rig.SetUpRoom();
    EXPECT_TRUE(rig.field.Enemies().empty());
    EXPECT_TRUE(rig.stage.calls.empty());
}

// A generated chapter's battle rooms draw their groups from the map's encounter seed: a run
// resumed from its save meets the same enemies in the same rooms.
// An enemy whose end the test sees.
class WatchedEnemy final : public domain::Enemy {
public:
    explicit WatchedEnemy(bool& gone) : gone_(gone) {}
    ~WatchedEnemy() override { gone_ = true; }

private:
    bool& gone_;
};

// The lists a field holds its enemies in outlive it for the next field: that one starts with none
// of the last one's enemies, and the enemies a field owns still go with it.
TEST(FieldLists, AFieldAfterAnotherHoldsOnlyItsOwnEnemies) {
    // The caller's enemies, which outlive the fields.
    domain::Enemy later;
    std::vector<std::unique_ptr<domain::Enemy>> outside;
    bool summonedGone = false;
    {
        GameProceduralMapHandler first;
        // More than a room's usual few, so that the lists have grown once.
        for (int i = 0; i < 6; ++i) first.AddExistingEnemy(*outside.emplace_back(std::make_unique<domain::Enemy>()));
        auto summoned = std::make_unique<WatchedEnemy>(summonedGone);
        domain::Enemy* const raw = summoned.get();
        EXPECT_EQ(first.AddSummonedEnemy(std::move(summoned)), raw) << "the field gives back the enemy it took";
        ASSERT_EQ(first.Enemies().size(), 7u);
        EXPECT_FALSE(summonedGone);
    }
    EXPECT_TRUE(summonedGone) << "a field's own enemy goes with it";
    for (int battle = 0; battle < 2; ++battle) {
        GameProceduralMapHandler next;
        EXPECT_TRUE(next.Enemies().empty());
        EXPECT_EQ(next.AliveEnemyCount(), 0);
        next.AddExistingEnemy(later);
        EXPECT_EQ(next.Enemies(), (std::vector<domain::Creature*>{&later}));
    }
}

TEST(FieldResume, PoolPicksAreTheSameAfterASaveAndResume) {
    auto config = std::make_shared<domain::MapGenerationConfig>();
    domain::ProceduralMapService service(config);
    const auto pools = [] {
        std::ifstream in(::cb::testsupport::SourcePath("content/config/EncounterPoolConfig.json"), std::ios::binary);
        return domain::EncounterPoolConfig::FromJson(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())).Value;
    }();
    auto roomsOf = [&](std::unique_ptr<domain::ProceduralMapSession> session) {
        test::FieldRig rig;
        rig.pools = pools;
        const domain::DungeonMap* map = session->Map();
        rig.field.SetSession(std::move(session));
        std::vector<std::string> rooms;
        for (const auto& node : map->Nodes()) {
            if (node->RoomType() == MapRoomType::Start ||
                !GameProceduralMapHandler::IsEnemyRoomType(domain::MapRoomTypeMapper::ToLegacy(node.get())))
                continue;
            rig.field.SetCurrentNodeInternal(node.get());
            rig.SetUpRoom();
            std::string codes;
            for (const auto& code : rig.Codes()) codes += code + " ";
            rooms.push_back(std::to_string(node->Id()) + "/" + std::to_string(static_cast<int>(node->RoomType())) + "/" + std::to_string(node->GridY()) + ": " + codes);
        }
        return rooms;
    };
    auto fresh = service.CreateSession(1, 20261227, -268730029, nullptr);
    const domain::ProceduralMapSaveData saved = fresh->Save();
    domain::ProceduralMapSaveData restored;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(saved.ToJson(), restored, error)) << error;
    const auto before = roomsOf(std::move(fresh));
    const auto after = roomsOf(service.LoadSession(&restored));
    ASSERT_GE(before.size(), 5u);
    EXPECT_EQ(before, after);
    for (const auto& room : before) EXPECT_NE(room.substr(room.size() - 2), ": ") << "every battle room has enemies: " << room;
}

}  // namespace
}  // namespace cb::run
