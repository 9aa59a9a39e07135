// The shop, mailbox, coupon, notice and ranking services against the local backend program on
// loopback: verified HTTPS, the real login and server call gate, the program started on a free
// port in a fresh folder for each test and always stopped. The client's shop tables are read from
// the same authored content the program serves, so a purchase shows what the server grants.
// Mail, coupons and notices are seeded through the program's test control.

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "catalog/parse/SpecShopSource.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "fixtures/net/CurlPump.h"
#include "fixtures/net/NetFixture.h"
#include "fixtures/services/CountingHost.h"
#include "fixtures/session/GateRecorders.h"
#include "fixtures/session/LoopbackSessionClients.h"
#include "net/api/clients/AnnouncementClient.h"
#include "net/api/clients/AuthClient.h"
#include "net/api/clients/CouponClient.h"
#include "net/api/clients/InventoryClient.h"
#include "net/api/clients/LeaderboardClient.h"
#include "net/api/clients/LobbyClient.h"
#include "net/api/clients/PostClient.h"
#include "net/api/clients/ShopClient.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/io/CurlWebRequests.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "profile/shop/UserPurchaseData.h"
#include "services/economy/CouponService.h"
#include "services/economy/MailService.h"
#include "services/economy/NotificationService.h"
#include "services/economy/RankingService.h"
#include "services/economy/ShopService.h"
#include "session/auth/AuthGateBackend.h"
#include "session/auth/AuthHandler.h"
#include "session/auth/NetSessionApi.h"
#include "support/LocalBackendProcess.h"
#include "tables/manager/SpecVersion.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"
#include "tests/services/economy/ServerMailFakes.h"

