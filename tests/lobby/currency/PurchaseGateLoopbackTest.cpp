// A shop button's purchase gate over the shop service against the local backend program on
// loopback (verified HTTPS, the real login and server call gate; the program is started on a
// free port in a fresh folder for each test and always stopped). The client's shop tables are
// read from the same authored content the program serves.

#include <gtest/gtest.h>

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
#include "core/helpers/IRandomSource.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "fixtures/net/CurlPump.h"
#include "fixtures/net/NetFixture.h"
#include "fixtures/services/CountingHost.h"
#include "fixtures/session/GateRecorders.h"
#include "fixtures/session/LoopbackSessionClients.h"
#include "lobby/currency/PurchaseGate.h"
#include "net/api/clients/AuthClient.h"
#include "net/api/clients/InventoryClient.h"
#include "net/api/clients/LobbyClient.h"
#include "net/api/clients/ShopClient.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/io/CurlWebRequests.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "profile/shop/UserPurchaseData.h"
#include "services/economy/ShopService.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/ledger/IInventoryReporter.h"
#include "session/auth/AuthGateBackend.h"
#include "session/auth/AuthHandler.h"
#include "session/auth/NetSessionApi.h"
#include "support/LocalBackendProcess.h"
#include "tables/manager/SpecVersion.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::lobby::loopback {
namespace {

using Json = nlohmann::json;
using platform::async::Task;
using testsupport::LocalBackendProcess;

// Handed to the login through the ports bound in SetUp.
constexpr const char* kGuest = "loopback-gate-guest-7d20";
// Used both to arm the fault and to filter the program's log, so the two refer to the same
// requests.
constexpr const char* kRoute = "/api/shop/purchase";

// A sheet that cannot be opened leaves the stream empty, and parse then throws, so missing content
// fails the test instead of reading as an empty table.
Json ReadSheet(const std::string& sheet) {
    std::ifstream in(testsupport::SourceDir() + "/content/tables/" + sheet + ".json");
    return Json::parse(in);
}

// One price or reward entry. Count is 64 bits wide like the server's balances, and is narrowed
// where it meets the local int32_t amounts.
struct Line {
    int32_t ItemId = 0;
    int64_t Count = 0;
};

// The served currencies and server shop, and the first shop product the server prices.
struct Served {
    tables::SpecRowSet Rows;
    std::map<int32_t, std::string> CodeOf;
    // Has the form "Currency:<product id>" and stays empty when no product is priced through a
    // known server shop; SetUp stops the test in that case.
    std::string ProductKey;
    std::vector<Line> Consumes;
    std::vector<Line> Rewards;
};

// Loads the sheets in the order of their references: items, then price and reward lines, then
// shops, then products. By the time a product is read, its shop id and the line ids of that shop
// can be resolved from the maps built before.
Served ReadServed() {
    Served served;
    for (const auto& item : ReadSheet("ServerItem")) {
        const auto id = item.at("ItemId").get<int32_t>();
        served.CodeOf[id] = item.at("CodeName").get<std::string>();
        // Every item is registered with use type None, whatever its sheet says, so no recharge or
        // reset by time shifts a local balance away from the server's.
        served.Rows.ServerItem.push_back(
            profile::testing::CurrencyRow(static_cast<uint32_t>(id), served.CodeOf[id], tables::CurrencyUseType::None));
    }
    // Works for both line sheets because the row type is taken from the vector passed in; decay_t
    // strips the reference first. It fills that vector and returns an index by Id, in which a
    // repeated Id keeps its last line.
    auto readLines = [](const char* sheet, auto& rows) {
        std::map<std::string, Line> lines;
        for (const auto& item : ReadSheet(sheet)) {
            typename std::decay_t<decltype(rows)>::value_type row;
            row.Id = item.at("Id").get<std::string>();
            row.ItemId = item.at("ItemId").get<int32_t>();
            row.ItemCount = item.at("ItemCount").get<int32_t>();
            rows.push_back(row);
            lines[row.Id] = Line{row.ItemId, row.ItemCount};
        }
        return lines;
    };
    const auto consumes = readLines("ServerShopConsume", served.Rows.ServerShopConsume);
    const auto rewards = readLines("ServerShopReward", served.Rows.ServerShopReward);
    std::map<std::string, Json> shops;
    for (const auto& item : ReadSheet("ServerShop")) {
        tables::ServerShopRow row;
        row.Id = item.at("Id").get<std::string>();
        // A shop without this key gets an empty list, whereas a missing Id throws through at().
        row.Consumes = item.value("Consumes", std::vector<std::string>{});
        row.Rewards = item.value("Rewards", std::vector<std::string>{});
        served.Rows.ServerShop.push_back(row);
        shops[row.Id] = item;
    }
    for (const auto& item : ReadSheet("ShopProd_Currency")) {
        tables::ShopProd_CurrencyRow row;
        row.Id = item.at("Id").get<int32_t>();
        row.Group = item.value("Group", "");
        row.Price = item.value("Price", "");
        row.MaxCount = item.value("MaxCount", 0);
        served.Rows.ShopProd_Currency.push_back(row);
        // "Currency,<server shop id>,<code>,<count>"
        const std::string price = row.Price;
        const auto first = price.find(',');
        const auto second = price.find(',', first + 1);
        // Rows after the first match are still added to the tables but no longer examined. For
        // "Currency,abc,Coin,5" the commas are at 8 and 12, so the shop id is the 3 characters
        // from position 9, "abc". A price without a second comma is skipped before the substring
        // is taken.
        if (!served.ProductKey.empty() || price.rfind("Currency,", 0) != 0 || second == std::string::npos) continue;
        const auto shop = shops.find(price.substr(first + 1, second - first - 1));
        // A price that names a shop absent from the sheet does not end the search; the next
        // product is tried.
        if (shop == shops.end()) continue;
        served.ProductKey = "Currency:" + std::to_string(row.Id);
        // at() throws on a line id that its sheet does not hold, so a broken reference in the
        // content is reported here and not as a wrong balance later.
        for (const auto& id : shop->second.value("Consumes", std::vector<std::string>{})) served.Consumes.push_back(consumes.at(id));
        for (const auto& id : shop->second.value("Rewards", std::vector<std::string>{})) served.Rewards.push_back(rewards.at(id));
    }
    return served;
}

// Draws the lowest value each time, which keeps the reward helper's random choices the same from
// run to run.
class FirstPick final : public core::IRandomSource {
public:
    double NextDouble() override { return 0.0; }
};

// Satisfies the shop service's need for a reporter and discards what it is told; the tests judge
// balances and the program's log instead.
class NoReports final : public services::IInventoryReporter {
public:
    void CurrencyChanged(const profile::Currency&, int32_t, bool, const std::string&, const std::string&) override {}
    void Obtained(const std::vector<text::ObtainableItem>&, const std::string&, const std::string&, const std::vector<std::string>&) override {}
    void ObtainedForOffers(const std::vector<text::ObtainableItem>&, const std::string&) override {}
};

// A ledger that accepts every local change and whose re-read makes the local balances the
// server's (the server charges and grants shop purchases itself).
class MirrorLedger final : public services::IInventoryGateway {
public:
    explicit MirrorLedger(player::UserCurrencyData& currency) : currency_(currency) {}
    // Set by SetUp once the inventory client exists. While it is empty, ResyncAsync does nothing.
    std::function<Task<void>()> Reread;
    Task<bool> AddAsync(const profile::Currency* c, int32_t amount, std::string, std::string) override {
        // An amount of zero or less changes nothing and still counts as accepted.
        if (amount > 0) currency_.Internal_AddCurrency(c, amount);
        co_return true;
    }
    Task<bool> UseAsync(const profile::Currency* c, int32_t amount, std::string, std::string) override {
        // Nothing to pay succeeds without touching the record; otherwise the result is whether the
        // record could take the amount.
        co_return amount <= 0 || currency_.Internal_UseCurrency(c, amount);
    }
    // The deferred forms apply at once through the immediate ones, so nothing is ever left pending
    // and SettleAsync can report Settled straight away.
    Task<bool> AddDeferredAsync(const profile::Currency* c, int32_t amount, std::string at, std::string detail) override {
        co_return co_await AddAsync(c, amount, std::move(at), std::move(detail));
    }
    Task<bool> UseDeferredAsync(const profile::Currency* c, int32_t amount, std::string at, std::string detail) override {
        co_return co_await UseAsync(c, amount, std::move(at), std::move(detail));
    }
    Task<services::SettleOutcome> SettleAsync() override { co_return services::SettleOutcome::Settled; }
    Task<void> SetAsync(const profile::Currency*, int32_t) override { co_return; }
    // Accepts the rewards without adding them. They reach the local record through the re-read;
    // adding them here as well would have no source in the server's balances.
    Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem>, std::string, std::string, std::vector<std::string>) override {
        co_return true;
    }
    Task<void> InitializeAsync() override { co_return; }
    Task<void> ResyncAsync() override {
        if (Reread) co_await Reread();
    }

private:
    player::UserCurrencyData& currency_;
};

