// The leaderboards over a scripted leaderboard client behind the server call gate: the scores
// computed from the records, what is sent (and what is not), and a board read with and without
// the player's own entry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/session/GateRecorders.h"
#include "platform/base/Log.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "services/economy/RankingService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"
#include "tests/services/economy/ServerMailFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using net::api::LeaderboardEntryResponse;
using net::api::LeaderboardListResponse;

// A profile of nullopt stands for an entry sent without one, which differs from a profile with an
// empty or unreadable text.
LeaderboardEntryResponse Entry(int32_t rank, float score, std::optional<std::string> profile, std::string id) {
    LeaderboardEntryResponse entry;
    entry.Rank = rank;
    entry.Score = score;
    entry.PlayerProfile = std::move(profile);
    entry.PlayerId = std::move(id);
    return entry;
}

// The service computes scores from campaign_ and lobbyDungeon_ and sends them through client_,
// whose Sent list shows what went out. The player's name comes from a callback that answers
// "Mika", and online_ is read at the time of the call.
class RankingServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        auto campaign = [&](int32_t id, std::string code, int32_t order) {
            tables::CampaignRow row;
            row.Id = id;
            row.CampaignCodeName = std::move(code);
            row.Order = order;
            rows.Campaign.push_back(row);
        };
        campaign(1, "Main", 1);
        campaign(2, "Hard", 2);
        campaign(3, "Abyss", 3);
        UseTables(std::move(rows));
        service_ = std::make_unique<RankingService>(client_, campaign_, lobbyDungeon_, [this] { return online_; },
                                                    [] { return std::string("Mika"); });
    }
    void TearDown() override {
        // The service is released before the base class takes down the record environment it was
        // built in.
        service_.reset();
        RecordTest::TearDown();
    }
    RankingBoardResponse Board(RankingBoardRequest request) { return pump_.Run(service_->GetBoardAsync(request)); }

    log::LogCapture logs_;
    testsession::FramePump pump_;
    testsession::GateRecorders gate_;
    ScriptedLeaderboardClient client_;
    player::UserCampaignData campaign_;
    player::UserLobbyDungeonData lobbyDungeon_;
    bool online_ = true;
    std::unique_ptr<RankingService> service_;
};

TEST_F(RankingServiceTest, ReportsTheBestPositionAndSkipsWhatHasNoScore) {
    pump_.Run(service_->ReportCampaignAsync());  // no progress: nothing sent
    EXPECT_TRUE(client_.Sent.empty());

    // Main reaches chapter 7, row 9, and Hard chapter 3, row 5. The score is the best position,
    // not a sum: Hard gives 2 * 10000 + 3 * 100 + 5 = 20305, while Main gives 10709 despite its
    // higher chapter.
    campaign_.Internal_UpdateHighestChapter("Main", 7);
    campaign_.Internal_UpdateHighestRow("Main", 7, 9);
    campaign_.Internal_UpdateHighestChapter("Hard", 3);
    campaign_.Internal_UpdateHighestRow("Hard", 3, 5);
    EXPECT_EQ(service_->ComputeCampaignScore(), 20305);  // Abyss has no progress and adds nothing
    pump_.Run(service_->ReportCampaignAsync());
    EXPECT_EQ(client_.Sent, std::vector<std::string>{R"(campaign 20305 {"n":"Mika"})"});

    for (int i = 0; i < 12; ++i) lobbyDungeon_.Internal_AdvanceFloor("DG_Forge");
    // The expected score is read from the record, so the test does not depend on how twelve
    // advances add up. At least 1 is required, since a dungeon without a score is not sent.
    const int32_t floor = lobbyDungeon_.GetClearedFloor("DG_Forge");
    ASSERT_GE(floor, 1);
    pump_.Run(service_->ReportLobbyDungeonAsync("DG_Forge"));
    // An empty code and a dungeon without progress are both skipped, so the count stays at two
    // lines.
    pump_.Run(service_->ReportLobbyDungeonAsync(""));
    pump_.Run(service_->ReportLobbyDungeonAsync("DG_Never"));
    ASSERT_EQ(client_.Sent.size(), 2u);
    EXPECT_EQ(client_.Sent[1], "dungeon_DG_Forge " + std::to_string(floor) + R"( {"n":"Mika"})");

    // The campaign score is still 20305, so only the missing connection keeps this report from
    // being sent.
    online_ = false;
    pump_.Run(service_->ReportCampaignAsync());
    EXPECT_EQ(client_.Sent.size(), 2u);
}