namespace cb::services::loopback {
namespace {

using namespace cb::services::testing;
using Json = nlohmann::json;
using testsupport::LocalBackendProcess;

// Two different ids stand for two accounts on the same program. Both are distinctive literals
// because ExpectConserved searches every captured log message for them, and a short or common word
// could match by chance.
constexpr const char* kGuest = "loopback-economy-guest-5c1e";
constexpr const char* kRivalGuest = "loopback-economy-rival-0b7a";
// A product of the client's shop that names a server shop entry the program does not serve.
constexpr int32_t kUnservedProduct = 9901;

// Sheets are found from the source directory, so the working directory of the test run does not
// matter. A missing or malformed sheet makes parse throw and fails the test, rather than yielding
// an empty table.
Json ReadSheet(const std::string& sheet) {
    std::ifstream in(testsupport::SourceDir() + "/content/tables/" + sheet + ".json");
    return Json::parse(in);
}

// A server shop line of the authored content: the item and its count.
struct Line {
    int32_t ItemId = 0;
    int64_t Count = 0;
};

// The authored server items and server shop, as the program serves them (use types do not
// matter to these services), plus the shop's products priced by a server shop entry.
struct ServedContent {
    tables::SpecRowSet Rows;
    // Ordered by item id, so begin() is the served item with the lowest id; the mail and coupon
    // tests use that one as their coin. The keys also decide which balances ServerCounts reports.
    std::map<int32_t, std::string> CodeOf;
    // The first product priced by the server shop, its key and the entry's lines.
    std::string ProductKey;
    // Both lists keep the order in which the shop entry names its lines. The purchase test
    // compares the rewards shown with Rewards index by index, so sorting or merging here would
    // break it.
    std::vector<Line> Consumes;
    std::vector<Line> Rewards;
};

// The order of the sheets matters: item codes come first because the last product's price is built
// from one, and the consume lines, reward lines and shop entries must be in their maps before the
// product loop resolves a price through them.
ServedContent ReadServedContent() {
    ServedContent content;
    for (const auto& item : ReadSheet("ServerItem")) {
        const auto id = item.at("ItemId").get<int32_t>();
        content.CodeOf[id] = item.at("CodeName").get<std::string>();
        content.Rows.ServerItem.push_back(
            profile::testing::CurrencyRow(static_cast<uint32_t>(id), content.CodeOf[id], tables::CurrencyUseType::None));
    }
    // Each line sheet into its rows and a map by id.
    auto readLines = [](const char* sheet, auto& rows) {
        // Fills two outputs from one pass: the rows go to the client's tables, while the returned
        // map lets a shop entry's list of line ids be resolved below. Should an id repeat, the
        // rows keep both and the map keeps the last.
        std::map<std::string, Line> lines;
        for (const auto& item : ReadSheet(sheet)) {
            // rows is a reference, and value_type cannot be named through a reference type, so
            // decay_t strips it first. The lambda then works for both sheets as long as their row
            // types have Id, ItemId and ItemCount.
            typename std::decay_t<decltype(rows)>::value_type row;
            row.Id = item.at("Id").get<std::string>();
            row.ItemId = item.at("ItemId").get<int32_t>();
            row.ItemCount = item.at("ItemCount").get<int32_t>();
            rows.push_back(row);
            lines[item.at("Id").get<std::string>()] = Line{row.ItemId, row.ItemCount};
        }
        return lines;
    };
    const auto consumes = readLines("ServerShopConsume", content.Rows.ServerShopConsume);
    const auto rewards = readLines("ServerShopReward", content.Rows.ServerShopReward);
    std::map<std::string, Json> shops;
    for (const auto& item : ReadSheet("ServerShop")) {
        tables::ServerShopRow row;
        row.Id = item.at("Id").get<std::string>();
        row.Consumes = item.value("Consumes", std::vector<std::string>{});
        row.Rewards = item.value("Rewards", std::vector<std::string>{});
        content.Rows.ServerShop.push_back(row);
        // The raw entry is kept so that its line ids are looked up only for the one product that
        // gets picked.
        shops[item.at("Id").get<std::string>()] = item;
    }
    for (const auto& item : ReadSheet("ShopProd_Currency")) {
        tables::ShopProd_CurrencyRow row;
        row.Id = item.at("Id").get<int32_t>();
        row.Group = item.value("Group", "");
        row.Price = item.value("Price", "");
        row.MaxCount = item.value("MaxCount", 0);
        content.Rows.ShopProd_Currency.push_back(row);
        // "Currency,<server shop id>,<code>,<count>"
        const std::string price = item.value("Price", "");
        // For "Currency,SS_A,gold,5" first is 8 and second is 13, so the id is substr(9, 4),
        // "SS_A". With no comma at all first is npos, first + 1 wraps to 0, the second search
        // finds nothing either, and the next line skips the product.
        const auto first = price.find(',');
        const auto second = price.find(',', first + 1);
        // The row is already stored at this point, so skipping affects just the choice of the test
        // product: the client's table still gets every product. A ProductKey that is already set
        // keeps the first match.
        if (!content.ProductKey.empty() || price.rfind("Currency,", 0) != 0 || second == std::string::npos) continue;
        const auto shop = shops.find(price.substr(first + 1, second - first - 1));
        if (shop == shops.end()) continue;
        content.ProductKey = "Currency:" + std::to_string(row.Id);
        // at() throws when the entry names a line its sheet lacks. A silently shorter list would
        // make the purchase test expect the wrong balances.
        for (const auto& id : shop->second.value("Consumes", std::vector<std::string>{})) content.Consumes.push_back(consumes.at(id));
        for (const auto& id : shop->second.value("Rewards", std::vector<std::string>{})) content.Rewards.push_back(rewards.at(id));
    }
    // Added to the client's product table alone, with no matching ServerShop row. The price is
    // well formed and uses a real item code, so the purchase gets as far as the server and is
    // refused there.
    tables::ShopProd_CurrencyRow unserved;
    unserved.Id = kUnservedProduct;
    unserved.Price = "Currency,SS_NotServed," + content.CodeOf.begin()->second + ",1";
    content.Rows.ShopProd_Currency.push_back(unserved);
    return content;
}

class LoopbackEconomyTest : public profile::testing::RecordTest {
protected:
    // Clients() runs here while manager, auth and lobby are still null. They are declared ahead of
    // authApi, so they are at least constructed by then, and SetUp fills them before the first
    // login. The probe lambda reads lobby when it is called, not now.
    LoopbackEconomyTest() : authApi(Clients()), gateBackend(authApi, [this] { return Probe(); }), ports(&gateBackend) {}

