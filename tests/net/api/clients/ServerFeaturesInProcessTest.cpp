// The inventory, mailbox, coupon, leaderboard, notice and level clients against the local
// backend's own rules, in process on the virtual clock: the requests go through the whole
// client chain (request ids, encryption and signing, the envelope) to the backend core.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OperationRows.h"
#include "fixtures/net/BackendCoreHost.h"
#include "fixtures/net/NetFixture.h"
#include "net/api/records/NetJsonSettings.h"
#include "net/api/records/RecordJson.h"

namespace cb::net::api {
namespace {

using nlohmann::json;

// Drives the feature clients against an in-process backend and checks the resulting balances,
// status codes and error texts. The fixture seeds two items, starts the manager, signs in as a
// guest and builds the clients from the started manager's config, so a test body begins with a
// live session, 500 Coin and 100 Dia. Client requests go through Run, while Control posts straight
// to the host to plant mail, coupons and notices or to move the clock. gtest builds a new fixture,
// and with it a new host, for each test, so balances start over.
constexpr int32_t Coin = 1;
constexpr int32_t Dia = 2;

class ServerFeaturesInProcessTest : public ::testing::Test {
protected:
    // The handler looks up host and fixture.clock only when a request comes in, by which time both
    // members exist. It must not be called while fixture is still being built.
    ServerFeaturesInProcessTest()
        : fixture([this](const platform::io::InProcessRequest& request) { return host.Handle(request, fixture.clock); }) {
        // The third value is the player's starting count: a later grant of 30 Coin reads 530.
        host.content.Items[Coin] = backend::ServerItemInfo{Coin, "Coin", 500, false};
        host.content.Items[Dia] = backend::ServerItemInfo{Dia, "Dia", 100, false};
    }
    void SetUp() override {
        NetJsonLenientRequired::Install();
        NetClientConfig config = fixture.Config();
        // The client takes its labels from the host's content so that both sides work from the
        // same set, and it does so before Startup receives the config.
        config.KeyLabels = host.content.Labels;
        manager.Startup(config);
        clients = std::make_unique<testapi::Clients>(*manager.InternalConfig());
        const auto signIn = fixture.Send(manager, "POST", "api/auth/authenticate",
                                         R"({"authPlatformList":[{"authId":"device-7","platform":"guest"}]})");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // session. TearDown still runs.
        ASSERT_TRUE(signIn.IsSuccess()) << signIn.ErrorMessage();
        playerId = manager.Session()->PlayerId();
    }
    void TearDown() override {
        // The clients were built on the manager's config, so they go before it shuts down.
        clients.reset();
        manager.Shutdown();
    }
    template <class T>
    T Run(platform::async::Task<T> task) {
        return fixture.RunTask(std::move(task));
    }
    // Bypasses the client chain and returns the "data" member of the answer. The status check is
    // an EXPECT because gtest's ASSERT macros need a function that returns void.
    json Control(const std::string& path, const json& body) {
        const auto answer = host.Control("POST", path, body.dump());
        EXPECT_EQ(answer.Status, 200) << answer.BodyText();
        return json::parse(answer.BodyText())["data"];
    }
    // An empty list leaves its member unset instead of sending an empty array, so a pure spend
    // carries no rewards and a refund no consumes. The request is a local passed by pointer; that
    // works because Run finishes the task before this returns.
    ApiResultOf<InventoryEventResponse> Diff(const std::string& requestId, std::vector<RewardItemDto> rewards,
                                             std::vector<ConsumeItemDto> consumes = {}) {
        InventoryDiffRequest diff;
        diff.SetRequestId(requestId);
        if (!rewards.empty()) diff.Rewards = std::move(rewards);
        if (!consumes.empty()) diff.Consumes = std::move(consumes);
        return Run(clients->Inventory.DiffAsync(&diff));
    }
    // Asks the server for the count instead of trusting a diff's answer, which is how the tests
    // tell an applied change from a replayed one. An item missing from the page counts as 0.
    int64_t Balance(int32_t itemId) {
        InventoryListRequest list;
        list.ItemIds = std::vector<int32_t>{itemId};
        list.Limit = 100;
        const auto page = Run(clients->Inventory.ListAsync(&list));
        EXPECT_TRUE(page.IsSuccess()) << page.ErrorMessage();
        for (const auto& entry : *page.Value->Items) {
            if (entry.ItemId == itemId) return entry.Count;
        }
        return 0;
    }