// Runs the gate, shop service and HTTP clients against the local program. Members that others
// refer to are declared first, since construction follows declaration order and destruction
// reverses it.
class PurchaseGateLoopbackTest : public profile::testing::RecordTest {
protected:
    // Runs before SetUp, when manager, auth and lobby are constructed but still empty; they are
    // declared ahead of authApi so that Clients() may name them. The probe lambda reads lobby when
    // it is called, not here.
    PurchaseGateLoopbackTest() : authApi(Clients()), gateBackend(authApi, [this] { return Probe(); }), ports(&gateBackend) {}

    void SetUp() override {
        RecordTest::SetUp();
        served = ReadServed();
        ASSERT_FALSE(served.ProductKey.empty()) << "the content sells nothing through the server shop";
        ASSERT_FALSE(served.Consumes.empty()) << "the product costs nothing";
        UseTables(served.Rows);
        tables::SpecVersion::SetGame(1);
        // The order follows what each step needs: the web layer takes the program's certificate
        // path, the manager takes its base URL and the web layer, and the clients take the
        // manager's configuration.
        server = std::make_unique<LocalBackendProcess>();
        web = std::make_unique<platform::io::CurlWebRequests>(platform::io::CurlWebRequestOptions{server->CertificatePath(), 64LL << 20});
        manager = std::make_unique<testnet::TestManager>();
        manager->Startup(testnet::LoopbackConfig(server->BaseUrl(), web.get(), "loopback-gate", 2));
        auto& config = *manager->InternalConfig();
        auth = std::make_unique<net::api::AuthClient>(config);
        lobby = std::make_unique<net::api::LobbyClient>(config);
        inventory = std::make_unique<net::api::InventoryClient>(config);
        shopClient = std::make_unique<net::api::ShopClient>(config);
        // The handler's state is static and outlives a fixture, so it is cleared before the ports
        // of this test are bound.
        session::AuthHandler::ResetStatics();
        session::AuthHandler::BindPorts({&authApi, nullptr, [] { return std::string(kGuest); }});
        // The login has to succeed before the gate is made interactive and before the first
        // balance read below.
        ASSERT_TRUE(Run(session::AuthHandler::LoginAsGuestAsync({})).IsOk());
        session::NetGate::EnableInteractive();
        rewardTables = std::make_unique<catalog::SpecRewardTables>(Lookup());
        rewards = std::make_unique<domain::DungeonRewardHelper>(*rewardTables, random);
        shop = std::make_unique<services::ShopService>(*shopClient, ledger, purchases, resets, host, *rewards, shopSource, reporter);
        // Lets the ledger's resync copy the server's balances into the local record after a
        // purchase.
        ledger.Reread = [this]() -> Task<void> { Mirror(co_await ServerCountsAsync()); };
        // Starts the local record at the server's balances, so that CanClick judges the amount the
        // program would really charge against.
        Mirror(ServerCounts());
    }
    // Takes things down from user to used: the shop service before its client, the clients before
    // the manager, the manager before the web layer it was given, and the program last. It also
    // runs after a failed assertion in SetUp, hence the null checks.
    void TearDown() override {
        shop.reset();
        shopClient.reset();
        inventory.reset();
        lobby.reset();
        auth.reset();
        session::AuthHandler::ResetStatics();
        session::AuthHandler::BindPorts({});
        if (manager) manager->Shutdown();
        manager.reset();
        web.reset();
        if (server) {
            // A program that ends with another exit code fails the test and prints its own output
            // as the reason.
            EXPECT_EQ(server->Stop(), 0) << server->Output();
        }
        server.reset();
        tables::SpecVersion::ResetForTesting();
        RecordTest::TearDown();
    }

