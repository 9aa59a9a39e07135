// Campaign progress: chests opened in order while their requirement is met, stopping at the
// first refused grant, one claim at a time per campaign, the all-claimed alarm, and the
// highest row per chapter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dungeon/CampaignRewardEntry.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "services/run/ProgressService.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/services/RunTablesFixture.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::ExpectError;

// Checks how the progress service opens the chests of a campaign and keeps the highest row of a
// chapter. A claim reads progress from `campaign`, grants through `held` and `ledger`, and marks
// what was granted in `rewards`; the tests compare all of these with the answer and the number of
// saves. Progress is written straight into the records, either up to the second chest or as a
// completed campaign. Indexes reduces an answer to its chest positions, and an absent list counts
// as empty, so a refused claim can be compared too.
std::vector<int32_t> Indexes(const ClaimChapterRewardsResponse& response) {
    std::vector<int32_t> out;
    if (response.Claimed) {
        for (const auto& milestone : *response.Claimed) out.push_back(milestone.Index);
    }
    return out;
}

class ProgressServiceTest : public testing::RunTablesTest {
protected:
    void SetUp() override {
        RunTablesTest::SetUp();
        // Comes after the base SetUp, which creates the helper behind Rewards().
        service.emplace(host, rewards, campaign, held, Rewards(), alram);
    }
    // Chests 0 (chapter 0) and 1 (chapter 1, floor 2) met; chest 2 is the boss of chapter 1.
    void ReachChapterOneRowTwo() {
        campaign.Internal_UpdateHighestChapter("C1", 1);
        campaign.Internal_UpdateHighestRow("C1", 1, 2);
    }
    // Reads the stored marks, which is a separate check from the indexes in the answer: both have
    // to name the same chests.
    std::vector<bool> ClaimedPositions() {
        return {rewards.IsClaimed("C1", 0), rewards.IsClaimed("C1", 1), rewards.IsClaimed("C1", 2)};
    }

    testing::CountingHost host;
    testing::RecordingAlram alram;
    player::UserCampaignRewardData rewards;
    player::UserCampaignData campaign;
    player::UserCurrencyData currency;
    testing::RecordLedger ledger{currency};
    testing::HeldLedger held{ledger};
    // Last member, so it is destroyed before the records and ledgers it was built with.
    std::optional<ProgressService> service;
};

