// The records' defaults: what a new request asks for, what a failed response carries, and the
// enumerations' names.

#include <gtest/gtest.h>

#include "services/contracts/EconomyRecords.h"
#include "services/contracts/MissionRecords.h"
#include "services/contracts/RunRecords.h"

namespace cb::services {
namespace {

// Checks the values that default-constructed requests and responses start with, how Failed, Fail
// and Succeed set a response's outcome, and the text and numbers behind error codes and
// enumerations. Each test builds its own records in place, so no fixture, table or service takes
// part and the tests can run in any order.
TEST(ServiceRecordsTest, NewRequestsAskForOneUnitAndAHundredEntries) {
    EXPECT_EQ(UpgradeTrainingRequest{}.Count, 1);
    EXPECT_EQ(RedeemPickupSelectRequest{}.Count, 1);
    EXPECT_EQ(TutorialGrantUltimateCardRequest{}.Count, 1);
    EXPECT_EQ(RankingBoardRequest{}.Limit, 100);
    const RankingBoardResponse board;
    // The entry list is present but empty, while MyEntry is absent, so an empty board and a
    // missing own rank stay two separate answers.
    ASSERT_TRUE(board.Entries.has_value());
    EXPECT_TRUE(board.Entries->empty());
    EXPECT_FALSE(board.MyEntry.has_value());
}

TEST(ServiceRecordsTest, AFailedResponseCarriesTheErrorAndZeroValues) {
    const auto failed = Failed<SweepExecuteResponse>(ServiceError::INSUFFICIENT_CURRENCY, "티켓 부족");
    EXPECT_FALSE(failed.Success);
    ASSERT_TRUE(failed.Error);
    EXPECT_EQ(failed.Error->Code, "INSUFFICIENT_CURRENCY");
    EXPECT_EQ(failed.Error->Message, "티켓 부족");
    EXPECT_EQ(failed.UsedFreeTickets, 0);
    EXPECT_FALSE(failed.Rewards.has_value());

    // One object fails and then succeeds. Succeed has to drop the stored error as well as set the
    // flag, or a reused response would report success with NOT_FOUND still attached.
    LobbyDungeonClearFloorResponse ok;
    ok.Fail(ServiceError::NOT_FOUND, "x");
    ok.Succeed();
    EXPECT_TRUE(ok.Success);
    EXPECT_FALSE(ok.Error.has_value());
}

TEST(ServiceRecordsTest, ErrorCodesEqualTheirNames) {
    EXPECT_EQ(ServiceError::GRANT_FAILED, "GRANT_FAILED");
    EXPECT_EQ(ServiceError::NEEDS_PROMOTION, "NEEDS_PROMOTION");
    EXPECT_EQ(ServiceError::INVALID_SESSION, "INVALID_SESSION");
}

TEST(ServiceRecordsTest, EnumerationsKeepTheirValuesAndNames) {
    EXPECT_EQ(static_cast<int>(Navigation::GrowthBuddy), 11);
    EXPECT_EQ(core::EnumName(Navigation::StaminaShop), "StaminaShop");
    EXPECT_EQ(core::EnumFromName<Navigation>("GachaEquip"), Navigation::GachaEquip);
    EXPECT_EQ(core::EnumFromName<DrawType>("Ad"), DrawType::Ad);
    EXPECT_EQ(core::EnumName(EncyclopediaMilestoneState::Claimed), "Claimed");
    EXPECT_EQ(core::EnumFromName<TrainingStatType>("Hp"), TrainingStatType::Hp);
    // A name outside the enumeration gives an empty result instead of falling back to some member.
    EXPECT_FALSE(core::EnumFromName<TrainingStatType>("Def"));
}

}  // namespace
}  // namespace cb::services
