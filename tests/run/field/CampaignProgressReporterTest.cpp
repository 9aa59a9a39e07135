// The rows a campaign run reaches, reported to the progress service, and what a visit does to the
// walker's pending chapter intro.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/dungeon/MapNode.h"
#include "player/user/UserDungeonProgressData.h"
#include "run/field/CampaignProgressReporter.h"
#include "run/field/GameProceduralMapHandler.h"
#include "services/contracts/RunServices.h"
#include "services/locator/GameServices.h"

namespace cb::run {
namespace {

// Runs a CampaignProgressReporter against a recording service bound at the global progress point,
// and a map walker against a recording reporter. The reporter gets the run's record through a
// source function and sends a request only when the row, the run's kind, its campaign code and the
// bound service all allow it. The walker test puts its own recorder in the reporter's place, so it
// needs no binding and sees plain row numbers.
class RecordingProgress final : public services::IProgressService {
public:
    platform::async::Task<services::ClaimChapterRewardsResponse> ClaimChapterRewards(services::ClaimChapterRewardsRequest) override {
        return platform::async::Task<services::ClaimChapterRewardsResponse>::FromResult({});
    }
    platform::async::Task<services::RecordHighestRowResponse> RecordHighestRow(services::RecordHighestRowRequest request) override {
        // Requests are kept in order of arrival, and the answer is an already completed default
        // response, so no test has to wait for the service.
        sent.push_back(std::move(request));
        return platform::async::Task<services::RecordHighestRowResponse>::FromResult({});
    }
    std::vector<services::RecordHighestRowRequest> sent;
};

player::UserDungeonProgress CampaignProgress(std::string code, int32_t chapter) {
    player::UserDungeonProgress p;
    p.GraphCodes = {"Chapter_01", "Chapter_02"};
    p.GraphIndex = chapter;
    p.SourceKind = player::RunSourceKind::Campaign;
    p.SourceCode = std::move(code);
    return p;
}

class CampaignProgressReporterTest : public ::testing::Test {
protected:
    // The point is global and is given the address of a fixture member, so TearDown has to unbind
    // it before that member is destroyed; a later test would otherwise reach a dead service.
    void SetUp() override { services::GameServices::ProgressPoint::Bind(&service); }
    void TearDown() override { services::GameServices::ProgressPoint::Reset(); }
    RecordingProgress service;
};

TEST_F(CampaignProgressReporterTest, ACampaignRowIsSentWithItsCampaignAndChapterWhateverItsHeight) {
    const player::UserDungeonProgress progress = CampaignProgress("Campaign_01", 1);
    CampaignProgressReporter reporter([&progress] { return &progress; });
    reporter.ReportRow(4);
    // Row 0 is reported like the rows above it; the refusals start at -1.
    reporter.ReportRow(0);
    reporter.ReportRow(2);  // lower than a row sent before: whether it counts is the service's call
    ASSERT_EQ(service.sent.size(), 3u);
    EXPECT_EQ(service.sent[0].CampaignCode, "Campaign_01");
    EXPECT_EQ(service.sent[0].ChapterIndex, 1);
    EXPECT_EQ(service.sent[0].Row, 4);
    EXPECT_EQ(service.sent[1].Row, 0);
    EXPECT_EQ(service.sent[2].Row, 2);
}

TEST_F(CampaignProgressReporterTest, NothingIsSentForANegativeRowOutsideACampaignOrWithoutARecordOrService) {
    const player::UserDungeonProgress campaign = CampaignProgress("Campaign_01", 0);
    player::UserDungeonProgress lobby = CampaignProgress("Lobby_01", 0);
    // The source code stays filled in, so the run's kind alone has to stop this report.
    lobby.SourceKind = player::RunSourceKind::Lobby;
    const player::UserDungeonProgress noCode = CampaignProgress("", 0);
    struct Case {
        const char* Name;
        const player::UserDungeonProgress* Progress;
        int32_t Row;
    };
    for (const Case& c : {Case{"a negative row", &campaign, -1}, Case{"a lobby dungeon run", &lobby, 3},
                          Case{"an empty campaign code", &noCode, 3}, Case{"no record", nullptr, 3}}) {
        SCOPED_TRACE(c.Name);
        CampaignProgressReporter reporter([p = c.Progress] { return p; });
        reporter.ReportRow(c.Row);
        EXPECT_TRUE(service.sent.empty());
    }
    // With an empty source function there is nothing to ask for a record, and the report must
    // simply be dropped.
    CampaignProgressReporter noSource({});
    noSource.ReportRow(3);
    // The point stays bound until here, so each case above is stopped by its own condition and not
    // by a missing service. TearDown resets it once more, so a second reset has to be harmless.
    services::GameServices::ProgressPoint::Reset();
    CampaignProgressReporter withoutService([&campaign] { return &campaign; });
    withoutService.ReportRow(3);
    EXPECT_TRUE(service.sent.empty());
}

class RowRecorder final : public ICampaignProgressReporter {
public:
    void ReportRow(int32_t row) override { rows.push_back(row); }
    std::vector<int32_t> rows;
};

// Start nodes keep a pending intro; the first other room ends it. Every visit reports its row.
TEST(MapWalkerVisit, StartNodesKeepThePendingIntroAndEveryVisitReportsItsRow) {
    GameProceduralMapHandler walker;
    RowRecorder recorder;
    walker.SetProgressReporter(&recorder);
    walker.SetMapIntroPending(true);
    domain::MapNode start(0, 1, 0);
    start.SetRoomType(domain::MapRoomType::Start);
    domain::MapNode room(1, 0, 1);
    room.SetRoomType(domain::MapRoomType::Monster);
    // The middle arguments of the two nodes run 1, 0 while the expected rows run 0, 1, so a report
    // that took that value would fail.
    walker.NoteVisit(start);
    EXPECT_TRUE(walker.MapIntroPending());
    walker.NoteVisit(room);
    EXPECT_FALSE(walker.MapIntroPending());
    EXPECT_EQ(recorder.rows, (std::vector<int32_t>{0, 1}));
    // The room's visit has cleared the flag, so it is set again. Consuming reads and clears in one
    // step: true the first time, false the second.
    walker.SetMapIntroPending(true);
    EXPECT_TRUE(walker.ConsumeMapIntro());
    EXPECT_FALSE(walker.ConsumeMapIntro());
}

}  // namespace
}  // namespace cb::run
