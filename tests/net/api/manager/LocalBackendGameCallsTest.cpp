// The game's client manager against the local backend's own rules, in process (the transport
// hands each request to the backend core, on the virtual clock): every operation the game
// calls, the refusals the backend gives, and the operations the game never calls.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "fixtures/net/BackendCoreHost.h"
#include "fixtures/net/ManagerEnvironment.h"
#include "fixtures/net/NetFixture.h"
#include "net/api/manager/NetClientManager.h"
#include "net/api/records/NetJsonSettings.h"
#include "net/logging/NetLogger.h"
#include "platform/base/Log.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "tables/payload/SpecPayloadWriter.h"

namespace cb::net::api {
namespace {

// The boot test compares the downloaded text with this string exactly, so it must survive
// compression, transport and decompression unchanged, including the Korean text.
constexpr const char* LanguageJson = R"({"en":{"hello":"Hello"},"ko":{"hello":"안녕"}})";

// A small served content: two server items and one shop product (10 Dia for 100 Coin).
backend::BackendContent ServedContent() {
    tables::SpecRowSet rows;
    // The third value is the count a new account starts with. The purchase test computes its
    // expected balances from these: 500 Coin and 100 Dia.
    for (const auto& [id, code, init] : {std::tuple{1u, "Coin", 500}, std::tuple{2u, "Dia", 100}}) {
        tables::ServerItemRow item;
        item.ItemId = id;
        item.CodeName = code;
        item.InitCount = {init};
        rows.ServerItem.push_back(item);
    }
    tables::ServerShopRow shop;
    // The shop row refers to its price and its reward by id, so SSC_Coin and SSR_Coin must match
    // the Id of the rows added below.
    shop.Id = "SS_Coin";
    shop.Consumes = {"SSC_Coin"};
    shop.Rewards = {"SSR_Coin"};
    rows.ServerShop.push_back(shop);
    tables::ServerShopConsumeRow consume;
    consume.Id = "SSC_Coin";
    // The price is taken from item 2: a new account's 100 Dia less 10 leaves 90.
    consume.ItemId = 2;
    consume.ItemCount = 10;
    rows.ServerShopConsume.push_back(consume);
    tables::ServerShopRewardRow reward;
    reward.Id = "SSR_Coin";
    // The reward goes to item 1: a new account's 500 Coin plus 100 gives 600.
    reward.ItemId = 1;
    reward.ItemCount = 100;
    rows.ServerShopReward.push_back(reward);
    // The tables are served as version 5 and the language text as version 3. The boot test expects
    // these same numbers from the version check, so change them together.
    return backend::BackendContent::FromBlocks(5, tables::SpecPayloadWriter::Write(rows), 3,
                                               core::LZ4SizePrefixedBlock::CompressFromUtf8String(LanguageJson));
}

// Joins the client manager to an in-process backend. A request made by a client goes through the
// fixture's transport into host.Handle, and Run drives the returned task until its result is
// there. The manager is a single shared instance, so its state is reset both before and after each
// test.
class LocalBackendGameCallsTest : public ::testing::Test {
protected:
    // The handler captures this and reads fixture.clock only when a request arrives, by which time
    // the fixture is fully built. The host is declared before the fixture and therefore exists
    // first and is destroyed after it.
    LocalBackendGameCallsTest()
        : host(ServedContent()),
          fixture([this](const platform::io::InProcessRequest& request) { return host.Handle(request, fixture.clock); }) {}
    void SetUp() override {
        // The reset comes first so that nothing an earlier test left in the shared manager reaches
        // this one. The environment, with its labels, must be in place before Startup, which
        // builds the clients from it.
        testnet::ResetManagerState();
        NetClientManager::Environment environment = testnet::EnvironmentOf(fixture.Config());
        environment.KeyLabels = host.content.Labels;  // the backend's own protocol settings
        Manager().SetEnvironment(environment);
        Manager().Startup();
    }
    void TearDown() override { testnet::ResetManagerState(); }
    static NetClientManager& Manager() { return NetClientManager::Instance(); }

    template <class T>
    T Run(platform::async::Task<T> task) {
        // Test code cannot await, so it hands the task over here and gets the finished result back
        // as a plain value.
        return fixture.RunTask(std::move(task));
    }
    // The client receives a pointer to a local request. That is sound because Run returns only
    // once the call has finished, so the request outlives its use. Each login also changes the
    // session that later calls are made with.
    ApiResultOf<AuthenticateResponse> Login(const std::string& id) {
        AuthenticateRequest request = testnet::GuestLogin(id);
        return Run(Manager().Auth()->AuthenticateAsync(&request));
    }

