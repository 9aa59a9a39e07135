// The guide quest chain: tasks of the current step are judged on the player's progress and pay
// when claimed, a step pays once every task is claimed and moves the chain on, counted tasks
// count from construction whatever the step, and the refusals come in their order.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/obtain/SpecGuideQuestTables.h"
#include "catalog/parse/SpecRewardTables.h"
#include "core/jobs/EventBus.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "platform/base/Log.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserGuideQuestData.h"
#include "profile/quest/GuideQuestCalc.h"
#include "services/economy/GuideQuestService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using core::EventBus;
using tables::ConditionType;

// The player's progress as the test sets it; the guide quest record answers its own part.
class SetProgress final : public profile::IGuideQuestProgress {
public:
    // Keeps a reference, so the record must outlive this object; the fixture declares it first for
    // that reason.
    explicit SetProgress(const player::UserGuideQuestData& record) : record_(record) {}
    int32_t ChapterOrder = 0;
    int32_t Cards = 0;
    std::map<std::string, int32_t, std::less<>> Floors;

    int32_t HighestCompletedCampaignOrder() const override { return ChapterOrder; }
    int32_t TrainingRankId() const override { return 0; }
    int32_t CardsAtLeastLevel(int32_t) const override { return Cards; }
    int32_t EquipsAtLeastLevel(int32_t) const override { return 0; }
    // Counters, the current step and claims are read from the live record at each call, so what a
    // claim or a notice changes is seen at once. The other answers are set by the test or fixed at
    // 0.
    int32_t EventCount(std::string_view code) const override { return record_.GetCounter(code); }
    int32_t LobbyDungeonClearedFloor(std::string_view code) const override {
        // The map's transparent comparison lets the view be looked up without building a string. A
        // dungeon that was not set counts as floor 0.
        const auto it = Floors.find(code);
        return it == Floors.end() ? 0 : it->second;
    }
    int32_t HighestUnlockedBuddyLevel() const override { return 0; }
    int32_t CurrentStep() const override { return record_.CurrentStep(); }
    bool IsTaskClaimed(std::string_view code) const override { return record_.IsTaskClaimed(code); }
    bool IsStepRewardClaimed(int32_t step) const override { return record_.IsStepClaimed(step); }

private:
    const player::UserGuideQuestData& record_;
};

// Short form of a task row; Build adds the id and turns it into the table row.
struct TaskSpec {
    std::string Code;
    int32_t Step;
    ConditionType Type;
    std::string Param;
    int32_t Target;
    std::vector<std::string> Rewards;
};

