// The mission trackers: event keys counted into the rows that name them, capped at the target,
// restarted by the daily reset, ignored for claimed tasks, and one subscription at most.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/jobs/EventBus.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserGuideQuestData.h"
#include "services/economy/MissionTrackers.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::services {
namespace {

using core::EventBus;
using profile::testing::At;
using tables::ConditionType;

// Both trackers are built for each test, but neither listens until the test subscribes the one it
// needs.
class MissionTrackersTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // The bus is static and shared by the tests, so it is cleared before and after each one; a
        // leftover subscriber would otherwise see these events.
        EventBus::ResetStatics();
        tables::SpecRowSet rows;
        auto mission = [&](std::string code, std::string key, int32_t target) {
            tables::DailyMissionRow row;
            row.Id = static_cast<int32_t>(rows.DailyMission.size()) + 1;
            row.CodeName = std::move(code);
            row.EventKey = std::move(key);
            row.TargetValue = target;
            rows.DailyMission.push_back(row);
        };
        // Two rows share one key with different targets, so a single event has to move both and
        // stop each at its own target.
        mission("LevelUp3", "Card.LevelUp", 3);
        mission("LevelUp5", "Card.LevelUp", 5);
        mission("Login", "Login", 1);
        // A row without a key sits in the table throughout, so the tracker has to cope with it.
        mission("NoKey", "", 1);
        mission("Unbounded", "Stamina.Use", 0);
        // Tasks name no event key; it is derived from the condition type and its parameter.
        // GachaCount with "Card" listens to "Gacha.Pull.Card", and EquipGradeUp with an empty
        // parameter to "Equip.GradeUp".
        auto task = [&](std::string code, int32_t step, ConditionType type, std::string param, int32_t target) {
            tables::GuideQuest_TaskRow row;
            row.Id = static_cast<int32_t>(rows.GuideQuest_Task.size()) + 1;
            row.Step = step;
            row.CodeName = std::move(code);
            row.ConditionType = type;
            row.ConditionParam = std::move(param);
            row.TargetValue = target;
            rows.GuideQuest_Task.push_back(row);
        };
        task("Pull30", 1, ConditionType::GachaCount, "Card", 30);
        task("EquipPull", 1, ConditionType::GachaCount, "Equip", 5);
        task("GradeUp2", 2, ConditionType::EquipGradeUp, "", 2);  // a later step counts too
        task("Chapter", 1, ConditionType::ChapterClear, "", 1);
        for (int32_t step : {1, 2}) {
            tables::GuideQuestRow quest;
            quest.Step = step;
            rows.GuideQuest.push_back(quest);
        }
        UseTables(std::move(rows));
    }
    void TearDown() override {
        // Each test subscribes only one tracker, so Unsubscribe must also work on one that never
        // subscribed.
        daily_.Unsubscribe();
        guide_.Unsubscribe();
        EventBus::ResetStatics();
        RecordTest::TearDown();
    }

    player::UserDailyMissionData missions_;
    player::UserGuideQuestData quests_;
    // The trackers refer to the two records and are declared after them, so they are built later
    // and destroyed earlier.
    DailyTracker daily_{missions_};
    GuideQuestTracker guide_{quests_};
};

TEST_F(MissionTrackersTest, DailyMissionsCountTheirKeyUpToTheTarget) {
    daily_.Subscribe();
    // A doubled subscription would show in the first step below: LevelUp5 would reach 4 instead of
    // 2.
    daily_.Subscribe();  // still one subscription
    EventBus::Notify("Unknown.Key", 3);
    EXPECT_FALSE(missions_.IsDirty());

    struct Step {
        const char* Key;
        int32_t Count;
        int32_t LevelUp3, LevelUp5, Login, Unbounded;
        bool Done3, Done5;
    };
    // Each row gives the totals after its event, not the change. After 2 and then 4 level-ups the
    // sum is 6, held at 3 and at 5.
    const std::vector<Step> steps = {
        {"Card.LevelUp", 2, 2, 2, 0, 0, false, false},
        {"Card.LevelUp", 4, 3, 5, 0, 0, true, true},  // overshoot stops at each target
        {"Card.LevelUp", 1, 3, 5, 0, 0, true, true},  // completed missions stay
        {"Login", 1, 3, 5, 1, 0, true, true},
        {"Stamina.Use", 40, 3, 5, 1, 40, true, true},
        {"Stamina.Use", 60, 3, 5, 1, 100, true, true},  // no target: counts without a cap
        {"", 5, 3, 5, 1, 100, true, true},              // dropped by the bus
    };
    for (const auto& s : steps) {
        EventBus::Notify(s.Key, s.Count);
        const std::string at = std::string(s.Key) + " " + std::to_string(s.Count);
        EXPECT_EQ(missions_.GetProgress("LevelUp3"), s.LevelUp3) << at;
        EXPECT_EQ(missions_.GetProgress("LevelUp5"), s.LevelUp5) << at;
        EXPECT_EQ(missions_.GetProgress("Login"), s.Login) << at;
        EXPECT_EQ(missions_.GetProgress("Unbounded"), s.Unbounded) << at;
        EXPECT_EQ(missions_.IsCompleted("LevelUp3"), s.Done3) << at;
        EXPECT_EQ(missions_.IsCompleted("LevelUp5"), s.Done5) << at;
        // With a target of 0 there is nothing to reach, so the mission is not completed even at
        // 100.
        EXPECT_FALSE(missions_.IsCompleted("Unbounded")) << at;
    }
    EXPECT_TRUE(missions_.IsDirty());

    // The first event after 00:00 UTC starts the day again from 0.
    SetNow(At(2026, 3, 5, 0, 0, 1));
    EventBus::Notify("Card.LevelUp", 1);
    // Progress was 3, so a value of 1 means the old count was dropped before the event was added.
    EXPECT_EQ(missions_.GetProgress("LevelUp3"), 1);
    EXPECT_FALSE(missions_.IsCompleted("LevelUp3"));

    daily_.Unsubscribe();
    EXPECT_FALSE(daily_.IsSubscribed());
    EventBus::Notify("Card.LevelUp", 1);
    EXPECT_EQ(missions_.GetProgress("LevelUp3"), 1);
}

TEST_F(MissionTrackersTest, GuideQuestCountersFollowTheDerivedKeys) {
    guide_.Subscribe();
    guide_.Subscribe();
    EventBus::Notify("Gacha.Pull", 10);       // counts no task
    EventBus::Notify("Gacha.Pull.Card", 10);  // a draw of 10 cards
    EventBus::Notify("Equip.GradeUp", 1);
    // 10 and not 20, so the second Subscribe did not add a listener.
    EXPECT_EQ(quests_.GetCounter("Pull30"), 10);
    EXPECT_EQ(quests_.GetCounter("EquipPull"), 0);
    EXPECT_EQ(quests_.GetCounter("GradeUp2"), 1);
    EXPECT_EQ(quests_.GetCounter("Chapter"), 0);  // judged from the records, never counted

    // 10 + 25 would be 35, which is over the target of 30.
    EventBus::Notify("Gacha.Pull.Card", 25);
    EXPECT_EQ(quests_.GetCounter("Pull30"), 30);  // capped at the target

    // Claimed at 1 of 2, below its target, so the counter that stays at 1 afterwards is held by
    // the claim and not by the cap.
    quests_.Internal_ClaimTask("GradeUp2");
    EventBus::Notify("Equip.GradeUp", 1);
    EXPECT_EQ(quests_.GetCounter("GradeUp2"), 1);  // claimed: further events are ignored
}

}  // namespace
}  // namespace cb::services