    // Declared first, so the capture is in place before the host and the fixture are built and is
    // still there while they are destroyed.
    log::LogCapture logs;
    testnet::BackendCoreHost host;
    testnet::NetFixture fixture;
};

// The steps build on each other: the version check gives the versions to download, the login gives
// the player and server ids, and the table load records the version that the purchase needs.
// Moving a step up can break the ones after it.
TEST_F(LocalBackendGameCallsTest, TheGamesBootCallsAndTheirRecords) {
    const auto version = Run(Manager().Lobby()->CheckVersionAsync());
    ASSERT_TRUE(version.IsSuccess()) << version.ErrorMessage();
    EXPECT_EQ(version.Value->SpecVersion, 5);
    EXPECT_EQ(version.Value->LanguageVersion, 3);
    EXPECT_EQ(version.Value->UpdateStatus, UpdateStatus::NEEDLESS);
    EXPECT_FALSE(version.Value->IsUnderMaintenance);
    ASSERT_NE(version.ResponseStatus, nullptr);
    // The envelope's timestamp is in seconds while the backend's start is kept in milliseconds,
    // hence the division. The exact match works because the backend runs on the virtual clock, not
    // on real time.
    EXPECT_EQ(version.ResponseStatus->Timestamp, testnet::BackendStartMilliseconds / 1000);

    const auto login = Login("device-42");
    ASSERT_TRUE(login.IsSuccess()) << login.ErrorMessage();
    EXPECT_TRUE(login.Value->IsNewUser);
    EXPECT_GT(login.Value->Uid, 0);
    ASSERT_NE(Manager().Session(), nullptr);
    // The login result and the manager's session must agree, since later calls take the session
    // from the manager and not from this result.
    EXPECT_EQ(Manager().Session()->SessionId(), login.Value->SessionId);
    const std::string playerId = login.Value->PlayerId.value_or("");

    // The game tables: the size-prefixed LZ4 block of the payload, loaded by the table manager.
    SpecGetRequest tables;
    tables.Version = version.Value->SpecVersion;
    const auto download = Run(Manager().Spec()->GetSpecDataAsync(&tables));
    ASSERT_TRUE(download.IsSuccess()) << download.ErrorMessage();
    ASSERT_TRUE(download.Value->Data.has_value());
    // The client passes the block on still compressed. Unpacking it is the work of
    // SpecDataManager::Load below.
    EXPECT_EQ(*download.Value->Data, host.content.SpecBlock);
    // Loaded the way the game loads it: the manager records the version, which the secured
    // calls then tell the backend (the shop refuses a purchase without it).
    tables::SpecDataManager specs(&tables::SpecVersion::Sink());
    ASSERT_TRUE(specs.Load(tables.Version, *download.Value->Data));
    EXPECT_EQ(tables::SpecVersion::Game(), 5);
    // A block whose size prefix is above the LZ4 limit decodes to nothing: the load fails and
    // the loaded tables and version stay.
    const std::vector<uint8_t> oversized{0x08, 0x00, 0x00, 0x01, 0x30, 'a', 'b', 'c'};
    // The bad block is offered as version 6, so a version that still reads 5 afterwards shows that
    // the failed load recorded nothing.
    EXPECT_FALSE(specs.Load(6, oversized));
    EXPECT_EQ(tables::SpecVersion::Game(), 5);
    // Two rows are what ServedContent put in, so the earlier tables are still in use after the
    // failed load.
    EXPECT_EQ(specs.ServerItem()->All().size(), 2u);
    ASSERT_NE(specs.ServerItem(), nullptr);
    EXPECT_EQ(specs.ServerItem()->All().size(), 2u);
    SpecGetRequest language;
    language.Version = version.Value->LanguageVersion;
    const auto texts = Run(Manager().Spec()->GetLanguageDataAsync(&language));
    ASSERT_TRUE(texts.IsSuccess()) << texts.ErrorMessage();
    // Unlike the tables, the language text is unpacked by the response record itself, so it can be
    // compared directly with the source string.
    EXPECT_EQ(texts.Value->GetDataAsString(), LanguageJson);

    // The nickname: read, changed, read again.
    const auto player = Run(Manager().Player()->GetAsync(playerId));
    ASSERT_TRUE(player.IsSuccess()) << player.ErrorMessage();
    EXPECT_EQ(player.Value->Item->PlayerId, playerId);
    PlayerPatchRequest rename;
    rename.PlayerId = playerId;
    rename.ServerId = login.Value->ServerId;
    rename.Nickname = "Hana";
    const auto renamed = Run(Manager().Player()->PatchAsync(&rename));
    ASSERT_TRUE(renamed.IsSuccess()) << renamed.ErrorMessage();
    // A second read is used instead of the patch's own answer, so this proves that the backend
    // kept the name.
    EXPECT_EQ(Run(Manager().Player()->GetAsync(playerId)).Value->Item->Nickname, "Hana");

    // The profile: nothing stored on the first boot, then one category saved and listed.
    const std::vector<std::string> categories{"user_currency", "user_card"};
    const auto empty = Run(Manager().PlayerData()->ListAsync(categories));
    ASSERT_TRUE(empty.IsSuccess()) << empty.ErrorMessage();
    // Categories without data are left out of a list, which still succeeds. Reading a single
    // missing category with GetAsync is a 404 instead, as the table of further operations below
    // expects.
    EXPECT_TRUE(empty.Value->ItemList->empty());
    PlayerDataSetRequest save;
    save.PlayerDatas->Set("user_currency", R"({"Gold":5})");
    const auto saved = Run(Manager().PlayerData()->SetAsync(&save));
    ASSERT_TRUE(saved.IsSuccess()) << saved.ErrorMessage();
    const auto listed = Run(Manager().PlayerData()->ListAsync(categories));
    ASSERT_TRUE(listed.IsSuccess()) << listed.ErrorMessage();
    // Two categories were asked for and only user_currency was saved, so exactly one entry comes
    // back.
    ASSERT_EQ(listed.Value->ItemList->size(), 1u);
    EXPECT_EQ(listed.Value->ItemList->at(0).Category, "user_currency");
    // Both sides are parsed before they are compared, so spacing or key order in the returned text
    // does not matter. A missing value becomes JSON null and fails the comparison without a parse
    // error.
    EXPECT_EQ(nlohmann::json::parse(listed.Value->ItemList->at(0).Data.value_or("null")),
              nlohmann::json::parse(R"({"Gold":5})"));

    // A purchase settled by the backend, then one of a product it does not have.
    ShopPurchaseRequest purchase;
    purchase.ShopId = "SS_Coin";
    const auto bought = Run(Manager().Shop()->PurchaseAsync(&purchase));
    ASSERT_TRUE(bought.IsSuccess()) << bought.ErrorMessage();
    ASSERT_TRUE(bought.Value->InventoryEvent.has_value());
    const auto& event = *bought.Value->InventoryEvent;
    ASSERT_EQ(event.Consumes->size(), 1u);
    EXPECT_EQ(event.Consumes->at(0).ItemId, 2);
    // The counts are balances after the purchase, not amounts moved: 100 Dia less the price of 10.
    EXPECT_EQ(event.Consumes->at(0).AfterCount, 90);
    ASSERT_EQ(event.Rewards->size(), 1u);
    // The same for the reward: 500 Coin plus 100.
    EXPECT_EQ(event.Rewards->at(0).AfterCount, 600);
    ShopPurchaseRequest unknown;
    unknown.ShopId = "SS_Nothing";
    const auto refused = Run(Manager().Shop()->PurchaseAsync(&unknown));
    EXPECT_EQ(refused.StatusCode, 404);
    // The message is the text for the status followed by the backend's error type in parentheses.
    // Code that has to tell refusals apart can read the type alone from ErrorInfo, checked next.
    EXPECT_EQ(refused.ErrorMessage(), "스펙에 없는 상품 (SHOP_ITEM_NOT_FOUND)");
    ASSERT_NE(refused.ErrorInfo, nullptr);
    EXPECT_EQ(refused.ErrorInfo->ErrorType, "SHOP_ITEM_NOT_FOUND");
}

TEST_F(LocalBackendGameCallsTest, APlayerDataSaveAboveOneMegabyteIsRefusedWith413) {
    ASSERT_TRUE(Login("device-42").IsSuccess());
    PlayerDataSetRequest save;
    // The filler alone is 1,100,000 characters, which is above one megabyte whether that is
    // counted as 1,000,000 or as 1,048,576 bytes. The JSON around it only adds to that.
    save.PlayerDatas->Set("user_blob", R"({"blob":")" + std::string(1'100'000, 'x') + R"("})");
    const auto refused = Run(Manager().PlayerData()->SetAsync(&save));
    EXPECT_FALSE(refused.IsSuccess());
    EXPECT_EQ(refused.StatusCode, 413);
    EXPECT_EQ(refused.ErrorMessage(), "요청 본문 1MB 초과 (REQUEST_BODY_TOO_LARGE)");
    ASSERT_NE(refused.ErrorInfo, nullptr);
    EXPECT_EQ(refused.ErrorInfo->ErrorType, "REQUEST_BODY_TOO_LARGE");
    // Nothing of it was stored.
    const auto listed = Run(Manager().PlayerData()->ListAsync(std::vector<std::string>{"user_blob"}));
    ASSERT_TRUE(listed.IsSuccess()) << listed.ErrorMessage();
    // The session still works after the refusal, and the category is absent, not stored in part.
    EXPECT_TRUE(listed.Value->ItemList->empty());
}

// Follows two guest accounts through one story. device-1 links a platform account, device-2 is
// refused the same one, then device-2 withdraws, is turned away at login, is restored and logs in
// again. Every call acts for the account that logged in last, so the order of logins decides whose
// account is changed.
TEST_F(LocalBackendGameCallsTest, LinkingWithdrawalAndRestore) {
    ASSERT_TRUE(Login("device-1").IsSuccess());
    CreateAuthRequest link;
    link.AuthId = "gpgs-1";
    link.Platform = AuthPlatform::Gpgs;
    const auto linked = Run(Manager().Auth()->CreateAsync(&link));
    ASSERT_TRUE(linked.IsSuccess()) << linked.ErrorMessage();
    // A new link is answered with 201 instead of 200, and the client has to count that as success
    // too.
    EXPECT_EQ(linked.StatusCode, 201);
    const auto platforms = Run(Manager().Auth()->ListAsync());
    ASSERT_TRUE(platforms.IsSuccess()) << platforms.ErrorMessage();
    bool hasGpgs = false;
    // Looks through the whole list, so the test depends neither on the order of the entries nor on
    // what else is linked.
    for (const auto& entry : *platforms.Value) hasGpgs = hasGpgs || entry.Platform == AuthPlatform::Gpgs;
    EXPECT_TRUE(hasGpgs);

    // Another active account cannot link the same platform account.
    ASSERT_TRUE(Login("device-2").IsSuccess());
    CreateAuthRequest again = link;
    // The copy brings along whatever request id the first request holds. Clearing it keeps this
    // call from going out as a repeat of the earlier one.
    again.SetRequestId("");
    const auto conflict = Run(Manager().Auth()->CreateAsync(&again));
    EXPECT_EQ(conflict.StatusCode, 409);
    ASSERT_NE(conflict.ErrorInfo, nullptr);
    EXPECT_EQ(conflict.ErrorInfo->ErrorType, "AUTH_PLATFORM_CONFLICT");

    // Withdrawn: the login is refused with the purge schedule, which the caller reads from the
    // error body; a restore makes the account active again.
    const auto withdrawn = Run(Manager().Auth()->UnregisterAsync());
    ASSERT_TRUE(withdrawn.IsSuccess()) << withdrawn.ErrorMessage();
    // The account to be purged is device-2, the last one logged in. The withdrawal was made with
    // its session.
    const auto inactive = Login("device-2");
    EXPECT_EQ(inactive.StatusCode, 400);
    ASSERT_NE(inactive.ErrorInfo, nullptr);
    EXPECT_EQ(inactive.ErrorInfo->ErrorType, "USER_INACTIVE");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message is left open and printed on failure.
    EXPECT_EQ(inactive.ErrorMessage().rfind("인증 자료 오류 또는 탈퇴 예정 계정.", 0), 0u) << inactive.ErrorMessage();
    ASSERT_TRUE(inactive.ErrorBody.has_value());
    const auto body = nlohmann::json::parse(*inactive.ErrorBody);
    // The schedule is in seconds, so the start time is converted as well. The purge must lie
    // strictly after the backend's start.
    EXPECT_GT(body["purgeSchedule"]["scheduledAt"].get<int64_t>(), testnet::BackendStartMilliseconds / 1000);

    RestoreRequest restore;
    AuthPlatformDto credentials;
    credentials.AuthId = "device-2";
    credentials.Platform = AuthPlatform::Guest;
    // The account is named by its auth id and platform, the same pair the guest login uses,
    // because a withdrawn account cannot log in first.
    restore.AuthPlatformList->push_back(credentials);
    const auto restored = Run(Manager().Auth()->RestoreAsync(&restore));
    ASSERT_TRUE(restored.IsSuccess()) << restored.ErrorMessage();
    EXPECT_TRUE(Login("device-2").IsSuccess());
    // Restoring an active account is refused.
    restore.SetRequestId("");
    const auto notWithdrawn = Run(Manager().Auth()->RestoreAsync(&restore));
    EXPECT_EQ(notWithdrawn.StatusCode, 400);
    ASSERT_NE(notWithdrawn.ErrorInfo, nullptr);
    EXPECT_EQ(notWithdrawn.ErrorInfo->ErrorType, "USER_NOT_UNREGISTERED");
}

// What the game never calls still reaches a route and reads its answer.
TEST_F(LocalBackendGameCallsTest, TheOperationsTheGameNeverCallsReachTheirRoutes) {
    const auto login = Login("device-7");
    ASSERT_TRUE(login.IsSuccess());
    const std::string playerId = login.Value->PlayerId.value_or("");
    // One row of the table. A row that gives no status or message expects a plain success: 200 and
    // an empty error message.
    struct Case {
        const char* Name;
        // The call is wrapped in a function so that making the table sends nothing. Each request
        // starts when the loop reaches its row, in table order.
        std::function<platform::async::Task<ApiResult>()> Call;
        // The backend's answer: its success status, or the refusal its rules give.
        int32_t Status = 200;
        const char* Message = "";
    };
    // The operations return differently typed results. This awaits any of them and keeps only the
    // common ApiResult part, so that they fit one table. The task is taken by value and the lambda
    // captures nothing, so the suspended coroutine holds no reference to something already gone.
    auto plain = [](auto task) -> platform::async::Task<ApiResult> { co_return static_cast<ApiResult>(co_await std::move(task)); };
    // The request objects are declared outside the table because the rows capture them by
    // reference and pass their addresses. They have to live until the loop has finished.
    VerifyFacebookOidcTokenRequest facebook;
    facebook.Token = "t";
    facebook.Nonce = "n";
    PlayerCreateRequest create;
    create.ServerId = login.Value->ServerId;
    create.Nickname = "Second";
    PlayerCheckNicknameRequest check;
    check.ServerId = login.Value->ServerId;
    check.Nickname = "Free";
    PlayerListRequest players;
    players.Limit = 10;
    ServerJoinRequest join;
    join.ServerId = login.Value->ServerId;
    join.PlayerId = playerId;
    SpecGetRequest etc;
    // One request serves the three chunk operations, which all ask for version 5.
    SpecChunkRequest chunks;
    chunks.Version = 5;
    ShopPurchaseHistoryRequest history;
    history.Limit = 10;
    RegisterPhoneRequest phone;
    phone.HashedPhone = std::string(64, 'a');
    DiscoverFriendsRequest discover;
    // This hash differs from the one registered above, so the lookup asks for a phone that this
    // test has not registered.
    discover.HashedPhones->push_back(std::string(64, 'b'));
    AnalyzeLogRequest log;
    log.LogMessage = "line";
    log.Level = "Info";
    // The rows run one after another on the same login, so their order matters: Auth.Delete stays
    // last, after the calls that need the account. Refused calls give the status and the full
    // message they expect.
    const Case cases[] = {
        {"Auth.Refresh", [&] { return plain(Manager().Auth()->RefreshAsync()); }},
        {"Auth.VerifyFacebookOidcToken", [&] { return plain(Manager().Auth()->VerifyFacebookOidcTokenAsync(&facebook)); },
         400, "입력 값 검증 실패 또는 유효하지 않은 토큰"},
        {"Player.Create", [&] { return plain(Manager().Player()->CreateAsync(&create)); }, 201},
        {"Player.CheckNickname", [&] { return plain(Manager().Player()->CheckNicknameAsync(&check)); }},
        {"Player.List", [&] { return plain(Manager().Player()->ListAsync(&players)); }},
        {"Player.GetLastSelected", [&] { return plain(Manager().Player()->GetLastSelectedAsync()); }},
        {"Server.List", [&] { return plain(Manager().Server()->ListAsync()); }},
        {"Server.Join", [&] { return plain(Manager().Server()->JoinAsync(&join)); }},
        // The backend serves no further tables: a 404 the operation does not document.
        {"Spec.GetEtcSpecData", [&] { return plain(Manager().Spec()->GetEtcSpecDataAsync(&etc)); }, 404,
         "The HTTP status code of the response was not expected (404)."},
        {"Spec.GetSpecDataChunks", [&] { return plain(Manager().Spec()->GetSpecDataChunksAsync(&chunks)); }},
        {"Spec.GetLanguageDataChunks", [&] { return plain(Manager().Spec()->GetLanguageDataChunksAsync(&chunks)); }},
        {"Spec.GetEtcSpecDataChunks", [&] { return plain(Manager().Spec()->GetEtcSpecDataChunksAsync(&chunks)); }},
        {"PlayerData.Get", [&] { return plain(Manager().PlayerData()->GetAsync("user_currency")); }, 404,
         "해당 category의 플레이어 데이터 없음"},
        {"Shop.ListPurchaseHistory", [&] { return plain(Manager().Shop()->ListPurchaseHistoryAsync(&history)); }},
        {"Social.RegisterPhone", [&] { return plain(Manager().Social()->RegisterPhoneAsync(&phone)); }},
        {"Social.DiscoverFromContacts", [&] { return plain(Manager().Social()->DiscoverFromContactsAsync(&discover)); }},
        {"Social.ListFriends", [&] { return plain(Manager().Social()->ListFriendsAsync()); }},
        {"Analyze.Log", [&] { return plain(Manager().Analyze()->LogAsync(&log)); }},
        {"Dev_Error.Codes", [&] { return plain(Manager().Dev_Error()->CodesAsync()); }},
        {"Auth.Delete", [&] { return plain(Manager().Auth()->DeleteAsync()); }},
    };
    // The checks do not stop the loop, so one failing operation does not hide the rest. The name
    // in the output tells which row it was.
    for (const auto& c : cases) {
        const ApiResult result = Run(c.Call());
        EXPECT_EQ(result.StatusCode, c.Status) << c.Name << ": " << result.ErrorMessage();
        EXPECT_EQ(result.ErrorMessage(), c.Message) << c.Name;
    }
}

// Neither the session id nor an auth id reaches any log line, with the network log off (as the
// game runs) or on.
TEST_F(LocalBackendGameCallsTest, NoSecretInAnyLog) {
    for (const bool enabled : {false, true}) {
        NetLogger::SetLogEnabled(enabled);
        // Starts each pass with an empty capture, so the check at the end of a pass sees only
        // lines written under that pass's setting.
        logs.Clear();
        const auto login = Login("device-secret-1");
        ASSERT_TRUE(login.IsSuccess()) << login.ErrorMessage();
        CreateAuthRequest link;
        link.AuthId = "gpgs-secret-2";
        link.Platform = AuthPlatform::Gpgs;
        (void)Run(Manager().Auth()->CreateAsync(&link));
        (void)Run(Manager().Auth()->ListAsync());
        (void)Run(Manager().Player()->GetAsync(login.Value->PlayerId));
        // The fallback is not empty because an empty search text is found in every string, which
        // would make each line look like a leak.
        const std::string session = login.Value->SessionId.value_or("?");
        for (const auto& entry : logs.Entries()) {
            EXPECT_EQ(entry.Message.find(session), std::string::npos) << entry.Message;
            EXPECT_EQ(entry.Message.find("device-secret-1"), std::string::npos) << entry.Message;
            EXPECT_EQ(entry.Message.find("gpgs-secret-2"), std::string::npos) << entry.Message;
        }
        // Guards against an empty proof: with the log on there must be lines to search, or the
        // checks above would pass without looking at anything.
        if (enabled) {
            EXPECT_FALSE(logs.Entries().empty());
        }
    }
    // The switch belongs to NetLogger as a whole, not to this fixture, so it is turned off again
    // for the tests that follow.
    NetLogger::SetLogEnabled(false);
}

}  // namespace
}  // namespace cb::net::api