    // Each step feeds the next: the web layer needs the certificate of the running program, the
    // manager needs its address and the web layer, the clients need the manager's config, and the
    // services need clients that are logged in.
    void SetUp() override {
        RecordTest::SetUp();
        served = ReadServedContent();
        // A failed ASSERT in SetUp skips the test body but still runs TearDown, which is why
        // TearDown checks manager and server for null.
        ASSERT_FALSE(served.ProductKey.empty()) << "the content sells nothing through the server shop";
        UseTables(served.Rows);
        // The secured shop call tells the backend the loaded table version; the backend needs one.
        tables::SpecVersion::SetGame(1);
        server = std::make_unique<LocalBackendProcess>();
        web = std::make_unique<platform::io::CurlWebRequests>(platform::io::CurlWebRequestOptions{server->CertificatePath(), 64LL << 20});
        manager = std::make_unique<testnet::TestManager>();
        // The config receives web as a plain pointer and does not own it, so web has to outlive
        // the manager; TearDown releases them in that order.
        manager->Startup(testnet::LoopbackConfig(server->BaseUrl(), web.get(), "loopback-economy", 2));
        auto& config = *manager->InternalConfig();
        auth = std::make_unique<net::api::AuthClient>(config);
        lobby = std::make_unique<net::api::LobbyClient>(config);
        inventory = std::make_unique<net::api::InventoryClient>(config);
        post = std::make_unique<net::api::PostClient>(config);
        coupon = std::make_unique<net::api::CouponClient>(config);
        announcements = std::make_unique<net::api::AnnouncementClient>(config);
        leaderboard = std::make_unique<net::api::LeaderboardClient>(config);
        shopClient = std::make_unique<net::api::ShopClient>(config);
        LoginAs(kGuest);
        // An ASSERT that fails inside LoginAs ends that helper and not SetUp. Without a player id
        // the value becomes "" and the next check stops the setup here, before any service is
        // built.
        playerId = session::AuthHandler::PlayerId().value_or("");
        ASSERT_FALSE(playerId.empty());
        session::NetGate::EnableInteractive();

        // Evaluated each time a service asks, so it follows the current login and manager state.
        // It dereferences manager, so the services holding a copy are dropped in TearDown before
        // the manager is.
        auto online = [this] { return manager->IsStarted() && session::AuthHandler::IsAuthenticated(); };
        rewardTables = std::make_unique<catalog::SpecRewardTables>(Lookup());
        rewards = std::make_unique<domain::DungeonRewardHelper>(*rewardTables, random);
        shop = std::make_unique<ShopService>(*shopClient, ledger, purchases, resets, host, *rewards, shopSource, reporter);
        mail = std::make_unique<MailService>(*post, ledger, reporter, online, [] { return std::string("en"); });
        coupons = std::make_unique<CouponService>(*coupon, ledger, currency, reporter, online);
        board = std::make_unique<NotificationService>(*announcements, prefs, online);
        ranking = std::make_unique<RankingService>(*leaderboard, campaign, lobbyDungeon, online, [] { return std::string("Mika"); });
        // The ledger's re-read brings the server's balances (its own grants included).
        ledger.OnResync = [this] {
            // Moves each local balance by the difference, since the currency record is changed
            // through add and use calls. With 120 on the server and 100 locally it adds 20; with
            // 150 locally it uses 30. local is read once before both checks, so at most one of
            // them applies, and equal balances are left alone.
            for (const auto& [itemId, count] : ServerCounts()) {
                auto object = Lookup().CurrencyObject(served.CodeOf.at(itemId));
                const int32_t local = currency.GetCurrencyCount(object.get());
                if (count > local) currency.Internal_AddCurrency(object.get(), static_cast<int32_t>(count - local));
                if (count < local) currency.Internal_UseCurrency(object.get(), static_cast<int32_t>(local - count));
            }
        };
        // Run once by hand so the local record starts from the new account's server balances.
        // Without it ExpectConserved would compare against a record that had not been filled yet.
        ledger.OnResync();
    }
    // Takes things down in the reverse direction of SetUp: services, then clients, then the static
    // login state, the manager, the web layer and last the program they all talk to.
    void TearDown() override {
        shop.reset();
        ranking.reset();
        board.reset();
        coupons.reset();
        mail.reset();
        shopClient.reset();
        leaderboard.reset();
        announcements.reset();
        coupon.reset();
        post.reset();
        inventory.reset();
        lobby.reset();
        auth.reset();
        session::AuthHandler::ResetStatics();
        // LoginAs binds a pointer to this fixture's authApi into static state that outlives the
        // test. Empty ports clear it, so the next test cannot reach a destroyed object.
        session::AuthHandler::BindPorts({});
        if (manager) manager->Shutdown();
        manager.reset();
        web.reset();
        if (server) {
            // A clean exit of the program is part of every test's result; on any other exit code
            // its output is printed with the failure.
            EXPECT_EQ(server->Stop(), 0) << server->Output();
        }
        server.reset();
        // SetUp set the game table version in static state; resetting it keeps the value from
        // leaking into other tests of the same process.
        tables::SpecVersion::ResetForTesting();
        RecordTest::TearDown();
    }