    session::NetSessionClients Clients() { return testsession::LoopbackSessionClients(manager, auth, lobby); }
    Task<session::GateProbeAnswer> Probe() { return session::CheckVersionProbeAsync(lobby.get()); }
    // Lets a plain test body wait for a coroutine: the frames are run together with the web layer
    // until the task has finished, and its result is returned.
    template <class T>
    T Run(Task<T> task) {
        return frames.Run(*web, std::move(task));
    }
    void Run(Task<void> task) { frames.Run(*web, std::move(task)); }
    // The default body is a JSON null, which is sent as an empty string and not as the text
    // "null".
    Json Control(const std::string& method, const std::string& path, const Json& body = {}) {
        return testnet::RealTimeFrames::Control(*web, server->BaseUrl(), method, path, body.is_null() ? "" : body.dump());
    }

    // The server's balances of every served item, read outside the gate.
    std::map<int32_t, int64_t> ServerCounts() { return Run(ServerCountsAsync()); }
    Task<std::map<int32_t, int64_t>> ServerCountsAsync() {
        net::api::InventoryListRequest list;
        list.Limit = 100;
        const auto page = co_await inventory->ListAsync(&list);
        EXPECT_TRUE(page.IsSuccess()) << page.StatusCode << " " << page.ErrorMessage();
        std::map<int32_t, int64_t> counts;
        // Starts every served item at 0, so one without an inventory entry reads as 0 instead of
        // being absent. Two reads can then be compared as whole maps.
        for (const auto& [id, code] : served.CodeOf) counts[id] = 0;
        if (page.Value && page.Value->Items) {
            for (const auto& entry : *page.Value->Items)
                if (counts.count(entry.ItemId)) counts[entry.ItemId] = entry.Count;
        }
        co_return counts;
    }
    // The local record set to the server's balances.
    void Mirror(const std::map<int32_t, int64_t>& counts) {
        for (const auto& [itemId, count] : counts)
            currency.Internal_SetCurrency(Lookup().CurrencyObject(served.CodeOf.at(itemId)).get(), static_cast<int32_t>(count));
    }
    // How often the program saw the route, by outcome ("applied", "replayed", ...).
    std::map<std::string, int> Outcomes() {
        std::map<std::string, int> outcomes;
        // Entries of other routes, such as the login's, are left out. An outcome that did not
        // occur has no key, so an empty map means that no purchase arrived.
        const Json log = Control("GET", "/_test/log");
        for (const auto& entry : log["data"])
            if (entry["route"].get<std::string>() == kRoute) ++outcomes[entry["outcome"].get<std::string>()];
        return outcomes;
    }
    // A gate for the product's first price line, its purchase run through the shop service.
    std::unique_ptr<PurchaseGate> ShopGate() {
        auto gate = std::make_unique<PurchaseGate>(&currency);
        const Line& cost = served.Consumes.front();
        // The gate checks this one line, even if the product's shop lists several things to pay.
        gate->SetNeedCurrency({served.CodeOf.at(cost.ItemId), static_cast<int32_t>(cost.Count)});
        gate->Set(PurchaseType::Currency);
        // The result goes to the fixture's answer, and done is completed after it, so a test that
        // waits for done finds the answer in place. done completes once, which suits a single
        // purchase per test.
        gate->OnPurchase = [this](PurchaseType) -> Task<void> {
            // A named request: a braced temporary inside a co_await is destroyed twice by this
            // compiler.
            services::PurchaseRequest request{served.ProductKey, "", ""};
            answer = co_await shop->Purchase(std::move(request));
            done.TrySetResult();
        };
        return gate;
    }

