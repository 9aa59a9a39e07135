// The formation's buddies in a headless run: they stand up at a room's set-up and fight its
// battle, and the run save carries their HP into a resumed run.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/ally/BuddyCreature.h"
#include "domain/creature/Creature.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "run/controller/RunController.h"
#include "tests/fixtures/BuddyRunFixture.h"
#include "tests/fixtures/HeadlessRunWorld.h"
#include "text/tokens/ValueHash.h"

namespace cb::run {
namespace {

using cb::test::FormationRecords;

struct BuddyHp {
    std::string code;
    float hp = 0.0f;
    float maxHp = 0.0f;
    bool operator==(const BuddyHp&) const = default;
};

// Where a run stood when it stopped.
struct Stop {
    int32_t roomsEnded = 0;
    std::vector<std::string> errors;
    uint64_t battleHash = 0;
    std::string saveAtEnd;
    // The residents as the second room's battle began, and the save made before that room.
    std::vector<BuddyHp> atSecondBattle;
    std::string saveBeforeSecondRoom;
};

class RunBuddiesTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    RunBuddiesTest() {
        tables::SpecRowSet rows = test::StrikeCardRows(10, R"([{"$type": "CardBhApplyDamage", "damageValue": 30}])");
        test::AddSampleBuddyRows(rows, {"Strike,0,3"});
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    }

    static std::vector<BuddyHp> Residents(RunController& controller) {
        std::vector<BuddyHp> residents;
        for (domain::Creature* creature : controller.Buddies().Residents()) {
            const auto* buddy = dynamic_cast<const domain::BuddyCreature*>(creature);
            residents.push_back({buddy && buddy->GetBuddy() ? std::string(buddy->GetBuddy()->CodeName()) : std::string("?"), creature->CurrentHp(), creature->MaxHp()});
        }
        return residents;
    }

    // Plays a lobby run until `rooms` rooms ended (or its end).
    Stop Play(int32_t masterSeed, std::pair<int32_t, int32_t> seeds, const IRunPlayerRecords* records, int32_t rooms) {
        Stop stop;
        roomLimit = rooms;
        RunControllerServices services = Services(masterSeed, seeds);
        services.Battle.Records = records;
        RunController controller(std::move(services));
        if (!controller.Initialize(Lobby())) {
            stop.errors.push_back("not initialized");
            return stop;
        }
        int32_t battles = 0;
        controller.OnStep = [&](std::string_view step) {
            if (step == "DefaultSequenceRoomSetup" && controller.RoomsEnded() == 1 && stop.saveBeforeSecondRoom.empty())
                stop.saveBeforeSecondRoom = saves.Load().value_or("");
            if (step == "DefaultSequenceBattle" && ++battles == 2 - (controller.Restored() ? 1 : 0)) stop.atSecondBattle = Residents(controller);
        };
        controller.Begin();
        EXPECT_TRUE(clock.RunUntil([&] { return controller.RoomsEnded() >= rooms || controller.Ended(); }, 2000000));
        stop.roomsEnded = controller.RoomsEnded();
        stop.errors = controller.Errors();
        if (controller.Field().Session()) {
            domain::ProceduralMapSaveData record = controller.Field().Session()->Save();
            controller.CaptureInventorySnapshot(record);
            stop.saveAtEnd = record.ToJson();
        }
        text::ValueHash hash("run");
        for (const auto& entry : controller.Context().BattleLog().Entries()) hash.Add(std::string_view(entry->Text()));
        stop.battleHash = hash.Value();
        controller.OnStep = nullptr;
        return stop;
    }
};

TEST_F(RunBuddiesTest, TheFormationsBuddiesFightTheFirstBattleAndTheRunReplays) {
    const FormationRecords formation({"Kitsu", "Bram"});
    const Stop alone = Play(7, {1234, 5678}, nullptr, 1);
    saves.Delete();
    const Stop withBuddies = Play(7, {1234, 5678}, &formation, 1);
    saves.Delete();
    const Stop again = Play(7, {1234, 5678}, &formation, 1);
    ASSERT_EQ(alone.roomsEnded, 1);
    ASSERT_EQ(withBuddies.roomsEnded, 1) << (withBuddies.errors.empty() ? "" : withBuddies.errors.front());
    EXPECT_TRUE(withBuddies.errors.empty()) << withBuddies.errors.front();
    // The allies' turns are in the battle: its log is not the hero's alone.
    EXPECT_NE(withBuddies.battleHash, alone.battleHash);
    EXPECT_EQ(again.battleHash, withBuddies.battleHash);
    EXPECT_EQ(again.saveAtEnd, withBuddies.saveAtEnd);
    // The living residents' HP is in the save, in the formation's order; a run without buddies
    // saves empty lists.
    domain::ProceduralMapSaveData record, lone;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(withBuddies.saveAtEnd, record, error)) << error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(alone.saveAtEnd, lone, error)) << error;
    ASSERT_TRUE(record.BuddyHpCodes && record.BuddyHpValues);
    EXPECT_EQ(record.BuddyHpCodes->size(), record.BuddyHpValues->size());
    for (const std::string& code : *record.BuddyHpCodes) EXPECT_TRUE(code == "Kitsu" || code == "Bram") << code;
    EXPECT_EQ(record.BuddyHpCodes->size() + record.DeadBuddyCodes.size(), 2u);
    ASSERT_TRUE(lone.BuddyHpCodes && lone.BuddyHpValues);
    EXPECT_TRUE(lone.BuddyHpCodes->empty());
    EXPECT_TRUE(lone.BuddyHpValues->empty());
}