    // The host is declared first and so destroyed last, after the fixture whose handler calls into
    // it.
    testnet::BackendCoreHost host;
    testnet::NetFixture fixture;
    testnet::TestManager manager;
    std::unique_ptr<testapi::Clients> clients;
    std::string playerId;
};

// The count is 32-bit, so one line grants at most 2'147'483'647; a larger balance takes several
// diffs.
RewardItemDto Reward(int32_t itemId, int32_t count) { return RewardItemDto{std::nullopt, itemId, count, {}}; }
ConsumeItemDto Consume(int32_t itemId, int32_t count) { return ConsumeItemDto{std::nullopt, itemId, count, {}}; }

TEST_F(ServerFeaturesInProcessTest, ADiffAppliesOncePerRequestIdAndItsAfterCountsRead) {
    // 500 + 30 gives 530 Coin and 100 - 10 gives 90 Dia, with both changes in one diff.
    const auto first = Diff("a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6", {Reward(Coin, 30)}, {Consume(Dia, 10)});
    ASSERT_TRUE(first.IsSuccess()) << first.ErrorMessage();
    ASSERT_EQ(first.Value->Rewards->size(), 1u);
    EXPECT_EQ(first.Value->Rewards->front().AfterCount, 530);
    EXPECT_EQ(first.Value->Consumes->front().AfterCount, 90);
    // Same id and same lines: the call succeeds but changes nothing. Applied twice, the balances
    // would read 560 and 80.
    const auto again = Diff("a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6", {Reward(Coin, 30)}, {Consume(Dia, 10)});
    ASSERT_TRUE(again.IsSuccess()) << again.ErrorMessage();
    EXPECT_EQ(Balance(Coin), 530);
    EXPECT_EQ(Balance(Dia), 90);

    // Counts past 32 bits travel as 64-bit after-counts.
    for (const char* id : {"big-1", "big-2", "big-3"}) ASSERT_TRUE(Diff(id, {Reward(Coin, 2'147'483'647)}).IsSuccess());
    // The sum is 6'442'451'471. The LL suffix makes the multiplication 64-bit; in plain int it
    // would overflow.
    EXPECT_EQ(Balance(Coin), 530 + 3LL * 2'147'483'647);

    // Only 90 Dia are left, so spending 1000 is refused. The message text lists several causes of
    // a 400, and ErrorInfo's type tells which one applied.
    const auto shortOf = Diff("short-1", {}, {Consume(Dia, 1000)});
    EXPECT_EQ(shortOf.StatusCode, 400);
    EXPECT_EQ(shortOf.ErrorMessage(),
              "아이템 수량 부족 (errorType: 1305) / metadata가 유효한 JSON 문자열이 아닌 경우 (errorType: 1306) / 동일 "
              "inventoryId의 item identity 불일치 (errorType: 1307)");
    ASSERT_NE(shortOf.ErrorInfo, nullptr);
    EXPECT_EQ(shortOf.ErrorInfo->ErrorType, "ITEM_NOT_ENOUGH");
}

TEST_F(ServerFeaturesInProcessTest, ARefundCancelsItsDiffAndALateDiffIsRefused) {
    ASSERT_TRUE(Diff("spend-1", {}, {Consume(Dia, 40)}).IsSuccess());
    EXPECT_EQ(Balance(Dia), 60);
    // A refund is tied to its diff by the id, "spend-1" plus "-refund". Its reward line puts back
    // the 40 that were spent.
    ASSERT_TRUE(Diff("spend-1-refund", {Reward(Dia, 40)}).IsSuccess());
    EXPECT_EQ(Balance(Dia), 100);
    // A refund whose diff never arrived leaves a tombstone: the late diff is refused.
    ASSERT_TRUE(Diff("lost-1-refund", {Reward(Dia, 5)}).IsSuccess());
    const auto late = Diff("lost-1", {}, {Consume(Dia, 5)});
    EXPECT_EQ(late.StatusCode, 409);
    EXPECT_EQ(late.ErrorMessage(), "The HTTP status code of the response was not expected (409).");
    // Still 100: the refund without a diff credited nothing, or this would read 105, and the
    // refused diff took nothing.
    EXPECT_EQ(Balance(Dia), 100);
}

TEST_F(ServerFeaturesInProcessTest, ListingPagesComeFullThenShort) {
    // Defines 199 ids, 100 to 298, with a starting count of 0.
    for (int32_t id = 100; id < 299; ++id) host.content.Items[id] = backend::ServerItemInfo{id, "I" + std::to_string(id), 0, false};
    std::vector<RewardItemDto> lines;
    // Grants only 100 to 296. Ids 297 and 298 stay at zero and must not be listed; if they were,
    // the pages would hold 100, 100 and 1.
    for (int32_t id = 100; id < 297; ++id) lines.push_back(Reward(id, 1));
    ASSERT_TRUE(Diff("fill-1", lines).IsSuccess());
    // Coin, Dia and 197 more: 199 entries, pages of 100 and 99.
    std::vector<std::size_t> sizes;
    // Pages count from 0. The third lies past the end and is expected to succeed with an empty
    // list, not to fail.
    for (int32_t page = 0; page < 3; ++page) {
        InventoryListRequest list;
        list.Page = page;
        list.Limit = 100;
        const auto result = Run(clients->Inventory.ListAsync(&list));
        ASSERT_TRUE(result.IsSuccess()) << result.ErrorMessage();
        sizes.push_back(result.Value->Items->size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 99, 0}));
}

TEST_F(ServerFeaturesInProcessTest, SeededMailListsReadsAndClaimsOnceAndExpiredMailIsRefused) {
    // Mail, coupon and notice times are in seconds, while the core's clock gives milliseconds.
    const int64_t now = host.core->NowMilliseconds() / 1000;
    const int64_t gift = Control("/_test/mail", {{"playerId", playerId}, {"title", "t"}, {"rewards", {{{"itemId", Coin}, {"count", 7}}}}})["postId"];
    // Expires 60 seconds from now, so it is still listed below and is refused only once the clock
    // has moved.
    const int64_t old = Control("/_test/mail", {{"playerId", playerId}, {"rewards", {{{"itemId", Dia}, {"count", 1}}}}, {"expiresAt", now + 60}})["postId"];
    const int64_t more = Control("/_test/mail", {{"playerId", playerId}, {"rewards", {{{"itemId", Dia}, {"count", 3}}}}})["postId"];

    PostListRequest list;
    list.Limit = 100;
    const auto listed = Run(clients->Post.ListAsync(&list));
    ASSERT_TRUE(listed.IsSuccess()) << listed.ErrorMessage();
    ASSERT_EQ(listed.Value->Items->size(), 3u);
    EXPECT_EQ(listed.Value->Items->front().PostStatus, PostStatus::_0);

    PostActionRequest read;
    read.PostId = gift;
    EXPECT_TRUE(Run(clients->Post.ReadAsync(&read)).IsSuccess());
    PostActionRequest claim;
    claim.PostId = gift;
    const auto claimed = Run(clients->Post.RewardAsync(&claim));
    ASSERT_TRUE(claimed.IsSuccess()) << claimed.ErrorMessage();
    // 500 + 7 from the gift mail.
    EXPECT_EQ(claimed.Value->InventoryEvent->Rewards->front().AfterCount, 507);
    // A separate request object, so this is a second claim and not a repeat of the first body. The
    // mail's own claimed state is what refuses it.
    PostActionRequest twice;
    twice.PostId = gift;
    const auto again = Run(clients->Post.RewardAsync(&twice));
    EXPECT_EQ(again.StatusCode, 409);
    EXPECT_EQ(again.ErrorMessage(), "errorType: POST_ALREADY_REWARDED (Post reward already claimed.)");

    // Server time moves past the second mail's expiry.
    Control("/_test/clock", {{"offsetMs", 120'000}});
    PostActionRequest expired;
    expired.PostId = old;
    const auto late = Run(clients->Post.ReadAsync(&expired));
    EXPECT_EQ(late.StatusCode, 400);
    EXPECT_EQ(late.ErrorMessage(), "errorType: POST_EXPIRED (Post is expired.)");

    // Of the three mails, one is already claimed and one has expired, so only the last is paid
    // out. That makes 100 + 3 = 103 Dia; 104 would mean the expired mail had paid as well.
    PostRewardAllRequest all;
    const auto everything = Run(clients->Post.RewardAllAsync(&all));
    ASSERT_TRUE(everything.IsSuccess()) << everything.ErrorMessage();
    EXPECT_EQ(*everything.Value->Claimed, (std::vector<int64_t>{more}));
    EXPECT_EQ(Balance(Dia), 103);
    const auto status = Run(clients->Post.StatusAsync());
    EXPECT_TRUE(status.IsSuccess()) << status.ErrorMessage();
}

TEST_F(ServerFeaturesInProcessTest, EveryCouponErrorTypeComesWithItsDocumentedText) {
    const int64_t now = host.core->NowMilliseconds() / 1000;
    // json::array is spelled out so that the rewards are a list holding one object, whatever
    // nlohmann would deduce from the nested braces.
    const json coin = json::array({{{"itemId", Coin}, {"count", 100}}});
    Control("/_test/coupon", {{"code", "GOOD"}, {"rewards", coin}});
    Control("/_test/coupon", {{"code", "OFF"}, {"rewards", coin}, {"active", false}});
    Control("/_test/coupon", {{"code", "SOON"}, {"rewards", coin}, {"startAt", now + 3600}});
    Control("/_test/coupon", {{"code", "GONE"}, {"rewards", coin}, {"endAt", now - 1}});
    // Item 999 is not among those the fixture defines, so the coupon is stored but fails with a
    // 500 when it is redeemed.
    Control("/_test/coupon", {{"code", "BROKEN"}, {"rewards", json::array({{{"itemId", 999}, {"count", 1}}})}});
    // The three 400 rows share this one text, so only ErrorType tells an inactive, an early and an
    // expired coupon apart.
    const std::string notActive =
        "errorType: COUPON_NOT_ACTIVE (Coupon is not active.), COUPON_NOT_AVAILABLE (Coupon is not available yet.), "
        "COUPON_EXPIRED (Coupon is expired.), COUPON_DELETED (Coupon is deleted.)";
    // Rows run in order against one player: the second GOOD row is refused only because the first
    // has redeemed the code.
    const struct {
        const char* Code;
        int32_t Status;
        std::string ErrorType;
        std::string Text;
    } cases[] = {
        {"GOOD", 200, "", ""},
        {"GOOD", 409, "COUPON_ALREADY_USED", "errorType: COUPON_ALREADY_USED (Coupon already used.)"},
        {"NOPE", 404, "COUPON_NOT_FOUND", "errorType: COUPON_NOT_FOUND (Coupon not found.)"},
        {"OFF", 400, "COUPON_NOT_ACTIVE", notActive},
        {"SOON", 400, "COUPON_NOT_AVAILABLE", notActive},
        {"GONE", 400, "COUPON_EXPIRED", notActive},
        {"BROKEN", 500, "COUPON_REWARDS_MALFORMED", "errorType: COUPON_REWARDS_MALFORMED (Coupon rewards data is malformed.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " " + std::to_string(c.Status));
        CouponRewardRequest request;
        request.Code = c.Code;
        const auto result = Run(clients->Coupon.RewardAsync(&request));
        EXPECT_EQ(result.StatusCode, c.Status);
        EXPECT_EQ(result.IsSuccess(), c.Status == 200) << result.ErrorMessage();
        if (c.Status != 200) {
            EXPECT_EQ(result.ErrorMessage(), c.Text);
            ASSERT_NE(result.ErrorInfo, nullptr);
            EXPECT_EQ(result.ErrorInfo->ErrorType, c.ErrorType);
        }
    }
    // 500 + 100: the first GOOD row paid once and no refused row paid anything.
    EXPECT_EQ(Balance(Coin), 600);
}

TEST_F(ServerFeaturesInProcessTest, TheLeaderboardKeepsTheBestScoreAndTheProfileStaysJson) {
    // Quotes, backslashes and a line break would each break a JSON string put together without
    // escaping.
    const std::string nickname = "Ann \"the\" best \\ \n";
    // The higher score goes first, so a board that kept the latest score would answer 80 below.
    for (const float score : {120.0f, 80.0f}) {
        LeaderboardSetRequest set;
        set.PlayerRankId = "campaign";
        set.Score = score;
        set.PlayerProfile = LeaderboardSetRequest::ProfileText(nickname);
        const auto result = Run(clients->Leaderboard.SetPlayerAsync(&set));
        ASSERT_TRUE(result.IsSuccess()) << result.ErrorMessage();
    }
    LeaderboardGetRequest own;
    own.PlayerRankId = "campaign";
    const auto mine = Run(clients->Leaderboard.GetPlayerAsync(&own));
    ASSERT_TRUE(mine.IsSuccess()) << mine.ErrorMessage();
    EXPECT_EQ(mine.Value->Score, 120.0f);
    EXPECT_EQ(mine.Value->Rank, 1);
    EXPECT_EQ(mine.Value->PlayerId, playerId);
    ASSERT_TRUE(mine.Value->PlayerProfile.has_value());
    // Parsing the stored text and comparing its "n" member shows that the nickname survived
    // escaping and the round trip unchanged.
    EXPECT_EQ(json::parse(*mine.Value->PlayerProfile)["n"], nickname);

    LeaderboardListRequest list;
    list.PlayerRankId = "campaign";
    list.Limit = 30;
    const auto page = Run(clients->Leaderboard.ListPlayerAsync(&list));
    ASSERT_TRUE(page.IsSuccess()) << page.ErrorMessage();
    ASSERT_EQ(page.Value->Items->size(), 1u);
    EXPECT_EQ(page.Value->Items->front().Score, 120.0f);

    // A board without a score for this player answers 404 and not a zero score.
    LeaderboardGetRequest empty;
    empty.PlayerRankId = "dungeon_D1";
    const auto none = Run(clients->Leaderboard.GetPlayerAsync(&empty));
    EXPECT_EQ(none.StatusCode, 404);
    EXPECT_EQ(none.ErrorMessage(), "플레이어가 해당 리더보드에 점수 기록이 없음 (playerRankId는 접근 시 자동 생성됨)");
}

TEST_F(ServerFeaturesInProcessTest, NoticesInTheirWindowAreListed) {
    const int64_t now = host.core->NowMilliseconds() / 1000;
    Control("/_test/notice", {{"id", "n1"}, {"title", "Hello"}, {"message", "m"}, {"priority", 2}, {"startAt", now - 10}});
    // Starts an hour from now, so the listing must hold n1 alone.
    Control("/_test/notice", {{"id", "n2"}, {"title", "Later"}, {"startAt", now + 3600}});
    AnnouncementListRequest list;
    list.Limit = 50;
    const auto page = Run(clients->Announcement.ListAsync(&list));
    ASSERT_TRUE(page.IsSuccess()) << page.ErrorMessage();
    ASSERT_EQ(page.Value->Items->size(), 1u);
    const AnnouncementResponse& notice = page.Value->Items->front();
    EXPECT_EQ(notice.AnnouncementId, "n1");
    EXPECT_EQ(notice.Priority, 2);
    ASSERT_TRUE(notice.LocalizedContent.has_value());
    // The title was planted as a plain field and comes back as the first localized entry.
    EXPECT_EQ(notice.LocalizedContent->front().Title, "Hello");
}

TEST_F(ServerFeaturesInProcessTest, TheOperationsTheGameNeverCallsReachTheirRoutes) {
    InventoryUseRequest use;
    // Items can be filled straight after construction, unlike the diff's Rewards and Consumes,
    // which are assigned first.
    use.Items->push_back(Consume(Coin, 5));
    const auto used = Run(clients->Inventory.UseAsync(&use));
    EXPECT_TRUE(used.IsSuccess()) << used.ErrorMessage();
    InventoryChangeIdRequest change;
    const auto changed = Run(clients->Inventory.ChangeIdAsync(&change));
    // The empty change and the unknown id may be refused, so any HTTP status passes here; the loop
    // at the end rules out 404.
    EXPECT_GT(changed.StatusCode, 0);
    const auto got = Run(clients->Inventory.GetAsync("no such id"));
    EXPECT_GT(got.StatusCode, 0);
    LevelSnapshotRequest snapshot;
    snapshot.Group = "g";
    const auto snap = Run(clients->Level.ListSnapshotAsync(&snapshot));
    EXPECT_TRUE(snap.IsSuccess()) << snap.ErrorMessage();
    LevelIdListRequest ids;
    ids.Group = "g";
    ids.Id = "L1";
    ids.Limit = 10;
    const auto listed = Run(clients->Level.ListIdWithIndexAsync(&ids));
    EXPECT_TRUE(listed.IsSuccess()) << listed.ErrorMessage();
    // None of them met a missing route.
    for (const auto* status : {&changed.StatusCode, &got.StatusCode}) EXPECT_NE(*status, 404);
}

}  // namespace
}  // namespace cb::net::api