    log::LogCapture logs;
    // Declared ahead of the clients and the service, so it is still there when they are destroyed.
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    testnet::RealTimeFrames frames{scheduler};
    Served served;
    std::unique_ptr<LocalBackendProcess> server;
    std::unique_ptr<platform::io::CurlWebRequests> web;
    std::unique_ptr<testnet::TestManager> manager;
    std::unique_ptr<net::api::AuthClient> auth;
    std::unique_ptr<net::api::LobbyClient> lobby;
    std::unique_ptr<net::api::InventoryClient> inventory;
    std::unique_ptr<net::api::ShopClient> shopClient;
    session::NetAuthApi authApi;
    session::AuthGateBackend gateBackend;
    testsession::GateRecorders ports;

    player::UserCurrencyData currency;
    profile::UserPurchaseData purchases;
    profile::UserResetCountData resets;
    // Holds a reference to currency, which must therefore be declared above it.
    MirrorLedger ledger{currency};
    NoReports reporter;
    services::testing::CountingHost host;
    FirstPick random;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables;
    std::unique_ptr<domain::DungeonRewardHelper> rewards;
    catalog::SpecShopSource shopSource;
    std::unique_ptr<services::ShopService> shop;
    // Empty until a purchase has come back, which is how a test sees that none was run.
    std::optional<services::PurchaseResponse> answer;
    platform::async::CompletionSource<void> done;
};