// The store hands each save a record an earlier save filled (its chain starts over after a read,
// as at the second room here): the last save of a run six rooms long fills such a record and holds
// one HP entry per living resident, nothing carried over from the record's last fill.
TEST_F(RunBuddiesTest, EverySaveListsEachLivingResidentsHpOnce) {
    const FormationRecords formation({"Kitsu", "Bram"});
    const Stop played = Play(7, {1234, 5678}, &formation, 6);
    ASSERT_GE(played.roomsEnded, 6) << (played.errors.empty() ? "" : played.errors.front());
    const std::optional<std::string> last = saves.Load();
    ASSERT_TRUE(last);
    domain::ProceduralMapSaveData saved;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(*last, saved, error)) << error;
    ASSERT_TRUE(saved.BuddyHpCodes && saved.BuddyHpValues);
    EXPECT_FALSE(saved.BuddyHpCodes->empty());
    EXPECT_EQ(saved.BuddyHpCodes->size(), saved.BuddyHpValues->size());
    std::vector<std::string> codes = *saved.BuddyHpCodes;
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes.size() + saved.DeadBuddyCodes.size(), 2u);
}

TEST_F(RunBuddiesTest, ARunSavedAfterABattleThatHurtABuddyResumesWithThatHp) {
    const FormationRecords formation({"Kitsu", "Bram"});
    // The first seeds whose first battle leaves a living buddy below its maximum.
    std::optional<Stop> through;
    int32_t seed = 0;
    for (int32_t candidate = 1; candidate <= 40 && !through; ++candidate) {
        saves.Delete();
        Stop played = Play(candidate, {1000 + candidate, 2000 + candidate}, &formation, 2);
        if (played.roomsEnded < 2 || played.saveBeforeSecondRoom.empty()) continue;
        bool hurt = false;
        for (const BuddyHp& buddy : played.atSecondBattle) hurt = hurt || (buddy.hp > 0.0f && buddy.hp < buddy.maxHp);
        if (!hurt) continue;
        seed = candidate;
        through = std::move(played);
    }
    ASSERT_TRUE(through) << "no seed in 1..40 hurts a buddy in its first battle";
    SCOPED_TRACE("seed " + std::to_string(seed));
    domain::ProceduralMapSaveData saved;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(through->saveBeforeSecondRoom, saved, error)) << error;
    ASSERT_TRUE(saved.BuddyHpCodes && saved.BuddyHpValues);
    ASSERT_FALSE(saved.BuddyHpCodes->empty());

    // Killed at the map before the second room and resumed in a new controller: the buddies
    // come back with the HP they had, and the room plays as it did.
    saves.Delete();
    saves.Preload(through->saveBeforeSecondRoom);
    const Stop resumed = Play(seed, {1, 2}, &formation, 1);
    ASSERT_EQ(resumed.roomsEnded, 1) << (resumed.errors.empty() ? "" : resumed.errors.front());
    EXPECT_EQ(resumed.atSecondBattle, through->atSecondBattle);
    for (size_t i = 0; i < saved.BuddyHpCodes->size(); ++i) {
        bool found = false;
        for (const BuddyHp& buddy : resumed.atSecondBattle)
            if (buddy.code == (*saved.BuddyHpCodes)[i]) found = buddy.hp == (*saved.BuddyHpValues)[i];
        EXPECT_TRUE(found) << (*saved.BuddyHpCodes)[i];
    }
    EXPECT_EQ(resumed.saveAtEnd, through->saveAtEnd);
}

}  // namespace
}  // namespace cb::run