TEST_F(ProgressServiceTest, MetChestsOpenInOrderAndTheLastRecordsTheAlarm) {
    // C2 exists but has no milestone rewards, and that alone gives NOT_FOUND. The later count of
    // one save shows that this request saved nothing.
    ExpectError(Await(service->ClaimChapterRewards({"C2"})), "NOT_FOUND", "캠페인 보상 없음: C2", "no chests");
    ReachChapterOneRowTwo();
    const auto first = Await(service->ClaimChapterRewards({"C1"}));
    ASSERT_TRUE(first.Success);
    EXPECT_EQ(Indexes(first), (std::vector<int32_t>{0, 1}));
    ASSERT_TRUE(first.Rewards);
    EXPECT_EQ(first.Rewards->size(), 2u);
    // One ledger call per chest, in order. The last number of the detail counts chests from one,
    // while the indexes in the answer count from zero.
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Apply Gem 1 reward_chapter_chest 1;1",
                                                      "Apply Gem 2 reward_chapter_chest 1;2"}));
    EXPECT_EQ(ClaimedPositions(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(alram.Records.empty());
    // Two chests were opened but the claim saves once, at the level of the request.
    EXPECT_EQ(host.Saves, 1);

    // Completing the campaign meets the boss chest. The two chests already marked are passed over,
    // so only index 2 is granted.
    campaign.Internal_Complete("C1");
    const auto last = Await(service->ClaimChapterRewards({"C1"}));
    EXPECT_EQ(Indexes(last), (std::vector<int32_t>{2}));
    EXPECT_EQ(alram.Records, (std::vector<std::string>{"CampaignRewardsClaimed C1 0"}));
    EXPECT_EQ(host.Saves, 2);

    const auto again = Await(service->ClaimChapterRewards({"C1"}));
    ASSERT_TRUE(again.Success);
    // With nothing left to open, the claim still succeeds and both lists are present but empty. It
    // neither saves nor records the alarm a second time.
    ASSERT_TRUE(again.Claimed && again.Rewards);
    EXPECT_TRUE(again.Claimed->empty());
    EXPECT_TRUE(again.Rewards->empty());
    EXPECT_EQ(alram.Records.size(), 1u);
    EXPECT_EQ(host.Saves, 2);
}

TEST_F(ProgressServiceTest, ARefusedGrantStopsTheClaimAndKeepsWhatCameBefore) {
    campaign.Internal_Complete("C1");
    // Counted from zero, so the first chest is granted and the second refused.
    ledger.RefuseCall = 1;
    const auto partial = Await(service->ClaimChapterRewards({"C1"}));
    // A partial claim is a success: the chest that was granted must be marked and saved, or it
    // could be granted again.
    ASSERT_TRUE(partial.Success);
    EXPECT_EQ(Indexes(partial), (std::vector<int32_t>{0}));
    EXPECT_EQ(ledger.Calls.size(), 2u);  // the third chest was not tried
    EXPECT_EQ(ClaimedPositions(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(host.Saves, 1);

    // The next claim starts at the second chest and is refused at once. Nothing was opened, so the
    // save count does not move.
    ledger.Refuse = true;
    const auto none = Await(service->ClaimChapterRewards({"C1"}));
    EXPECT_TRUE(none.Success);
    EXPECT_TRUE(none.Claimed->empty());
    EXPECT_EQ(host.Saves, 1);
}

TEST_F(ProgressServiceTest, OneClaimAtATimePerCampaign) {
    campaign.Internal_Complete("C1");
    // The first claim now waits inside its first grant, before any chest is marked. A second claim
    // let in here would find the same chests unopened.
    held.Hold = true;
    auto first = service->ClaimChapterRewards({"C1"});
    ASSERT_FALSE(first.IsCompleted());
    ExpectError(Await(service->ClaimChapterRewards({"C1"})), "INVALID_REQUEST", "수령 처리 중", "second");
    // Hold stays set, but the gate remains open once released, so the grants for chests 1 and 2
    // pass without another Release.
    held.Release();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(Indexes(first.Result()), (std::vector<int32_t>{0, 1, 2}));
    // Each chest was granted once.
    EXPECT_EQ(ledger.Calls.size(), 3u);
    EXPECT_TRUE(Await(service->ClaimChapterRewards({"C1"})).Success);  // the key was left
}

TEST_F(ProgressServiceTest, HighestRowIsCheckedAndNeverLowered) {
    struct Case {
        const char* Code;
        int32_t Chapter, Row;
        const char* Message;
    } cases[] = {
        {"", 0, 1, "CampaignCode 누락"},
        {"C1", -1, 1, "잘못된 값: ChapterIndex=-1, Row=1"},
        {"C1", 0, -2, "잘못된 값: ChapterIndex=0, Row=-2"},
    };
    for (const auto& c : cases) {
        // The message also serves as the case label, so a failure names the input that caused it.
        ExpectError(Await(service->RecordHighestRow({c.Code, c.Chapter, c.Row})), "INVALID_REQUEST", c.Message, c.Message);
    }
    EXPECT_EQ(host.Saves, 0);
    // Row 0 is the lowest accepted value and already creates the record for the chapter.
    EXPECT_TRUE(Await(service->RecordHighestRow({"C1", 1, 0})).Success);
    EXPECT_EQ(campaign.Records().size(), 1u);
    EXPECT_TRUE(Await(service->RecordHighestRow({"C1", 1, 5})).Success);
    // A lower row is answered with success and leaves the 5 in place. It still saves, which makes
    // three saves for three accepted requests.
    EXPECT_TRUE(Await(service->RecordHighestRow({"C1", 1, 3})).Success);
    EXPECT_EQ(campaign.GetHighestRow("C1", 1), 5);
    EXPECT_EQ(host.Saves, 3);
}

}  // namespace
}  // namespace cb::services