// Fixture for the quest chain. Build installs tables and creates the service, which listens on the
// event bus from then on; tests move the progress or send notices, claim through the small
// helpers, and check the record, ledger lines, reports and saves.
class GuideQuestServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // The bus is shared by the whole process, so it is cleared before the service subscribes;
        // clearing it afterwards would cut the service off.
        EventBus::ResetStatics();
        // Step 1 mixes a paying and a non-paying task, step 2 pays nothing for the step itself,
        // and step 3 holds a task that cannot be completed. Ids run from 11 in this order, so chap
        // is 11, card 12 and pull 13.
        Build({{"chap", 1, ConditionType::ChapterClear, "", 1, {"Currency,Coin,10"}},
               {"card", 1, ConditionType::CardLevelAtLeast, "5", 2, {}},
               {"pull", 2, ConditionType::GachaCount, "Normal", 3, {"Currency,Coin,5"}},
               {"tower", 3, ConditionType::LobbyDungeonClear, "Tower", 2, {"Currency,Coin,7"}},
               {"rank", 3, ConditionType::TrainingAdvance, "Bronze", 9, {}}},
              {{1, {"Currency,Coin,100"}}, {2, {}}, {3, {"Currency,Coin,300"}}});
    }
    // May be called again within a test to change the tables. The quest record and the progress
    // are kept, so such a test resets what it needs itself.
    void Build(const std::vector<TaskSpec>& tasks, const std::vector<std::pair<int32_t, std::vector<std::string>>>& steps) {
        // The old service goes first, because it refers to the helper that is replaced further
        // down.
        service_.reset();
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None)};
        for (const auto& [step, rewards] : steps) {
            tables::GuideQuestRow row;
            row.Step = step;
            row.Rewards = rewards;
            rows.GuideQuest.push_back(row);
        }
        for (const auto& spec : tasks) {
            tables::GuideQuest_TaskRow row;
            // Numbered by position from 11, which keeps task ids apart from step numbers in the
            // ledger lines.
            row.Id = static_cast<int32_t>(rows.GuideQuest_Task.size()) + 11;
            row.Step = spec.Step;
            row.CodeName = spec.Code;
            row.ConditionType = spec.Type;
            row.ConditionParam = spec.Param;
            row.TargetValue = spec.Target;
            row.Rewards = spec.Rewards;
            rows.GuideQuest_Task.push_back(row);
        }
        tables::TrainingAdvanceRow advance;
        advance.id = 4;
        advance.advancement = "Bronze";
        advance.advancementLevel = 1;  // the rank task asks for level 9: no such row
        rows.TrainingAdvance.push_back(advance);
        tables::LobbyDungeonRow tower;
        tower.CodeName = "Tower";
        rows.LobbyDungeon.push_back(tower);
        UseTables(std::move(rows));
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        helper_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
        service_ = std::make_unique<GuideQuestService>(host_, record_, progress_, tables_, ledger_, *helper_, reporter_);
    }
    void TearDown() override {
        // Ends the service before the bus it subscribed to is cleared.
        service_.reset();
        EventBus::ResetStatics();
        RecordTest::TearDown();
    }
    ClaimGuideQuestTaskResponse TaskClaim(const std::string& code) { return Await(service_->ClaimTask({code})); }
    ClaimGuideQuestStepResponse StepClaim(int32_t step) { return Await(service_->ClaimStep({step})); }
    GetGuideQuestInfoResponse Info() { return Await(service_->GetInfo({})); }
    // Claims both tasks and then the step, in the order the service demands, and leaves the record
    // on step 2. Progress stays set for the rest of the test. A failed assertion returns from this
    // helper only, so the test goes on.
    void FinishStep1() {
        progress_.ChapterOrder = 1;
        progress_.Cards = 2;
        ASSERT_TRUE(TaskClaim("chap").Success);
        ASSERT_TRUE(TaskClaim("card").Success);
        ASSERT_TRUE(StepClaim(1).Success);
    }

    log::LogCapture logs_;  // the rank task's missing advancement row is logged
    CountingHost host_;
    player::UserCurrencyData currency_;
    player::UserGuideQuestData record_;
    SetProgress progress_{record_};
    catalog::SpecGuideQuestTables tables_;
    ScriptedLedger ledger_{currency_};
    FirstPick random_;
    RecordingReporter reporter_;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    std::unique_ptr<domain::DungeonRewardHelper> helper_;
    std::unique_ptr<GuideQuestService> service_;
};