    // A guest login (the same guest id is the same account every time).
    void LoginAs(const char* guest) {
        // The old login state is cleared first, so switching accounts in the middle of a test
        // begins from nothing rather than from the previous player.
        session::AuthHandler::ResetStatics();
        // The lambda keeps the pointer and not a copy of the text, and it stays bound after this
        // method returns. Callers must therefore pass a string that lives on, as the two constants
        // at the top do.
        session::AuthHandler::BindPorts({&authApi, nullptr, [guest] { return std::string(guest); }});
        ASSERT_TRUE(Run(session::AuthHandler::LoginAsGuestAsync({})).IsOk());
    }
    session::NetSessionClients Clients() { return testsession::LoopbackSessionClients(manager, auth, lobby); }
    platform::async::Task<session::GateProbeAnswer> Probe() { return session::CheckVersionProbeAsync(lobby.get()); }

    template <class T>
    T Run(platform::async::Task<T> task) {
        // Drives the scheduler and the web layer in real time until the task is done, so a test
        // body can call an asynchronous service and use its result on the next line.
        return frames.Run(*web, std::move(task));
    }
    void Run(platform::async::Task<void> task) { frames.Run(*web, std::move(task)); }
    Json Control(const std::string& path, const Json& body) {
        // Goes straight through the web layer to the program's address, past the manager and the
        // API clients, so seeding and arming do not depend on the code under test. The answer
        // comes back as JSON for callers that need a field of it.
        return testnet::RealTimeFrames::Control(*web, server->BaseUrl(), "POST", path, body.dump());
    }
    void Arm(const std::string& route, const std::string& kind) {
        // Call it right before the request it is meant to hit, since any other request to the same
        // route could meet the fault first.
        Control("/_test/fault", Json{{"route", route}, {"kind", kind}, {"nth", 1}});
    }
    // The server's seconds (its clock runs on this machine's, without an offset here).
    static int64_t ServerNow() { return static_cast<int64_t>(std::time(nullptr)); }

    // The player's server balances of every served item, read outside the gate.
    std::map<int32_t, int64_t> ServerCounts() {
        net::api::InventoryListRequest list;
        list.Limit = 100;
        const auto page = Run(inventory->ListAsync(&list));
        EXPECT_TRUE(page.IsSuccess()) << page.StatusCode << " " << page.ErrorMessage();
        std::map<int32_t, int64_t> counts;
        // Every served item starts at 0, so one the player does not hold is still in the map. That
        // gives two readings the same keys, which the == comparisons in the tests rely on, and
        // lets the ledger's re-read bring a local balance down to zero.
        for (const auto& [id, code] : served.CodeOf) counts[id] = 0;
        if (page.Value && page.Value->Items) {
            for (const auto& entry : *page.Value->Items) {
                // Items outside the served content are left out: callers look each key up with
                // CodeOf.at, which would throw for them.
                if (counts.count(entry.ItemId)) counts[entry.ItemId] = entry.Count;
            }
        }
        return counts;
    }
    int32_t Local(int32_t itemId) {
        return currency.GetCurrencyCount(Lookup().CurrencyObject(served.CodeOf.at(itemId)).get());
    }
    // Request ids by how often the program applied them, of one route.
    std::map<std::string, int> Applied(const std::string& route) {
        std::map<std::string, int> applied;
        const Json log = testnet::RealTimeFrames::Control(*web, server->BaseUrl(), "GET", "/_test/log");
        for (const auto& entry : log["data"]) {
            // The map's size is the number of distinct applied requests, and a value above 1 means
            // one request took effect twice. An attempt logged with another outcome is not
            // counted.
            if (entry["outcome"] == "applied" && entry["route"] == route) ++applied[entry["requestId"]];
        }
        return applied;
    }
    // The new mail's id; expiresAt: server seconds, or none.
    int64_t SeedMail(int32_t itemId, int64_t count, const std::string& title, std::optional<int64_t> expiresAt = {}) {
        // The extra pair of braces around the reward makes it a list holding one object; without
        // it the JSON library would build a bare object.
        Json body{{"playerId", playerId}, {"title", title}, {"rewards", {{{"itemId", itemId}, {"count", count}}}}};
        if (expiresAt) body["expiresAt"] = *expiresAt;
        // Gives 0 when the answer carries no postId, so a caller that needs the mail checks for an
        // id above 0.
        return Control("/_test/mail", body)["data"].value("postId", int64_t{0});
    }
    // After every step: the local balances are the server's (the services re-read them where
    // the server granted; the check re-reads nothing itself), no request id of the route was
    // applied twice, and neither guest id is in the log.
    void ExpectConserved(const std::string& route) {
        for (const auto& [itemId, count] : ServerCounts()) EXPECT_EQ(Local(itemId), count) << served.CodeOf.at(itemId);
        for (const auto& [id, times] : Applied(route)) EXPECT_EQ(times, 1) << route << " " << id;
        for (const auto& entry : logs.Entries()) {
            EXPECT_EQ(entry.Message.find(kGuest), std::string::npos) << entry.Message;
            EXPECT_EQ(entry.Message.find(kRivalGuest), std::string::npos) << entry.Message;
        }
    }

