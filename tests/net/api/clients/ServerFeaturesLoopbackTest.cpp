// The server feature clients over verified HTTPS against the local backend program on
// loopback, through libcurl polled as the frame loop would poll it.

#include <gtest/gtest.h>

#include "OperationRows.h"
#include "fixtures/net/NetFixture.h"
#include "net/api/records/NetJsonSettings.h"
#include "platform/io/CurlWebRequests.h"
#include "support/LocalBackendProcess.h"

namespace cb::net::api {
namespace {

// Runs the feature clients through one long sign-in and call sequence against a separate backend
// process, over real HTTPS. SetUp points a curl transport at the server's certificate and address,
// starts the manager on it and builds the clients. Nothing moves by itself: Run polls the
// transport and ticks the scheduler until a task completes, so each exchange has to go through it.
class ServerFeaturesLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetJsonLenientRequired::Install();
        web = std::make_unique<platform::io::CurlWebRequests>(platform::io::CurlWebRequestOptions{server.CertificatePath(), 64LL << 20});
        NetClientConfig config;
        config.BaseUrl = server.BaseUrl();
        config.Store = StoreMap::GooglePlay;
        config.Version = "1.0.0";
        config.BundleName = "com.example.cardbattle";
        config.DeviceId = "loopback-features";
        // The config gets a bare pointer, so the transport must outlive the manager. It is
        // declared earlier and therefore destroyed later.
        config.WebRequests = web.get();
        config.TimeoutSeconds = 5;
        manager.Startup(config);
        clients = std::make_unique<testapi::Clients>(*manager.InternalConfig());
    }
    void TearDown() override {
        clients.reset();
        manager.Shutdown();
    }
    // Each turn polls first and ticks second, so a response that has just arrived can resume its
    // waiting task in the same turn. The 20 second limit keeps a stuck exchange from hanging the
    // run: the exception ends the test as a failure.
    template <class T>
    T Run(platform::async::Task<T> task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        FrameTime time{};
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            web->Poll();
            time.FrameCount++;
            scheduler.Tick(time);
            // Checked again because the tick may have completed the task, and then there is
            // nothing to wait for.
            if (!task.IsCompleted()) web->Wait(5);
        }
        if (!task.IsCompleted()) throw std::runtime_error("the exchange did not finish");
        return std::move(task.Result());
    }

    // Comes first so that the process exists before SetUp asks for its certificate path and
    // address, and is destroyed after everything that talks to it.
    testsupport::LocalBackendProcess server;
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    std::unique_ptr<platform::io::CurlWebRequests> web;
    testnet::TestManager manager;
    std::unique_ptr<testapi::Clients> clients;
};

TEST_F(ServerFeaturesLoopbackTest, InventoryMailCouponRankingNoticeAndLevelRoundTrips) {
    NetClientBase base(*manager.InternalConfig());
    auto login = std::make_unique<HttpRequestMessage>("POST", base.BaseUrl() + "api/auth/authenticate");
    login->Content = std::make_unique<HttpContent>(
        testnet::Bytes(R"({"authPlatformList":[{"authId":"loopback-features","platform":"guest"}]})"), "application/json");
    // The id has to be set before the send, which takes the message over by move.
    base.ApplyRequestId(*login, nullptr);
    const auto signedIn = Run(base.SendForResultAsync<testnet::ObjectRecord>(std::move(login), 200, "ObjectRecord", {}));
    ASSERT_TRUE(signedIn.IsSuccess()) << signedIn.ErrorMessage();

    InventoryListRequest list;
    list.Limit = 100;
    // The starting count is read from the server, so later checks compare against it and not
    // against a fixed number.
    const auto before = Run(clients->Inventory.ListAsync(&list));
    ASSERT_TRUE(before.IsSuccess()) << before.ErrorMessage();
    ASSERT_FALSE(before.Value->Items->empty());
    const InventoryItemResponse first = before.Value->Items->front();

    InventoryDiffRequest diff;
    diff.Rewards = std::vector<RewardItemDto>{{std::nullopt, first.ItemId, 3, {}}};
    // No id was set on this body, so one is drawn during the call and kept in it.
    const auto changed = Run(clients->Inventory.DiffAsync(&diff));
    ASSERT_TRUE(changed.IsSuccess()) << changed.ErrorMessage();
    EXPECT_EQ(changed.Value->Rewards->front().AfterCount, first.Count + 3);
    // The same body object keeps the id drawn for it: the repeat applies nothing.
    EXPECT_EQ(diff.RequestId().size(), 26u);
    const auto repeated = Run(clients->Inventory.DiffAsync(&diff));
    ASSERT_TRUE(repeated.IsSuccess()) << repeated.ErrorMessage();
    // Still 3 above the start; a second application would give 6.
    EXPECT_EQ(repeated.Value->Rewards->front().AfterCount, first.Count + 3);

    PostListRequest mail;
    mail.Limit = 100;
    EXPECT_TRUE(Run(clients->Post.ListAsync(&mail)).IsSuccess());
    CouponRewardRequest coupon;
    coupon.Code = "NO-SUCH-CODE";
    const auto redeemed = Run(clients->Coupon.RewardAsync(&coupon));
    EXPECT_EQ(redeemed.StatusCode, 404);
    EXPECT_EQ(redeemed.ErrorMessage(), "errorType: COUPON_NOT_FOUND (Coupon not found.)");

    LeaderboardSetRequest set;
    set.PlayerRankId = "campaign";
    // A float holds whole numbers up to 2^24 exactly, so 10'203 can be compared for equality after
    // the round trip.
    set.Score = 10'203;
    set.PlayerProfile = LeaderboardSetRequest::ProfileText("Loop \"back\"");
    ASSERT_TRUE(Run(clients->Leaderboard.SetPlayerAsync(&set)).IsSuccess());
    LeaderboardGetRequest own;
    own.PlayerRankId = "campaign";
    const auto entry = Run(clients->Leaderboard.GetPlayerAsync(&own));
    ASSERT_TRUE(entry.IsSuccess()) << entry.ErrorMessage();
    EXPECT_EQ(entry.Value->Score, 10'203.0f);

    AnnouncementListRequest notices;
    notices.Limit = 50;
    EXPECT_TRUE(Run(clients->Announcement.ListAsync(&notices)).IsSuccess());
    LevelSnapshotRequest snapshot;
    snapshot.Group = "g";
    EXPECT_TRUE(Run(clients->Level.ListSnapshotAsync(&snapshot)).IsSuccess());
}

}  // namespace
}  // namespace cb::net::api