TEST_F(GuideQuestServiceTest, ChainPaysTasksThenTheStepAndMovesOn) {
    FinishStep1();
    // The task "card" pays nothing and so has no ledger line, yet it is reported below as 12 and
    // saved like the others: two tasks and one step make three saves.
    EXPECT_EQ(ledger_.Lines, (std::vector<std::string>{"apply Coinx10 reward_guide_quest [11]",
                                                       "apply Coinx100 guide_lv_up [1]"}));
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"guide 11", "guide 12"}));  // steps report nothing
    EXPECT_EQ(record_.CurrentStep(), 2);
    EXPECT_EQ(host_.Saves, 3);
    EXPECT_GE(host_.Yields, 3);

    ledger_.Lines.clear();
    // The last part of the key matches the task's parameter, and the count is added in one go: 3
    // meets the target of 3.
    EventBus::Notify("Gacha.Pull.Normal", 3);
    const auto pull = TaskClaim("pull");
    ASSERT_TRUE(pull.Success);
    ASSERT_TRUE(pull.ClaimedRewards);
    EXPECT_EQ(pull.ClaimedRewards->size(), 1u);
    const auto step2 = StepClaim(2);  // empty clear reward: no ledger call
    ASSERT_TRUE(step2.Success);
    ASSERT_TRUE(step2.ClaimedRewards);
    EXPECT_TRUE(step2.ClaimedRewards->empty());
    // The step moves on although it had nothing to pay.
    EXPECT_EQ(step2.NextStep, 3);
    EXPECT_EQ(ledger_.Lines, std::vector<std::string>{"apply Coinx5 reward_guide_quest [13]"});
}

TEST_F(GuideQuestServiceTest, TaskRefusalsComeInTheirOrder) {
    struct Case {
        std::string Name;
        std::function<void()> Arrange;
        std::string Code;
        std::string_view Error;
        std::string Message;
    };
    // The rows pin the order of the checks. In "locked" the card condition is already met but the
    // chapter task is not, so the lock is what answers. In "not completed" the chapter is done, so
    // the lock is open and the missing cards answer. The tower row expects 3, the task's own step,
    // not the current one.
    const std::vector<Case> cases = {
        {"unknown code", [] {}, "nope", ServiceError::NOT_FOUND, "가이드 퀘스트 미션 없음: nope"},
        {"other step names its own step", [] {}, "tower", ServiceError::INVALID_REQUEST, "현재 단계가 아님: 3"},
        {"locked", [this] { progress_.Cards = 2; }, "card", ServiceError::REQUIREMENT_NOT_MET, "가이드 퀘스트 잠김"},
        {"not completed", [this] { progress_.ChapterOrder = 1; }, "card", ServiceError::INVALID_REQUEST, "조건 미달"},
        {"already claimed",
         [this] {
             progress_.ChapterOrder = 1;
             record_.Internal_ClaimTask("chap");
         },
         "chap", ServiceError::INVALID_REQUEST, "이미 수령함"},
        {"refused grant",
         [this] {
             progress_.ChapterOrder = 1;
             ledger_.Accept = false;
         },
         "chap", ServiceError::GRANT_FAILED, "보상 지급 실패"},
    };
    for (const auto& c : cases) {
        // Each case starts from a blank record, no progress and a willing ledger, so the claim
        // made by one arrangement cannot reach the next.
        record_.LoadFromJson("");
        progress_.ChapterOrder = 0;
        progress_.Cards = 0;
        ledger_.Accept = true;
        c.Arrange();
        // Taken after the arrangement, because one case claims the task itself; what counts is
        // that the refusal changes nothing.
        const bool claimedBefore = record_.IsTaskClaimed(c.Code);
        const int saves = host_.Saves;
        ExpectError(TaskClaim(c.Code), c.Error, c.Message, c.Name);
        EXPECT_EQ(record_.IsTaskClaimed(c.Code), claimedBefore) << c.Name;
        EXPECT_EQ(host_.Saves, saves) << c.Name;
    }
    EXPECT_TRUE(reporter_.Lines.empty());
    ledger_.Accept = true;
    // The chapter progress set by the last case still stands, so lifting the refusal is enough.
    EXPECT_TRUE(TaskClaim("chap").Success);  // the refused grant can be repeated
}

