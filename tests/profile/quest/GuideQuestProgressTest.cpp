/*
 * Checks how guide quest tasks turn user state into a target, a current value and a claimable
 * mark. Two fakes supply the input: FakeProgress answers for the user from plain fields, and
 * FakeTables answers for the sheets. Tests change those fields between calls, and GuideQuestCalc
 * reads them afresh through the interfaces.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "profile/quest/GuideQuestCalc.h"

namespace cb::profile {
namespace {

using cb::tables::ConditionType;
using cb::tables::GuideQuest_TaskRow;

class FakeProgress final : public IGuideQuestProgress {
public:
    int32_t HighestCompletedCampaignOrder() const override { return chapter; }
    int32_t TrainingRankId() const override { return rank; }
    int32_t CardsAtLeastLevel(int32_t level) const override {
        int32_t n = 0;
        // Counts levels at or above the limit: 5, 7 and 2 against 5 give 2.
        for (int32_t l : cardLevels) n += l >= level ? 1 : 0;
        return n;
    }
    // Two pieces of equipment reach any level up to 3, and none goes higher.
    int32_t EquipsAtLeastLevel(int32_t level) const override { return level <= 3 ? 2 : 0; }
    int32_t EventCount(std::string_view code) const override {
        const auto it = events.find(std::string(code));
        return it != events.end() ? it->second : 0;
    }
    // The floor is the same for any code, so refusing an unknown dungeon has to come from the
    // calculation and the tables.
    int32_t LobbyDungeonClearedFloor(std::string_view) const override { return floor; }
    int32_t HighestUnlockedBuddyLevel() const override { return buddyLevel; }
    int32_t CurrentStep() const override { return step; }
    bool IsTaskClaimed(std::string_view code) const override { return claimed.count(std::string(code)) > 0; }
    bool IsStepRewardClaimed(int32_t s) const override { return stepClaimed.count(s) > 0; }

    int32_t chapter = 0, rank = 0, floor = 0, buddyLevel = 0, step = 1;
    std::vector<int32_t> cardLevels;
    std::map<std::string, int32_t> events;
    std::set<std::string> claimed;
    std::set<int32_t> stepClaimed;
};

class FakeTables final : public IGuideQuestTables {
public:
    FakeTables() {
        for (int32_t id = 1; id <= 3; ++id) {
            cb::tables::TrainingAdvanceRow row;
            row.id = id;
            row.advancement = "Bronze";
            row.advancementLevel = id;
            rows.push_back(row);
        }
        // Pointers are taken only after all rows are in place, because push_back may move the rows
        // and leave earlier pointers dangling.
        for (const auto& row : rows) advances.push_back(&row);
    }
    const std::vector<const cb::tables::TrainingAdvanceRow*>* TrainingAdvances() const override { return &advances; }
    std::vector<const GuideQuest_TaskRow*> TasksOf(int32_t step) const override {
        std::vector<const GuideQuest_TaskRow*> out;
        for (const auto& task : tasks) {
            // The result points into tasks, so it is valid only until that list is changed.
            if (task.Step == step) out.push_back(&task);
        }
        return out;
    }
    bool LobbyDungeonExists(std::string_view code) const override { return code == "LD1"; }
    // Higher than any step used by the tasks in these tests, which leaves step 2 valid but empty.
    int32_t MaxStep() const override { return 2; }

    std::vector<cb::tables::TrainingAdvanceRow> rows;
    std::vector<const cb::tables::TrainingAdvanceRow*> advances;
    std::vector<GuideQuest_TaskRow> tasks;
};

GuideQuest_TaskRow Task(std::string code, ConditionType type, std::string param, int32_t target, int32_t step = 1) {
    GuideQuest_TaskRow task;
    task.CodeName = code;
    task.ConditionType = type;
    task.ConditionParam = param;
    task.TargetValue = target;
    task.Step = step;
    return task;
}

TEST(GuideQuestProgressTest, TargetsCurrentValuesAndCompletion) {
    FakeTables tables;
    FakeProgress user;
    user.rank = 3;
    user.buddyLevel = 14;
    user.cardLevels = {5, 7, 2};
    user.floor = 4;
    user.events["T_GACHA"] = 12;
    // Training compares row ids: Bronze 3 is the row with id 3, and rank 3 meets it. Gold 1 has no
    // row, so its target is 0 and it must stay incomplete although 3 is more than 0. Surplus
    // progress is capped for display: buddy level 14 shows as 10 and 12 pulls as 10. The pulls are
    // looked up under the task's own code, T_GACHA. An unknown or empty dungeon code gives 0
    // despite the cleared floor 4.
    struct Case {
        GuideQuest_TaskRow task;
        int32_t target;
        int32_t current;
        bool completed;
    } cases[] = {
        {Task("T_TRAIN", ConditionType::TrainingAdvance, "Bronze", 3), 3, 3, true},
        {Task("T_TRAIN_X", ConditionType::TrainingAdvance, "Gold", 1), 0, 3, false},
        {Task("T_BUDDY", ConditionType::BuddyLevelAtLeast, "", 10), 10, 10, true},
        {Task("T_CARD", ConditionType::CardLevelAtLeast, "5", 3), 3, 2, false},
        {Task("T_CARD_X", ConditionType::CardLevelAtLeast, "five", 1), 1, 0, false},
        {Task("T_GACHA", ConditionType::GachaCount, "Card", 10), 10, 10, true},
        {Task("T_LD", ConditionType::LobbyDungeonClear, "LD1", 5), 5, 4, false},
        {Task("T_LD_X", ConditionType::LobbyDungeonClear, "LD9", 1), 1, 0, false},
        {Task("T_LD_E", ConditionType::LobbyDungeonClear, "", 1), 1, 0, false},
        {Task("T_EQUIP", ConditionType::EquipLevelAtLeast, "3", 2), 2, 2, true},
    };
    // Opened before the loop so that it catches the reports of the two unusable parameters, "five"
    // and "Gold 1".
    cb::log::LogCapture capture;
    for (const auto& c : cases) {
        EXPECT_EQ(GuideQuestCalc::TargetOf(&c.task, &tables), c.target) << c.task.CodeName.str();
        EXPECT_EQ(GuideQuestCalc::CurrentOf(&c.task, &user, &tables), c.current) << c.task.CodeName.str();
        EXPECT_EQ(GuideQuestCalc::IsCompleted(&c.task, &user, &tables), c.completed) << c.task.CodeName.str();
    }
    bool paramError = false;
    bool rankError = false;
    for (const auto& entry : capture.Entries()) {
        paramError = paramError || entry.Message == "[GuideQuestCalc] 'T_CARD_X' 카드 레벨(ConditionParam)이 수치가 아님: 'five'";
        rankError = rankError || entry.Message == "[GuideQuestCalc] 훈련 승급 'Gold 1' 행이 TrainingAdvance 시트에 없다.";
    }
    EXPECT_TRUE(paramError);
    EXPECT_TRUE(rankError);
    // Fast-forwards are counted as events, whereas a cleared chapter is read from the user's
    // present state.
    EXPECT_TRUE(GuideQuestCalc::IsDelta(ConditionType::ExpeditionFastForward));
    EXPECT_FALSE(GuideQuestCalc::IsDelta(ConditionType::ChapterClear));
    EXPECT_EQ(GuideQuestCalc::CurrentOf(nullptr, &user, &tables), 0);
}

TEST(GuideQuestProgressTest, ClaimableWhenATaskIsDoneOrOnlyTheStepRewardIsLeft) {
    FakeTables tables;
    // Both tasks belong to step 1: A needs buddy level 10 and B chapter 2, and a new user meets
    // neither.
    tables.tasks = {Task("A", ConditionType::BuddyLevelAtLeast, "", 10), Task("B", ConditionType::ChapterClear, "", 2)};
    FakeProgress user;
    EXPECT_FALSE(GuideQuestCalc::HasClaimable(&user, &tables));
    user.buddyLevel = 10;
    EXPECT_TRUE(GuideQuestCalc::HasClaimable(&user, &tables));
    user.claimed = {"A"};
    EXPECT_FALSE(GuideQuestCalc::HasClaimable(&user, &tables));  // B is open and not done
    user.claimed = {"A", "B"};
    // With both tasks claimed, the step reward is what remains, even though B's condition is still
    // not met: the claim marks decide here.
    EXPECT_TRUE(GuideQuestCalc::HasClaimable(&user, &tables));
    user.stepClaimed = {1};
    // Once the step reward is claimed too, nothing is left in step 1.
    EXPECT_FALSE(GuideQuestCalc::HasClaimable(&user, &tables));
    user.step = 3;  // beyond the last step: the guide is finished
    EXPECT_FALSE(GuideQuestCalc::HasClaimable(&user, &tables));
    user.step = 2;  // no tasks
    // The reward of step 2 is unclaimed, yet an empty task list must not pass as one where
    // everything has been claimed.
    EXPECT_FALSE(GuideQuestCalc::HasClaimable(&user, &tables));
    EXPECT_FALSE(GuideQuestCalc::HasClaimable(nullptr, &tables));
}

}  // namespace
}  // namespace cb::profile