    // Declared first, so it is in place before the other members are built and is destroyed after
    // them.
    log::LogCapture logs;
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    testnet::RealTimeFrames frames{scheduler};
    ServedContent served;
    std::unique_ptr<LocalBackendProcess> server;
    std::unique_ptr<platform::io::CurlWebRequests> web;
    std::unique_ptr<testnet::TestManager> manager;
    std::unique_ptr<net::api::AuthClient> auth;
    std::unique_ptr<net::api::LobbyClient> lobby;
    std::unique_ptr<net::api::InventoryClient> inventory;
    std::unique_ptr<net::api::PostClient> post;
    std::unique_ptr<net::api::CouponClient> coupon;
    std::unique_ptr<net::api::AnnouncementClient> announcements;
    std::unique_ptr<net::api::LeaderboardClient> leaderboard;
    std::unique_ptr<net::api::ShopClient> shopClient;
    session::NetAuthApi authApi;
    session::AuthGateBackend gateBackend;
    testsession::GateRecorders ports;
    // The id of the first guest, read once in SetUp. It does not change when a test logs in as the
    // rival, so seeded mail goes to the player.
    std::string playerId;

    player::UserCurrencyData currency;
    player::UserCampaignData campaign;
    player::UserLobbyDungeonData lobbyDungeon;
    profile::UserPurchaseData purchases;
    profile::UserResetCountData resets;
    MemoryPreferences prefs;
    ScriptedLedger ledger{currency};
    ObtainRecorder reporter;
    CountingHost host;
    FirstPick random;
    // The reward helper is built on *rewardTables and TearDown resets neither, so the declaration
    // order counts: members are destroyed in reverse, the helper before its tables.
    std::unique_ptr<catalog::SpecRewardTables> rewardTables;
    std::unique_ptr<domain::DungeonRewardHelper> rewards;
    catalog::SpecShopSource shopSource;
    std::unique_ptr<ShopService> shop;
    std::unique_ptr<MailService> mail;
    std::unique_ptr<CouponService> coupons;
    std::unique_ptr<NotificationService> board;
    std::unique_ptr<RankingService> ranking;
};

TEST_F(LoopbackEconomyTest, AServerShopProductIsChargedOnceAndShowsWhatTheServerGranted) {
    const struct {
        std::string Name;
        std::string Fault;  // armed on the purchase route, or none
    } rows[] = {
        {"answered", ""},
        // The answer is cut off over the socket: the purchase is sent again under its id and
        // the server replays what it applied.
        {"connection dropped mid-answer", "close"},
    };
    int bought = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Read anew for each row, because the second purchase starts from the balances and the
        // applied log that the first one left behind.
        const auto before = ServerCounts();
        const size_t ids = Applied("/api/shop/purchase").size();
        if (!row.Fault.empty()) Arm("/api/shop/purchase", row.Fault);
        const auto answer = Run(shop->Purchase({served.ProductKey, "", ""}));
        ASSERT_TRUE(answer.Success) << (answer.Error ? answer.Error->Code + " " + answer.Error->Message : "");
        ++bought;
        // Consumes and rewards are summed per item, so an item on both sides nets out: 100 held,
        // 30 charged and 5 granted leaves 75. The whole map is compared, which also catches a
        // change to an item the entry does not mention.
        auto expected = before;
        for (const auto& line : served.Consumes) expected[line.ItemId] -= line.Count;
        for (const auto& line : served.Rewards) expected[line.ItemId] += line.Count;
        EXPECT_EQ(ServerCounts(), expected);
        // What the player is shown is what the server granted.
        ASSERT_TRUE(answer.RewardItems);
        ASSERT_EQ(answer.RewardItems->size(), served.Rewards.size());
        for (size_t i = 0; i < served.Rewards.size(); ++i) {
            EXPECT_EQ(answer.RewardItems->at(i).Code(), served.CodeOf.at(served.Rewards[i].ItemId));
            EXPECT_EQ(answer.RewardItems->at(i).Value(), served.Rewards[i].Count);
        }
        // The purchase record lives through both rows, so the count expected is 1 and then 2. A
        // resent purchase counted twice would give 3 in the second row.
        EXPECT_EQ(purchases.GetResetCount(served.ProductKey, tables::ResetDateType::None), bought);
        // One new request id per purchase, whatever was resent.
        EXPECT_EQ(Applied("/api/shop/purchase").size(), ids + 1);
        ExpectConserved("/api/shop/purchase");
    }
}

TEST_F(LoopbackEconomyTest, AProductTheServerDoesNotSellChargesAndCountsNothing) {
    const auto before = ServerCounts();
    const std::string key = "Currency:" + std::to_string(kUnservedProduct);
    const auto answer = Run(shop->Purchase({key, "", ""}));
    EXPECT_FALSE(answer.Success);
    ASSERT_TRUE(answer.Error);
    // The server's own refusal, not a lookup failure of the client.
    EXPECT_EQ(answer.Error->Code, "SHOP_ITEM_NOT_FOUND");
    // rfind with position 0 tests for a prefix: the message must begin with the client's purchase
    // failure text, and what follows it is left open.
    EXPECT_EQ(answer.Error->Message.rfind("구매 실패: ", 0), 0u) << answer.Error->Message;
    EXPECT_EQ(purchases.GetResetCount(key, tables::ResetDateType::None), 0);
    EXPECT_EQ(ServerCounts(), before);
    // The program and its log are new for each test, so an empty result means that no purchase at
    // all was applied here.
    EXPECT_TRUE(Applied("/api/shop/purchase").empty());
    ExpectConserved("/api/shop/purchase");
}

TEST_F(LoopbackEconomyTest, SeededMailIsClaimedOnceThenTheRestAllAtOnce) {
    const int32_t coin = served.CodeOf.begin()->first;
    // Later checks are relative to this balance, so the test holds whatever a new account is given
    // at login.
    const int64_t start = ServerCounts()[coin];
    const int64_t gift = SeedMail(coin, 7, "Gift");
    ASSERT_GT(gift, 0);
    Run(mail->LoadAsync());
    ASSERT_EQ(mail->GetMails().size(), 1u);
    EXPECT_EQ(mail->GetMails().front().Id, gift);
    EXPECT_EQ(mail->GetMails().front().Title, "Gift");
    EXPECT_EQ(mail->GetMails().front().Status, MailStatus::New);

    const auto claimed = Run(mail->ClaimAsync(gift));
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed.front().Code(), served.CodeOf.at(coin));
    EXPECT_EQ(claimed.front().Value(), 7);
    EXPECT_EQ(ServerCounts()[coin], start + 7);
    EXPECT_EQ(Local(coin), start + 7);
    // Claimed again after a reload: refused by the server, nothing more.
    Run(mail->LoadAsync());
    // A claimed mail stays listed after a reload and changes status, which is why the counts
    // further down still include it.
    ASSERT_EQ(mail->GetMails().size(), 1u);
    EXPECT_EQ(mail->GetMails().front().Status, MailStatus::Rewarded);
    EXPECT_TRUE(Run(mail->ClaimAsync(gift)).empty());
    EXPECT_EQ(ServerCounts()[coin], start + 7);
    ExpectConserved("/api/post/reward");