TEST_F(GuideQuestServiceTest, StepRefusalsComeInTheirOrder) {
    progress_.ChapterOrder = 1;
    progress_.Cards = 2;
    ExpectError(StepClaim(2), ServiceError::INVALID_REQUEST, "현재 단계가 아님: 2", "not current");
    ASSERT_TRUE(TaskClaim("chap").Success);
    // "card" is completed but not claimed: the step still waits for it.
    ExpectError(StepClaim(1), ServiceError::INVALID_REQUEST, "미수령 미션이 남음", "unclaimed task");
    ASSERT_TRUE(TaskClaim("card").Success);
    ledger_.Accept = false;
    ExpectError(StepClaim(1), ServiceError::GRANT_FAILED, "보상 지급 실패", "refused grant");
    // The refused grant must not move the chain on, or the step's reward would be lost.
    EXPECT_EQ(record_.CurrentStep(), 1);
    ledger_.Accept = true;
    ASSERT_TRUE(StepClaim(1).Success);
    // The chain stands on step 2 by now, so a repeat is refused as the wrong step and not as
    // already claimed.
    ExpectError(StepClaim(1), ServiceError::INVALID_REQUEST, "현재 단계가 아님: 1", "claimed step");

    // Step 2 exists but has no task. Without its own check it would count as having every task
    // claimed.
    Build({{"only", 1, ConditionType::CardLevelAtLeast, "1", 1, {}}}, {{1, {}}, {2, {}}});
    record_.LoadFromJson("");
    // Moves the record to step 2 without going through the service.
    record_.Internal_ClaimStep(1);
    ExpectError(StepClaim(2), ServiceError::NOT_FOUND, "단계 2에 미션이 없음 — GuideQuest_Task 시트 확인", "no tasks");
}

TEST_F(GuideQuestServiceTest, CountedTaskOfALaterStepCountsFromTheStart) {
    // Sent while step 1 is current. The task "pull" belongs to step 2 and must already be
    // counting.
    EventBus::Notify("Gacha.Pull.Normal", 2);
    EventBus::Notify("Gacha.Pull.Other", 5);  // another draw type counts for nothing
    EventBus::Notify("Gacha.Pull.Normal", 4);
    FinishStep1();
    const auto info = Info();
    ASSERT_TRUE(info.Step);
    ASSERT_TRUE(info.Step->Tasks);
    ASSERT_EQ(info.Step->Tasks->size(), 1u);
    const auto& pull = info.Step->Tasks->front();
    EXPECT_EQ(pull.CodeName, "pull");
    // The notices add up to 2 + 4 = 6, and the reply shows 3. The 5 of the other type are left
    // out.
    EXPECT_EQ(pull.CurrentCount, 3);  // capped at the target
    EXPECT_TRUE(pull.IsCompleted);
    EXPECT_FALSE(pull.IsClaimed);
    // Completing the task is not enough; it has to be claimed before the step can be.
    EXPECT_FALSE(info.Step->IsClearClaimable);

    service_->Dispose();
    // Cleared after Dispose, so a counter above zero could come only from the notice that follows.
    record_.LoadFromJson("");
    EventBus::Notify("Gacha.Pull.Normal", 1);
    EXPECT_EQ(record_.GetCounter("pull"), 0);  // no counting after Dispose
}