TEST_F(RankingServiceTest, FailedReportIsOnlyLogged) {
    // Chapter 1 without a row gives 1 * 10000 + 1 * 100 + 0 = 10100, the score in the expected log
    // line.
    campaign_.Internal_UpdateHighestChapter("Main", 1);
    // Status 500 counts as an unknown outcome even with a signed body. The empty error type leaves
    // nothing after the slash in the log line.
    client_.SetAnswers = {Refused(500, "")};
    pump_.Run(service_->ReportCampaignAsync());
    EXPECT_EQ(logs_.Count(log::Level::Warning, "[Ranking] 'campaign' 점수 10100 전송 실패 (Unknown/) — 다음 클리어 때 재전송됨"),
              1);
}

TEST_F(RankingServiceTest, BoardWithTheOwnEntryOrWithoutIt) {
    LeaderboardListResponse list;
    // Only the first entry has a usable name. An empty name, a profile that is not JSON and a
    // missing profile each fall back to the player id.
    list.Items = std::vector{Entry(1, 30, R"({"n":"Ana"})", "p1"), Entry(2, 20, R"({"n":""})", "p2"),
                             Entry(3, 10, "not json", "p3"), Entry(4, 5, std::nullopt, "p4")};
    client_.List.Answers = {Ok(list)};
    // The own entry comes from its own request and is not looked up in the list: p2 has an empty
    // name there, but MyEntry is called Mika.
    client_.Own.Answers = {Ok(Entry(2, 20, R"({"n":"Mika"})", "p2"))};
    // An empty dungeon code selects the campaign board, and a limit of 0 becomes 100.
    auto board = Board({"", 0});
    ASSERT_TRUE(board.Success);
    EXPECT_EQ(client_.LastBoard, "campaign");
    EXPECT_EQ(client_.LastLimit, 100);
    ASSERT_EQ(board.Entries->size(), 4u);
    std::vector<std::string> names;
    for (const auto& entry : *board.Entries) names.push_back(entry.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "p2", "p3", "p4"}));
    ASSERT_TRUE(board.MyEntry);
    EXPECT_EQ(board.MyEntry->Name, "Mika");
    EXPECT_EQ(board.MyEntry->Rank, 2);

    // Having no rank is not a failure of the board. The list script repeats its last answer, so
    // the same four entries are there again.
    client_.Own.Answers = {Refused<LeaderboardEntryResponse>(404, "NOT_RANKED")};
    board = Board({"DG_Forge", 20});
    ASSERT_TRUE(board.Success);
    EXPECT_EQ(client_.LastBoard, "dungeon_DG_Forge");
    EXPECT_EQ(client_.LastLimit, 20);
    EXPECT_FALSE(board.MyEntry);
    EXPECT_EQ(board.Entries->size(), 4u);
}

TEST_F(RankingServiceTest, BoardFailuresCarryTheirCodeAndText) {
    client_.Own.Answers = {ServerError<LeaderboardEntryResponse>()};
    struct Case {
        net::ApiResultOf<LeaderboardListResponse> Answer;
        std::string Code;
        std::string Message;
    };
    // An unsigned 500 leaves the outcome unknown and asks the player to check the network. A
    // signed refusal gives its error type as the code, or "DefinitiveReject" when the type is
    // empty, both with the same text.
    const std::vector<Case> cases = {
        {ServerError<LeaderboardListResponse>(), "Unknown", "Code.Common.NetworkCheck"},
        {Refused<LeaderboardListResponse>(409, "RANK_CLOSED"), "RANK_CLOSED", "Code.Common.RankingLoadFailed"},
        {Refused<LeaderboardListResponse>(409, ""), "DefinitiveReject", "Code.Common.RankingLoadFailed"},
    };
    for (const auto& c : cases) {
        client_.List.Answers = {c.Answer};
        ExpectError(Board({}), c.Code, c.Message, c.Code);
    }
    // The list script still holds the last refusal, so the different code and text show that being
    // offline is told apart from an answer of the server.
    online_ = false;
    ExpectError(Board({}), "OFFLINE", "Code.Common.NetworkRequired", "offline");
}

}  // namespace
}  // namespace cb::services