    // Three mails are listed next: the claimed gift and these two. The bulk claim pays 3 + 4 = 7;
    // paying the gift again would make it 14, and paying the late one would add 50.
    SeedMail(coin, 3, "One");
    SeedMail(coin, 4, "Two");
    // Past its claim period on the server's clock: neither listed nor paid.
    SeedMail(coin, 50, "Late", ServerNow() - 1);
    Run(mail->LoadAsync());
    ASSERT_EQ(mail->GetMails().size(), 3u);
    const auto all = Run(mail->ClaimAllAsync());
    ASSERT_EQ(all.size(), 1u);  // gathered by currency
    EXPECT_EQ(all.front().Value(), 7);
    // start + 7 from the single claim plus 7 from this one.
    EXPECT_EQ(ServerCounts()[coin], start + 14);
    Run(mail->LoadAsync());
    for (const auto& each : mail->GetMails()) EXPECT_EQ(each.Status, MailStatus::Rewarded) << each.Id;
    EXPECT_TRUE(Run(mail->ClaimAllAsync()).empty());
    EXPECT_EQ(ServerCounts()[coin], start + 14);
    // Single and bulk claims use different routes, so each route is checked for requests applied
    // twice.
    ExpectConserved("/api/post/reward-all");
}

TEST_F(LoopbackEconomyTest, ASeededCouponIsRedeemedOnceAndEachRefusalHasItsText) {
    const int32_t coin = served.CodeOf.begin()->first;
    // Json::array makes it plain that this is a list with one reward object, which all the coupons
    // below share.
    const Json rewardLines = Json::array({Json{{"itemId", coin}, {"count", 40}}});
    const int64_t now = ServerNow();
    // The window reaches a minute back and an hour ahead, so the seconds the test takes cannot
    // move it across an edge. Each coupon after this one has a single reason to be refused, which
    // ties each expected code to one cause.
    Control("/_test/coupon", Json{{"code", "SPRING"}, {"rewards", rewardLines}, {"startAt", now - 60}, {"endAt", now + 3600}});
    Control("/_test/coupon", Json{{"code", "GONE"}, {"rewards", rewardLines}, {"deleted", true}});
    Control("/_test/coupon", Json{{"code", "OFF"}, {"rewards", rewardLines}, {"active", false}});
    Control("/_test/coupon", Json{{"code", "LATER"}, {"rewards", rewardLines}, {"startAt", now + 3600}});
    Control("/_test/coupon", Json{{"code", "OLD"}, {"rewards", rewardLines}, {"endAt", now - 60}});
    const int64_t start = ServerCounts()[coin];

    const auto redeemed = Run(coupons->RedeemAsync({"SPRING"}));
    ASSERT_TRUE(redeemed.Success) << (redeemed.Error ? redeemed.Error->Code : "");
    ASSERT_TRUE(redeemed.Rewards);
    ASSERT_EQ(redeemed.Rewards->size(), 1u);
    EXPECT_EQ(redeemed.Rewards->front().Code(), served.CodeOf.at(coin));
    EXPECT_EQ(redeemed.Rewards->front().Value(), 40);
    EXPECT_EQ(ServerCounts()[coin], start + 40);

    const struct {
        std::string Code;
        std::string Error;
        std::string Message;
    } refusals[] = {
        {"SPRING", "COUPON_ALREADY_USED", "Code.Coupon.AlreadyUsed"},
        {"NOPE", "COUPON_NOT_FOUND", "Code.Coupon.NotFound"},
        {"GONE", "COUPON_DELETED", "Code.Coupon.Unusable"},
        {"OFF", "COUPON_NOT_ACTIVE", "Code.Coupon.NotYet"},
        {"LATER", "COUPON_NOT_AVAILABLE", "Code.Coupon.Unusable"},
        {"OLD", "COUPON_EXPIRED", "Code.Coupon.Expired"},
    };
    // SPRING comes first because it has just been redeemed. Code and text are both compared since
    // neither implies the other: GONE and LATER share one text under different codes, and it is
    // OFF, not LATER, that reads as not yet usable.
    for (const auto& refusal : refusals) {
        ExpectError(Run(coupons->RedeemAsync({refusal.Code})), refusal.Error, refusal.Message, refusal.Code);
    }
    EXPECT_EQ(ServerCounts()[coin], start + 40);
    // Seven redeem calls were made in all, and the first is the one that was applied; a refusal
    // must leave no applied entry.
    EXPECT_EQ(Applied("/api/coupon/reward").size(), 1u);
    ExpectConserved("/api/coupon/reward");
}

