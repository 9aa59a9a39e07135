// The game's client manager over verified HTTPS against the local backend program on loopback,
// serving the content build: the boot calls, the table download loaded by the table manager,
// the profile, a purchase, and a withdrawal refused at login and taken back.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "fixtures/net/CurlPump.h"
#include "fixtures/net/ManagerEnvironment.h"
#include "net/api/manager/NetClientManager.h"
#include "net/api/records/NetJsonSettings.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/io/CurlWebRequests.h"
#include "support/LocalBackendProcess.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"

namespace cb::net::api {
namespace {

// Starts a backend process for each test and points the manager at it through curl. The server is
// declared first, so SetUp can read its certificate path and URL. The scheduler comes before the
// scope that refers to it, and the web requests are destroyed before all of them.
class LoopbackGameCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testnet::ResetManagerState();
        // The server's own certificate file is handed to the transport, so that the HTTPS
        // connection to it can be verified.
        web_ = std::make_unique<platform::io::CurlWebRequests>(platform::io::CurlWebRequestOptions{server_.CertificatePath(), 64LL << 20});
        NetClientManager::Environment environment;
        environment.ServerUrl = server_.BaseUrl();
        environment.BundleName = "com.example.cardbattle";
        environment.Version = "1.0.0";
        environment.DeviceId = "loopback-device";
        // The environment gets a plain pointer and web_ keeps ownership. TearDown resets the
        // manager while web_ still exists, so the manager is done with the pointer before it
        // becomes invalid.
        environment.WebRequests = web_.get();
        Manager().SetEnvironment(environment);
        Manager().Startup();
    }
    void TearDown() override { testnet::ResetManagerState(); }
    static NetClientManager& Manager() { return NetClientManager::Instance(); }

    // Real transfers finish only when something drives them, so the curl requests and the
    // scheduler are both handed over and run until the task completes.
    template <class T>
    T Run(platform::async::Task<T> task) {
        return testnet::RunOverCurl(*web_, scheduler_, std::move(task));
    }
    ApiResultOf<AuthenticateResponse> Login(const std::string& id) {
        AuthenticateRequest request = testnet::GuestLogin(id);
        return Run(Manager().Auth()->AuthenticateAsync(&request));
    }

    log::LogCapture logs_;
    testsupport::LocalBackendProcess server_;
    platform::async::Scheduler scheduler_;
    // Makes scheduler_ the current one for the life of the fixture, so it covers SetUp and the
    // test body as well.
    platform::async::CurrentSchedulerScope scope_{scheduler_};
    std::unique_ptr<platform::io::CurlWebRequests> web_;
};