TEST_F(PurchaseGateLoopbackTest, APurchaseTheBalanceCannotCoverSendsNoRequest) {
    const Line& cost = served.Consumes.front();
    const profile::Currency* paid = Lookup().CurrencyObject(served.CodeOf.at(cost.ItemId)).get();
    // Lowers the local balance to one below the price and leaves the server's alone: with a price
    // of 10 the player holds 9. The refusal must therefore come from the gate itself.
    currency.Internal_SetCurrency(paid, static_cast<int32_t>(cost.Count) - 1);
    auto gate = ShopGate();
    EXPECT_FALSE(gate->CanClick());
    const auto before = ServerCounts();
    gate->Click();
    gate->Click();
    EXPECT_FALSE(gate->Purchasing());
    EXPECT_FALSE(answer.has_value());
    // The program's own log is the evidence here; an unchanged balance alone would also fit a
    // request that the server turned down.
    EXPECT_TRUE(Outcomes().empty()) << "the program never saw a purchase";
    EXPECT_EQ(ServerCounts(), before);
}

TEST_F(PurchaseGateLoopbackTest, APurchaseWhoseAnswerIsLostIsChargedOnceAndNotLost) {
    const auto before = ServerCounts();
    // A guest who cannot pay would have the tap refused by the gate, and the wait for done below
    // would not end.
    ASSERT_GE(before.at(served.Consumes.front().ItemId), served.Consumes.front().Count) << "the guest cannot afford the product";
    auto gate = ShopGate();
    ASSERT_TRUE(gate->CanClick());
    // The answer is cut off over the socket: the service sends the purchase again under its id.
    Control("POST", "/_test/fault", Json{{"route", kRoute}, {"kind", "close"}, {"nth", 1}});
    gate->Click();
    gate->Click();  // a second tap while the purchase runs
    // No frames have run since the taps, so the request cannot have been answered yet and the
    // purchase is still open.
    EXPECT_TRUE(gate->Purchasing());
    Run(done.Task());
    // done is completed inside the handler, before that coroutine has returned to the gate. One
    // more frame lets the gate finish and clear its flag.
    Run([]() -> Task<void> { co_await platform::async::NextFrame(); }());
    EXPECT_FALSE(gate->Purchasing());
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->Success) << (answer->Error ? answer->Error->Code + " " + answer->Error->Message : "");

    auto expected = before;
    // Prices and rewards are applied one after the other, so an item that is both paid and granted
    // ends at the net: 100 with 30 paid and 5 granted gives 75.
    for (const auto& line : served.Consumes) expected[line.ItemId] -= line.Count;
    for (const auto& line : served.Rewards) expected[line.ItemId] += line.Count;
    EXPECT_EQ(ServerCounts(), expected) << "charged once, granted once";
    const auto outcomes = Outcomes();
    std::string seen;
    for (const auto& [outcome, times] : outcomes) seen += outcome + "=" + std::to_string(times) + " ";
    // The balance check alone could not tell one charge from a charge and a refund, so the
    // outcomes are counted too. A missing key counts as 0, which avoids a throw from at().
    EXPECT_EQ(outcomes.count("applied") ? outcomes.at("applied") : 0, 1) << "one purchase applied, whatever was resent: " << seen;
    EXPECT_GE(outcomes.count("replayed") ? outcomes.at("replayed") : 0, 1) << "the lost answer was asked for again: " << seen;
    // The local purchase record must also count the resent purchase once.
    EXPECT_EQ(purchases.GetResetCount(served.ProductKey, tables::ResetDateType::None), 1);
    // What the player now holds is what the server holds.
    for (const auto& [itemId, count] : expected)
        EXPECT_EQ(currency.GetCurrencyCount(Lookup().CurrencyObject(served.CodeOf.at(itemId)).get()), count) << served.CodeOf.at(itemId);
}

}  // namespace
}  // namespace cb::lobby::loopback