TEST_F(LoopbackEconomyTest, NoticesInDisplayOrderOnlyWithinTheirWindow) {
    const int64_t now = ServerNow();
    // Seeded out of display order, so the order checked below cannot come from insertion. "soon"
    // has the lowest priority number and would lead the list if its start time were ignored.
    const Json notices[] = {
        {{"id", "old"}, {"title", "Old"}, {"priority", 1}, {"startAt", now - 100}},
        {{"id", "ended"}, {"title", "Ended"}, {"priority", 1}, {"startAt", now - 100}, {"endAt", now - 50}},
        {{"id", "new"}, {"title", "New"}, {"priority", 1}, {"startAt", now - 10}},
        {{"id", "soon"}, {"title", "Soon"}, {"priority", 0}, {"startAt", now + 3600}},
        {{"id", "low"}, {"title", "Low"}, {"priority", 2}, {"startAt", now - 5}},
    };
    for (const auto& notice : notices) Control("/_test/notice", notice);
    Run(board->LoadAsync());
    std::vector<std::string> ids;
    std::vector<std::string> titles;
    for (const auto& notice : board->GetNotifications()) {
        ids.push_back(notice.Id);
        titles.push_back(notice.Title);
    }
    // Lower priority numbers come first, and within one priority the later start does: "new" began
    // 10 seconds ago and precedes "old" at 100. "low" is the most recent of the three but has
    // priority 2, so it is last.
    EXPECT_EQ(ids, (std::vector<std::string>{"new", "old", "low"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"New", "Old", "Low"}));
}