// The served content may change from build to build, so the checks use what the backend reports
// and not fixed versions, products or counts.
TEST_F(LoopbackGameCallsTest, TheGamesCallsOverHttps) {
    const auto version = Run(Manager().Lobby()->CheckVersionAsync());
    ASSERT_TRUE(version.IsSuccess()) << version.ErrorMessage();
    ASSERT_GT(version.Value->SpecVersion, 0);

    const auto login = Login("loopback-device");
    ASSERT_TRUE(login.IsSuccess()) << login.ErrorMessage();
    const std::string playerId = login.Value->PlayerId.value_or("");

    SpecGetRequest tables;
    tables.Version = version.Value->SpecVersion;
    const auto download = Run(Manager().Spec()->GetSpecDataAsync(&tables));
    ASSERT_TRUE(download.IsSuccess()) << download.ErrorMessage();
    ASSERT_TRUE(download.Value->Data.has_value());
    tables::SpecDataManager specs(&tables::SpecVersion::Sink());
    // Besides filling the tables, this records the loaded version. The purchase further down
    // depends on that, so the load has to come before it.
    ASSERT_TRUE(specs.Load(tables.Version, *download.Value->Data));
    ASSERT_NE(specs.ServerShop(), nullptr);
    // This has to stop the test on failure, because the purchase takes the first product and
    // front() on an empty list is undefined.
    ASSERT_FALSE(specs.ServerShop()->All().empty());
    EXPECT_EQ(tables::SpecVersion::Game(), tables.Version);
    // A language version of 0 skips the download, so a build without language text passes too.
    if (version.Value->LanguageVersion != 0) {
        SpecGetRequest language;
        language.Version = version.Value->LanguageVersion;
        const auto texts = Run(Manager().Spec()->GetLanguageDataAsync(&language));
        ASSERT_TRUE(texts.IsSuccess()) << texts.ErrorMessage();
        // Checks that the text is well-formed JSON without throwing on bad input. The wording
        // itself belongs to the content.
        EXPECT_TRUE(nlohmann::json::accept(texts.Value->GetDataAsString()));
    }

    PlayerPatchRequest rename;
    rename.PlayerId = playerId;
    rename.ServerId = login.Value->ServerId;
    rename.Nickname = "Loop";
    ASSERT_TRUE(Run(Manager().Player()->PatchAsync(&rename)).IsSuccess());
    const auto player = Run(Manager().Player()->GetAsync(playerId));
    ASSERT_TRUE(player.IsSuccess()) << player.ErrorMessage();
    // Read back with a separate request, so the new name comes from the backend and not from the
    // patch's answer.
    EXPECT_EQ(player.Value->Item->Nickname, "Loop");
    CreateAuthRequest link;
    link.AuthId = "loopback-gpgs";
    link.Platform = AuthPlatform::Gpgs;
    const auto linked = Run(Manager().Auth()->CreateAsync(&link));
    ASSERT_TRUE(linked.IsSuccess()) << linked.ErrorMessage();
    const auto platforms = Run(Manager().Auth()->ListAsync());
    ASSERT_TRUE(platforms.IsSuccess()) << platforms.ErrorMessage();
    EXPECT_FALSE(platforms.Value->empty());
    PlayerDataSetRequest save;
    save.PlayerDatas->Set("user_currency", R"({"Gold":5})");
    ASSERT_TRUE(Run(Manager().PlayerData()->SetAsync(&save)).IsSuccess());
    const auto listed = Run(Manager().PlayerData()->ListAsync(std::vector<std::string>{"user_currency"}));
    ASSERT_TRUE(listed.IsSuccess()) << listed.ErrorMessage();
    ASSERT_EQ(listed.Value->ItemList->size(), 1u);

    // The first product of the served shop, paid with a new account's starting counts.
    ShopPurchaseRequest purchase;
    // The id is exposed as a view into the table, so it is copied into a string that the request
    // owns.
    purchase.ShopId = std::string(specs.ServerShop()->All().front().Id.view());
    const auto bought = Run(Manager().Shop()->PurchaseAsync(&purchase));
    ASSERT_TRUE(bought.IsSuccess()) << bought.ErrorMessage();
    ASSERT_TRUE(bought.Value->InventoryEvent.has_value());
    // Only the presence of a price is checked, since item and amount depend on the served product.
    EXPECT_FALSE(bought.Value->InventoryEvent->Consumes->empty());

    // Placed after everything that needs an active account, because from here on the login is
    // refused until the restore.
    ASSERT_TRUE(Run(Manager().Auth()->UnregisterAsync()).IsSuccess());
    const auto inactive = Login("loopback-device");
    EXPECT_EQ(inactive.StatusCode, 400);
    ASSERT_NE(inactive.ErrorInfo, nullptr);
    EXPECT_EQ(inactive.ErrorInfo->ErrorType, "USER_INACTIVE");
    ASSERT_TRUE(inactive.ErrorBody.has_value());
    EXPECT_GT(nlohmann::json::parse(*inactive.ErrorBody)["purgeSchedule"]["scheduledAt"].get<int64_t>(), 0);
    RestoreRequest restore;
    AuthPlatformDto credentials;
    credentials.AuthId = "loopback-device";
    credentials.Platform = AuthPlatform::Guest;
    restore.AuthPlatformList->push_back(credentials);
    // Must succeed before the last login, which would otherwise be refused again with
    // USER_INACTIVE.
    ASSERT_TRUE(Run(Manager().Auth()->RestoreAsync(&restore)).IsSuccess());
    EXPECT_TRUE(Login("loopback-device").IsSuccess());
}

}  // namespace
}  // namespace cb::net::api
