#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/di/Container.h"
#include "player/user/UserCardData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserEncyclopediaData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "services/contracts/GrowthServices.h"
#include "services/locator/GameServices.h"
#include "tests/fixtures/UserFixture.h"
#include "ui/badge/RedDotConditions.h"

namespace cb::ui::test {
namespace {

using cb::tables::ResetDateType;

class FakeEncyclopedia final : public services::IEncyclopediaService {
public:
    std::set<std::string> claimable;
    std::vector<std::string> asked;
    async::Task<services::EncyclopediaClaimResponse> Claim(services::EncyclopediaClaimRequest) override {
        co_return services::EncyclopediaClaimResponse{};
    }
    int32_t GetAchievementCount() override { return 0; }
    std::vector<services::EncyclopediaMilestoneView> GetMilestones() override { return {}; }
    bool HasClaimable() override { return !claimable.empty(); }
    bool IsClaimable(const std::string& code) override {
        asked.push_back(code);
        return claimable.count(code) > 0;
    }
};

class RedDotConditionsTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        tables::DailyMissionRow m1;
        m1.Id = 1;
        m1.CodeName = "M1";
        m1.TargetValue = 5;
        m1.Score = 10;
        tables::DailyMissionRow m2 = m1;
        m2.Id = 2;
        m2.CodeName = "M2";
        m2.Score = 30;
        rows.DailyMission = {m1, m2};
        tables::DailyMission_MilestoneRow day;
        day.Id = 7;
        day.ResetDateType = ResetDateType::Day;
        day.Step = 1;
        day.RequiredScore = 20;
        tables::DailyMission_MilestoneRow week = day;
        week.Id = 8;
        week.ResetDateType = ResetDateType::Week;
        week.RequiredScore = 40;
        rows.DailyMission_Milestone = {day, week};
        UseTables(std::move(rows));
        missions = &records.Add(std::make_unique<profile::UserDailyMissionData>());
        encyclopedia = &records.Add(std::make_unique<profile::UserEncyclopediaData>());
        cards = &records.Add(std::make_unique<profile::UserCardData>());
        profile::UserDataCatalog::Bind(&records);
    }
    void TearDown() override {
        profile::UserDataCatalog::Bind(nullptr);
        services::GameServices::Clear();
        RecordTest::TearDown();
    }
    void RegisterEncyclopedia() {
        container.RegisterInstance<services::IEncyclopediaService>(service);
        services::GameServices::Initialize(container);
    }
    void Complete(const std::string& code) { missions->Internal_AddProgress(code, 5, 5); }

    profile::UserDataRegistry records;
    profile::UserDailyMissionData* missions = nullptr;
    profile::UserEncyclopediaData* encyclopedia = nullptr;
    profile::UserCardData* cards = nullptr;
    FakeEncyclopedia service;
    di::Container container;
};

TEST_F(RedDotConditionsTest, QuestClaimOfOneMissionOrAll) {
    RedDotCdQuestClaim any(true, "");
    RedDotCdQuestClaim one(false, "M1");
    RedDotCdQuestClaim none(false, "");
    EXPECT_FALSE(any.Evaluate());
    EXPECT_FALSE(one.Evaluate());
    Complete("M2");
    EXPECT_TRUE(any.Evaluate());
    EXPECT_FALSE(one.Evaluate());
    Complete("M1");
    EXPECT_TRUE(one.Evaluate());
    EXPECT_FALSE(none.Evaluate());  // no code name: off whatever is claimable
    missions->Internal_ClaimMission("M1", 10);
    EXPECT_FALSE(one.Evaluate());
}

TEST_F(RedDotConditionsTest, MilestoneClaimComparesTheScoreOfItsResetType) {
    RedDotCdMilestoneClaim dayStep(false, 7);
    RedDotCdMilestoneClaim weekStep(false, 8);
    RedDotCdMilestoneClaim unknown(false, 99);
    RedDotCdMilestoneClaim any(true, 0);
    Complete("M1");
    Complete("M2");
    missions->Internal_ClaimMission("M1", 10);
    missions->Internal_ClaimMission("M2", 30);
    EXPECT_TRUE(dayStep.Evaluate());
    EXPECT_TRUE(weekStep.Evaluate());
    EXPECT_TRUE(any.Evaluate());
    EXPECT_FALSE(unknown.Evaluate());

    missions->Internal_ClaimMilestone(ResetDateType::Day, 1);
    EXPECT_FALSE(dayStep.Evaluate());
    EXPECT_TRUE(weekStep.Evaluate());  // the week list has its own step 1

    // Next day of the same week: today's score is 0, the weekly score still reaches 40.
    SetNow(profile::testing::At(2026, 3, 5, 12));
    EXPECT_EQ(missions->GetDailyScore(), 0);
    EXPECT_FALSE(dayStep.Evaluate());
    EXPECT_TRUE(weekStep.Evaluate());
    missions->Internal_ClaimMilestone(ResetDateType::Week, 1);
    EXPECT_FALSE(weekStep.Evaluate());
}

TEST_F(RedDotConditionsTest, MissionKindsCallBackOnTheRecordUntilUnsubscribed) {
    RedDotCdQuestClaim quest(true, "");
    int calls = 0;
    quest.Subscribe([&] { ++calls; });
    Complete("M1");
    EXPECT_GT(calls, 0);
    const int seen = calls;
    quest.Unsubscribe();
    Complete("M2");
    EXPECT_EQ(calls, seen);
}

TEST_F(RedDotConditionsTest, WithoutRecordsTheKindsAreFalseAndSubscribeToNothing) {
    Complete("M1");
    profile::UserDataCatalog::Bind(nullptr);
    RedDotCdQuestClaim quest(true, "");
    RedDotCdMilestoneClaim milestone(true, 0);
    EXPECT_FALSE(quest.Evaluate());
    EXPECT_FALSE(milestone.Evaluate());
    int calls = 0;
    quest.Subscribe([&] { ++calls; });
    profile::UserDataCatalog::Bind(&records);
    Complete("M2");
    EXPECT_EQ(calls, 0);
}

TEST_F(RedDotConditionsTest, EncyclopediaClaimAsksTheServiceForAnyOrTheListedCodes) {
    RedDotCdEncyclopediaClaim all;
    RedDotCdEncyclopediaClaim listed({"A", "B"});
    int calls = 0;
    all.Subscribe([&] { ++calls; });
    EXPECT_FALSE(all.Evaluate());  // no service registered
    service.claimable = {"B"};
    encyclopedia->Internal_Claim("X");
    EXPECT_EQ(calls, 0);  // and nothing was subscribed
    all.Unsubscribe();

    RegisterEncyclopedia();
    EXPECT_TRUE(all.Evaluate());
    EXPECT_TRUE(listed.Evaluate());
    EXPECT_EQ(service.asked, (std::vector<std::string>{"A", "B"}));
    service.claimable = {"C"};
    EXPECT_TRUE(all.Evaluate());
    EXPECT_FALSE(listed.Evaluate());

    all.Subscribe([&] { ++calls; });
    encyclopedia->Internal_Claim("Y");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace cb::ui::test