TEST_F(GuideQuestServiceTest, InfoOfTheCurrentStepUnlockAndGraduation) {
    auto info = Info();
    ASSERT_TRUE(info.Success);
    // The chapter task of step 1 is not completed yet; FinishStep1 sets that progress, and the
    // later reply is unlocked.
    EXPECT_FALSE(info.IsUnlocked);
    EXPECT_FALSE(info.IsGraduated);
    ASSERT_TRUE(info.Step);
    EXPECT_EQ(info.Step->Step, 1);
    ASSERT_TRUE(info.Step->ClearRewards);
    EXPECT_EQ(info.Step->ClearRewards->size(), 1u);
    ASSERT_EQ(info.Step->Tasks->size(), 2u);
    // The description is a text key made from the condition type, not the finished text.
    EXPECT_EQ(info.Step->Tasks->at(0).Description, "Code.GuideQuest.ChapterClear");
    EXPECT_EQ(info.Step->Tasks->at(1).Description, "Code.GuideQuest.CardLevelAtLeast");

    FinishStep1();
    EXPECT_TRUE(Info().IsUnlocked);
    EventBus::Notify("Gacha.Pull.Normal", 3);
    ASSERT_TRUE(TaskClaim("pull").Success);
    ASSERT_TRUE(StepClaim(2).Success);
    // Floor 5 is above the target of 2, so passing the target completes the task as well as
    // meeting it.
    progress_.Floors["Tower"] = 5;
    info = Info();
    ASSERT_TRUE(info.Step);
    ASSERT_EQ(info.Step->Tasks->size(), 2u);
    EXPECT_TRUE(info.Step->Tasks->at(0).IsCompleted);
    // An advancement pair without a row has target 0 and never completes.
    EXPECT_EQ(info.Step->Tasks->at(1).TargetValue, 0);
    EXPECT_FALSE(info.Step->Tasks->at(1).IsCompleted);
    ExpectError(TaskClaim("rank"), ServiceError::INVALID_REQUEST, "조건 미달", "rank");

    // Claimed straight on the record, since "rank" can never be claimed through the service.
    record_.Internal_ClaimTask("tower");
    record_.Internal_ClaimTask("rank");
    // Judged by the claims alone: "rank" is still not completed.
    EXPECT_TRUE(Info().Step->IsClearClaimable);
    ASSERT_TRUE(StepClaim(3).Success);
    info = Info();
    // Step 3 was the last row, so the reply has no step any more; readers must check it before
    // use.
    EXPECT_TRUE(info.IsGraduated);
    EXPECT_FALSE(info.Step);
}

TEST_F(GuideQuestServiceTest, WithoutAChapterTaskUnlockedAndWithoutStepsNeverGraduated) {
    // With no chapter task there is nothing to unlock by, so the quest is open from the start.
    // With no step rows there is no last step to pass.
    Build({{"card", 1, ConditionType::CardLevelAtLeast, "5", 1, {}}}, {});
    EXPECT_TRUE(Info().IsUnlocked);
    record_.Internal_ClaimStep(1);
    record_.Internal_ClaimStep(2);
    const auto info = Info();
    EXPECT_FALSE(info.IsGraduated);
    ASSERT_TRUE(info.Step);
    // Two claims move the chain to step 3, and the reply still describes it although no table row
    // stands behind it.
    EXPECT_EQ(info.Step->Step, 3);
}

TEST_F(GuideQuestServiceTest, SecondClaimWhileTheFirstGrantsIsRefusedAndTheKeyIsLeft) {
    progress_.ChapterOrder = 1;
    platform::async::CompletionSource<bool> answer;
    ledger_.HoldApply = &answer;
    auto first = service_->ClaimTask({"chap"});
    EXPECT_FALSE(first.IsCompleted());
    // Refused because the first claim of this task is still waiting; the task is not marked as
    // claimed yet.
    ExpectError(TaskClaim("chap"), ServiceError::INVALID_REQUEST, "수령 처리 중", "held");
    // Answers the waiting claim with a refusal, which must free the task as well as leave it
    // unclaimed.
    answer.SetResult(false);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.Result().Success);
    ledger_.HoldApply = nullptr;
    EXPECT_TRUE(TaskClaim("chap").Success);  // the refused claim left its key

    // "card" pays nothing, so its claim never reaches the throwing ledger; the step's does.
    progress_.Cards = 2;
    ledger_.Throw = true;
    EXPECT_TRUE(TaskClaim("card").Success);
    // The exception reaches the caller.
    EXPECT_THROW(StepClaim(1), std::runtime_error);
    ledger_.Throw = false;
    // Succeeds only if the throwing claim gave up its hold on the step and left the step
    // unclaimed.
    EXPECT_TRUE(StepClaim(1).Success);
}

}  // namespace
}  // namespace cb::services