TEST_F(LoopbackEconomyTest, ARankingBoardHoldsTheOwnEntryBesideARivalsBetterOne) {
    const std::string dungeon = "DG_Forge";
    // A rival on another account clears more floors first.
    LoginAs(kRivalGuest);
    player::UserLobbyDungeonData rivalRecord;
    for (int i = 0; i < 5; ++i) rivalRecord.Internal_AdvanceFloor(dungeon);
    // Uses the same leaderboard client as the player's service but its own dungeon record and
    // name. The login in force when the score is sent decides whose entry it becomes, so this
    // report must finish before the switch back.
    RankingService rival(*leaderboard, campaign, rivalRecord, [] { return true; }, [] { return std::string("Rival"); });
    Run(rival.ReportLobbyDungeonAsync(dungeon));
    // The player, back on the own account.
    LoginAs(kGuest);
    for (int i = 0; i < 3; ++i) lobbyDungeon.Internal_AdvanceFloor(dungeon);
    // The expected score is taken from the record instead of being written as a number. The check
    // after it rules out a score of 0, with which the comparisons below would prove little.
    const float own = static_cast<float>(lobbyDungeon.GetClearedFloor(dungeon));
    ASSERT_GT(own, 0.0f);
    Run(ranking->ReportLobbyDungeonAsync(dungeon));

    const auto answer = Run(ranking->GetBoardAsync({dungeon, 10}));
    ASSERT_TRUE(answer.Success) << (answer.Error ? answer.Error->Code : "");
    ASSERT_TRUE(answer.Entries);
    ASSERT_EQ(answer.Entries->size(), 2u);
    EXPECT_EQ(answer.Entries->at(0).Name, "Rival");
    EXPECT_EQ(answer.Entries->at(0).Rank, 1);
    EXPECT_GT(answer.Entries->at(0).Score, own);
    EXPECT_EQ(answer.Entries->at(1).Name, "Mika");
    EXPECT_EQ(answer.Entries->at(1).Rank, 2);
    // Exact float comparison is fine here, as a small whole floor number is represented exactly.
    EXPECT_EQ(answer.Entries->at(1).Score, own);
    ASSERT_TRUE(answer.MyEntry);
    EXPECT_EQ(answer.MyEntry->Rank, 2);
    EXPECT_EQ(answer.MyEntry->Score, own);
    EXPECT_EQ(answer.MyEntry->Name, "Mika");
    // A board the player never reached: no own entry.
    const auto campaignBoard = Run(ranking->GetBoardAsync({}));
    ASSERT_TRUE(campaignBoard.Success);
    ASSERT_TRUE(campaignBoard.Entries);
    EXPECT_TRUE(campaignBoard.Entries->empty());
    EXPECT_FALSE(campaignBoard.MyEntry);
    // Balances are read for the account now logged in. The player is back on the first guest, so
    // they can be compared with the local record filled in SetUp.
    ExpectConserved("/api/leaderboard/set");
}

}  // namespace
}  // namespace cb::services::loopback
