// The shop, mailbox, coupon, notice and ranking services against the local backend's own rules, in
// process on the virtual clock, through the whole client chain and the server call gate. The
// conservation rows arm one fault on the claim's route and then check, after a balance re-read,
// that the client's balance equals the server's and that nothing was granted twice.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "catalog/parse/SpecShopSource.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "fixtures/services/CountingHost.h"
#include "fixtures/session/GateBackendWorld.h"
#include "net/api/clients/AnnouncementClient.h"
#include "net/api/clients/CouponClient.h"
#include "net/api/clients/InventoryClient.h"
#include "net/api/clients/LeaderboardClient.h"
#include "net/api/clients/PostClient.h"
#include "net/api/clients/ShopClient.h"
#include "platform/base/MemoryPreferences.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "profile/shop/UserPurchaseData.h"
#include "services/economy/CouponService.h"
#include "services/economy/MailService.h"
#include "services/economy/MockShopService.h"
#include "services/economy/NotificationService.h"
#include "services/economy/RankingService.h"
#include "services/economy/ShopService.h"
#include "core/jobs/EventBus.h"
#include "tables/manager/SpecVersion.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"
#include "tests/services/economy/ServerMailFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using testsession::GateBackendWorld;

// Builds a small shop and a player with coins on an in-process backend, then drives the client
// services against it and compares three views: the server's Coin balance, the local currency
// record and the lines written by a scripted ledger. SetUp fills the tables and the backend
// content, boots the world and wires clients, then services. Run carries a service task to its
// end, ServerBalance looks past the services at the server, and ExpectConserved closes most
// scenarios. The mail, coupon and purchase scenarios loop over one shared fault table, and their
// rows share one world, so balances and records carry over from row to row.
constexpr int32_t Coin = 1;
constexpr int32_t Gem = 2;
// The Coin count a player starts with. It covers the seven fault rows of the purchase test: 7 * 30
// = 210, which leaves 290.
constexpr int64_t Initial = 500;
constexpr int64_t Price = 30;

// gtest builds a new fixture for each test, so the world, the records and the ledger lines start
// fresh per test but are shared by the rows inside one test.
class EconomyBackendTest : public profile::testing::RecordTest {
protected:
    // The order matters: tables first, then backend content, then Boot, then clients built from
    // the booted manager's config, and last the services that take those clients by reference.
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(Coin, "Coin", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(Gem, "Gem", tables::CurrencyUseType::None)};
        // Currency:1 unlimited, Currency:2 once, Currency:3 names no backend shop entry,
        // Currency:4 costs more than the player has.
        auto product = [&](int32_t id, std::string shopId, int32_t maxCount) {
            tables::ShopProd_CurrencyRow row;
            row.Id = id;
            // This is the client's idea of the price, for example "Currency,SS_GEM,Coin,30" for
            // product 1. The tests address that product as "Currency:1": the shop table's name and
            // the row id.
            row.Price = "Currency," + shopId + ",Coin," + std::to_string(Price);
            row.Rewards = "Currency,Gem,5";
            row.MaxCount = maxCount;
            rows.ShopProd_Currency.push_back(row);
        };
        product(1, "SS_GEM", 0);
        product(2, "SS_ONCE", 1);
        product(3, "SS_GONE", 0);
        // The table says 30 here too, which the player could pay. The refusal has to come from the
        // backend, whose SS_DEAR entry asks for 500 * 100 = 50000.
        product(4, "SS_DEAR", 0);
        tables::ShopProd_CurrencyRow ad;
        ad.Id = 5;
        ad.Price = "Ad,SS_FREE";
        ad.Rewards = "Currency,Gem,1";
        rows.ShopProd_Currency.push_back(ad);
        tables::ShopProd_CurrencyRow paid;
        paid.Id = 6;
        paid.Price = "Pay,SS_PAID";
        paid.Rewards = "Currency,Gem,9";
        rows.ShopProd_Currency.push_back(paid);
        // Three stamina products that differ in the kind of price and carry no Rewards, so buying
        // one asks nothing of the ledger. The explicit std::string keeps all pairs of one type,
        // which the braced list needs to be deduced.
        for (const auto& [id, price] : {std::pair{1, std::string("Free,SS_FREE")}, std::pair{2, std::string("Ad,SS_FREE")},
                                        std::pair{3, "Currency,SS_GEM,Coin," + std::to_string(Price)}}) {
            tables::ShopProd_StaminaRow row;
            row.Id = id;
            row.Price = price;
            rows.ShopProd_Stamina.push_back(row);
        }
        UseTables(std::move(rows));
        world_ = std::make_unique<GateBackendWorld>();
        // Of the two currencies this fixture registers Coin alone with the backend. Gem rewards
        // are granted through ledger_ and move the local record, which is why the balance checks
        // compare Coin.
        world_->host.content.Items[Coin] = backend::ServerItemInfo{Coin, "Coin", Initial, false};
        for (const std::string id : {"SS_GEM", "SS_ONCE"}) {
            world_->host.content.Shop[id] = backend::ServerShopInfo{id, {{Coin, Price}}, {}};
        }
        // One entry with an empty price list serves the free and the ad products alike, so those
        // purchases leave the server balance as it was.
        world_->host.content.Shop["SS_FREE"] = backend::ServerShopInfo{"SS_FREE", {}, {}};
        world_->host.content.Shop["SS_DEAR"] = backend::ServerShopInfo{"SS_DEAR", {{Coin, Initial * 100}}, {}};
        world_->Boot();
        // The secured calls tell the backend the loaded table version; the shop needs one.
        tables::SpecVersion::SetGame(1);
        auto& config = *world_->manager.InternalConfig();
        post_ = std::make_unique<net::api::PostClient>(config);
        coupon_ = std::make_unique<net::api::CouponClient>(config);
        inventory_ = std::make_unique<net::api::InventoryClient>(config);
        notices_ = std::make_unique<net::api::AnnouncementClient>(config);
        leaderboard_ = std::make_unique<net::api::LeaderboardClient>(config);
        shopClient_ = std::make_unique<net::api::ShopClient>(config);
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        rewards_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
        shop_ = std::make_unique<ShopService>(*shopClient_, ledger_, purchases_, resets_, host_, *rewards_, shopSource_,
                                              reporter_);
        // Passed as a callable rather than a value, so a service can ask for the connection and
        // login state when it needs it.
        auto online = [this] { return world_->manager.IsStarted() && session::AuthHandler::IsAuthenticated(); };
        // The re-read sets the local balance to the server's.
        ledger_.OnResync = [this] {
            auto currency = Lookup().CurrencyObject("Coin");
            const int32_t local = currency_.GetCurrencyCount(currency.get());
            const int64_t server = ServerBalance();
            if (server > local) currency_.Internal_AddCurrency(currency.get(), static_cast<int32_t>(server - local));
            if (server < local) currency_.Internal_UseCurrency(currency.get(), static_cast<int32_t>(local - server));
        };
        mail_ = std::make_unique<MailService>(*post_, ledger_, reporter_, online, [] { return std::string("ko-KR"); });
        coupons_ = std::make_unique<CouponService>(*coupon_, ledger_, currency_, reporter_, online);
        board_ = std::make_unique<NotificationService>(*notices_, prefs_, online);
        ranking_ = std::make_unique<RankingService>(*leaderboard_, campaign_, lobbyDungeon_, online,
                                                    [] { return std::string("Mika"); });
        // Brings the server's starting balance into the newly built currency record. Without it
        // the first purchase would start from a local balance that does not match the server's.
        ledger_.OnResync();
    }
    // Services go before the clients they refer to, and clients before the world whose config they
    // were built from. The table version is process-wide state, so it is reset as well and does
    // not leak into the next test.
    void TearDown() override {
        shop_.reset();
        shopClient_.reset();
        ranking_.reset();
        board_.reset();
        coupons_.reset();
        mail_.reset();
        post_.reset();
        coupon_.reset();
        inventory_.reset();
        notices_.reset();
        leaderboard_.reset();
        world_.reset();
        tables::SpecVersion::ResetForTesting();
        RecordTest::TearDown();
    }

    // Returns the Coin count, 0 when the list came back without Coin, and -1 when no list came
    // back at all. The -1 keeps a failed read from passing as an empty purse.
    int64_t ServerBalance() {
        net::api::InventoryListRequest list;
        list.ItemIds = std::vector<int32_t>{Coin};
        list.Limit = 100;
        // Read outside the gate: a plain look at the server's state.
        auto task = inventory_->ListAsync(&list);
        const auto page = world_->fixture.RunTask(std::move(task));
        EXPECT_TRUE(page.IsSuccess()) << page.ErrorMessage();
        // EXPECT_TRUE above records a failure but does not stop the function, so the empty answer
        // still has to be caught here before it is dereferenced.
        if (!page.Value || !page.Value->Items) return -1;
        for (const auto& entry : *page.Value->Items) {
            if (entry.ItemId == Coin) return entry.Count;
        }
        return 0;
    }
    int32_t LocalBalance() { return currency_.GetCurrencyCount(Lookup().CurrencyObject("Coin").get()); }
    // Puts a mail with one Coin reward into the player's mailbox through the backend's control
    // route, so neither MailService nor the ledger knows of it until the next load.
    void SeedMail(int64_t count) {
        world_->Control("/_test/mail", nlohmann::json{{"playerId", world_->PlayerId}, {"title", "Gift"},
                                                       {"rewards", {{{"itemId", Coin}, {"count", count}}}}}
                                           .dump());
    }
    // The extra text is pasted behind the rewards list and so must start with a comma:
    // ,"active":false gives {"code":"OFF","rewards":[{"itemId":1,"count":1}],"active":false}. Item
    // 1 is Coin. Nothing is escaped, so the code must not contain quotes.
    void SeedCoupon(const std::string& code, int64_t count, const std::string& extra = "") {
        world_->Control("/_test/coupon",
                        R"({"code":")" + code + R"(","rewards":[{"itemId":1,"count":)" + std::to_string(count) + "}]" +
                            extra + "}");
    }
    template <class T>
    T Run(platform::async::Task<T> task) {
        // The task is taken by value and moved on, so a test may also start a task itself and hand
        // it over later to be finished, as the test of overlapping purchases does.
        return world_->Run(std::move(task));
    }
    void Run(platform::async::Task<void> task) { world_->Run(std::move(task)); }
    // After every row: the local balance equals the server's, and no request id was applied twice.
    void ExpectConserved(const std::string& name) {
        ledger_.OnResync();
        EXPECT_EQ(LocalBalance(), ServerBalance()) << name;
        // The counts cover the whole life of the world, so a late second application of an earlier
        // row's request would show up here too.
        for (const auto& [requestId, count] : world_->AppliedByRequestId()) EXPECT_LE(count, 1) << name << " " << requestId;
        // No secret in the log: the guest id and the session ids (coupon codes are no secret).
        for (const auto& entry : world_->logs.Entries()) {
            EXPECT_EQ(entry.Message.find(GateBackendWorld::GuestId), std::string::npos) << entry.Message;
            for (const auto& sessionId : world_->SessionIds) {
                // An empty id has to be skipped: find of an empty string returns 0, not npos, and
                // would fail for any log entry.
                if (!sessionId.empty()) {
                    EXPECT_EQ(entry.Message.find(sessionId), std::string::npos) << entry.Message;
                }
            }
        }
    }

    std::unique_ptr<GateBackendWorld> world_;
    std::unique_ptr<net::api::PostClient> post_;
    std::unique_ptr<net::api::CouponClient> coupon_;
    std::unique_ptr<net::api::InventoryClient> inventory_;
    std::unique_ptr<net::api::AnnouncementClient> notices_;
    std::unique_ptr<net::api::LeaderboardClient> leaderboard_;
    player::UserCurrencyData currency_;
    player::UserCampaignData campaign_;
    player::UserLobbyDungeonData lobbyDungeon_;
    MemoryPreferences prefs_;
    // Keeps a reference to currency_, so it must stay declared after it: members are built in
    // declaration order and destroyed in reverse.
    ScriptedLedger ledger_{currency_};
    ObtainRecorder reporter_;
    std::unique_ptr<MailService> mail_;
    std::unique_ptr<CouponService> coupons_;
    std::unique_ptr<NotificationService> board_;
    std::unique_ptr<RankingService> ranking_;
    std::unique_ptr<net::api::ShopClient> shopClient_;
    // Makes reward rolls repeatable: it returns 0.0 on each call.
    FirstPick random_;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    std::unique_ptr<domain::DungeonRewardHelper> rewards_;
    catalog::SpecShopSource shopSource_;
    profile::UserPurchaseData purchases_;
    profile::UserResetCountData resets_;
    CountingHost host_;
    std::unique_ptr<ShopService> shop_;
};

struct FaultRow {
    std::string Name;
    // The fault handed to Arm; an empty kind means the row arms nothing.
    std::string Kind;
    // Whether the first try learns of its grant (an answer arrived) or not (the outcome is
    // unknown, or the server refused before applying).
    bool Answered;
    // JSON members without the outer braces. A row that gives its own text replaces this default
    // completely, so it has to repeat nth, as the hold and 401 rows do.
    std::string Extra = R"("nth":1)";
};

// Built on first use and shared by the looping tests. Answered describes a single try; the
// purchase test does not read it, because the shop resolves an unknown outcome within one call.
const std::vector<FaultRow>& FaultRows() {
    static const std::vector<FaultRow> rows = {
        {"no fault", "", true},
        {"timeout after the server granted", "hold", false, R"("nth":1,"holdMs":5000)"},
        {"connection dropped mid-answer", "close", false},
        {"duplicate delivery", "duplicate", true},
        {"5xx before apply", "500", false},
        {"healed 401 re-run", "401", true, R"("nth":1,"errorType":"SESSION_INVALID")"},
        {"malformed answer", "malformed", false},
    };
    return rows;
}

// Each row adds 7 coins to the same world, so the server balance runs 500, 507, 514 and so on, and
// the starting value is read again per row.
TEST_F(EconomyBackendTest, SeededMailIsGrantedOnceWhateverBreaks) {
    for (const auto& row : FaultRows()) {
        SCOPED_TRACE(row.Name);
        const int64_t before = ServerBalance();
        SeedMail(7);
        Run(mail_->LoadAsync());
        ASSERT_FALSE(mail_->GetMails().empty());
        // Mails of earlier rows may still be listed, so the last entry is taken as the one just
        // seeded.
        const int64_t id = mail_->GetMails().back().Id;
        // Armed after the load and on the claim route, so the fault meets the first claim and not
        // the listing.
        if (!row.Kind.empty()) world_->Arm("/api/post/reward", row.Kind, row.Extra);
        // An empty result means the first try reported no grant. That says nothing about the
        // server: in the hold row the 7 coins are already paid at this point.
        EXPECT_EQ(Run(mail_->ClaimAsync(id)).empty(), !row.Answered);
        // Whatever the answer was, a second claim settles it: the server pays a mail once.
        Run(mail_->LoadAsync());
        // After the 500 row's first try nothing was paid, so this claim brings the 7 coins. After
        // the hold row's it must bring nothing. Both end at before + 7.
        Run(mail_->ClaimAsync(id));
        EXPECT_EQ(ServerBalance(), before + 7);
        ExpectConserved(row.Name);
    }
}

TEST_F(EconomyBackendTest, ClaimOfAllMailIsGrantedOnceWhateverBreaks) {
    for (const auto& row : FaultRows()) {
        SCOPED_TRACE(row.Name);
        const int64_t before = ServerBalance();
        SeedMail(3);
        SeedMail(4);
        Run(mail_->LoadAsync());
        if (!row.Kind.empty()) world_->Arm("/api/post/reward-all", row.Kind, row.Extra);
        EXPECT_EQ(Run(mail_->ClaimAllAsync()).empty(), !row.Answered);
        Run(mail_->LoadAsync());
        Run(mail_->ClaimAllAsync());
        EXPECT_EQ(ServerBalance(), before + 7);
        // There is no load after the second claim, so the statuses are the ones the service itself
        // holds. Mails of earlier rows are included and must have stayed rewarded.
        for (const auto& mail : mail_->GetMails()) EXPECT_EQ(mail.Status, MailStatus::Rewarded) << mail.Id;
        ExpectConserved(row.Name);
    }
}

TEST_F(EconomyBackendTest, SeededCouponIsGrantedOnceWhateverBreaks) {
    int n = 0;
    for (const auto& row : FaultRows()) {
        SCOPED_TRACE(row.Name);
        // A used code is refused, so each row needs a new one: SPRING1 for the first, SPRING7 for
        // the last.
        const std::string code = "SPRING" + std::to_string(++n);
        const int64_t before = ServerBalance();
        SeedCoupon(code, 40);
        if (!row.Kind.empty()) world_->Arm("/api/coupon/reward", row.Kind, row.Extra);
        const auto first = Run(coupons_->RedeemAsync({code}));
        // The coupon route answers no data: a cut envelope after its 200 reads as accepted.
        if (row.Kind != "malformed") {
            EXPECT_EQ(first.Success, row.Answered);
        }
        const auto again = Run(coupons_->RedeemAsync({code}));
        EXPECT_EQ(ServerBalance(), before + 40);
        // Exactly one of the two tries is answered as the grant, or the second as already used.
        if (first.Success) {
            ASSERT_TRUE(first.Rewards);
            ASSERT_EQ(first.Rewards->size(), 1u);
            EXPECT_EQ(first.Rewards->front().Value(), 40);
        }
        if (!again.Success) {
            ASSERT_TRUE(again.Error);
            EXPECT_EQ(again.Error->Code, "COUPON_ALREADY_USED");
            EXPECT_EQ(again.Error->Message, "Code.Coupon.AlreadyUsed");
        }
        // Both tries must not report the grant. In the 500 row the first fails and the second
        // succeeds; in the hold row the first fails although the server granted, and the second is
        // told the coupon is used.
        EXPECT_NE(first.Success && again.Success, true);
        ExpectConserved(row.Name);
    }
}

TEST_F(EconomyBackendTest, PurchaseIsChargedOnceWhateverBreaks) {
    int purchases = 0;
    for (const auto& row : FaultRows()) {
        SCOPED_TRACE(row.Name);
        const int64_t before = ServerBalance();
        // The server's table of request ids keeps growing over the rows, so its size is compared
        // with the size just before this purchase.
        const size_t idsBefore = world_->AppliedByRequestId().size();
        if (!row.Kind.empty()) world_->Arm("/api/shop/purchase", row.Kind, row.Extra);
        // An unknown outcome is sent again under the same request id and the server replays it.
        const auto bought = Run(shop_->Purchase({"Currency:1", "", ""}));
        // Success is demanded in each row, also where Answered is false: the retry happens inside
        // Purchase, and the caller does not have to buy again.
        ASSERT_TRUE(bought.Success) << (bought.Error ? bought.Error->Message : "");
        ++purchases;
        EXPECT_EQ(ServerBalance(), before - Price);
        ASSERT_TRUE(bought.RewardItems);
        ASSERT_EQ(bought.RewardItems->size(), 1u);
        EXPECT_EQ(bought.RewardItems->front().Code(), "Gem");
        EXPECT_EQ(bought.RewardItems->front().Value(), 5);
        EXPECT_EQ(ledger_.Lines.back(), "apply Gemx5 shop [Currency:1]");
        // The local count lives in purchases_ across the rows and rises by one per row. A replayed
        // answer that was counted twice would put it ahead.
        EXPECT_EQ(purchases_.GetResetCount("Currency:1", tables::ResetDateType::None), purchases);
        // Each purchase is one new request id on the server.
        EXPECT_EQ(world_->AppliedByRequestId().size(), idsBefore + 1);
        ExpectConserved(row.Name);
    }
}

// Follows one refused grant through its life: charged and kept, read back from JSON, refused
// again, granted on the next info request, and not granted afterwards.
TEST_F(EconomyBackendTest, RefusedRewardsOfAChargedPurchaseAreKeptAndGrantedOnce) {
    // Grants asked of the ledger since the lines were last cleared.
    const auto gemsGranted = [&] {
        int grants = 0;
        // The ledger writes its line before it decides, so refused grants are counted as well.
        // This is the number of times a grant was asked for, not of gems received.
        for (const auto& line : ledger_.Lines) grants += line == "apply Gemx5 shop [Currency:1]" ? 1 : 0;
        return grants;
    };
    // One scripted refusal. Once the queue is used up the ledger falls back to Accept, which is
    // true, so later grants go through unless another answer is queued.
    ledger_.GrantAnswers = {false};
    const int saves = host_.Saves;
    const auto bought = Run(shop_->Purchase({"Currency:1", "", ""}));
    ASSERT_TRUE(bought.Success);
    EXPECT_EQ(ServerBalance(), Initial - Price);
    // Not reported as received, but kept and saved with the purchase.
    ASSERT_TRUE(bought.RewardItems);
    EXPECT_TRUE(bought.RewardItems->empty());
    ASSERT_EQ(purchases_.PendingRewards().size(), 1u);
    // A single save covers both the counted purchase and its kept rewards. With two saves, a stop
    // in between could lose one of them.
    EXPECT_EQ(host_.Saves, saves + 1);

    // The saved record, read back as at the next boot, still holds them.
    const std::string saved = purchases_.ToJson();
    ASSERT_TRUE(purchases_.LoadFromJson(saved));
    ASSERT_EQ(purchases_.PendingRewards().size(), 1u);
    EXPECT_EQ(purchases_.PendingRewards().front().AtDetail, "Currency:1");

    // Refused again (the purchase's try and this one): still kept, nothing saved for it.
    ledger_.GrantAnswers = {false};
    Run(shop_->RetryPendingRewardsAsync());
    EXPECT_EQ(purchases_.PendingRewards().size(), 1u);
    EXPECT_EQ(host_.Saves, saves + 1);
    EXPECT_EQ(gemsGranted(), 2);
    ledger_.Lines.clear();

    // Granted at the next purchase info, then gone from the record and saved.
    EXPECT_TRUE(Run(shop_->GetPurchaseInfo({"Currency:1"})).Success);
    EXPECT_TRUE(purchases_.PendingRewards().empty());
    EXPECT_EQ(gemsGranted(), 1);
    // Two saves since the start: one with the purchase and one when the kept rewards left the
    // record. The refused retry between them added none.
    EXPECT_EQ(host_.Saves, saves + 2);
    EXPECT_EQ(purchases_.ToJson().find("PendingRewards"), std::string::npos);

    // Never again: neither by a retry nor by the next purchase, which grants only its own.
    Run(shop_->RetryPendingRewardsAsync());
    EXPECT_TRUE(Run(shop_->Purchase({"Currency:1", "", ""})).Success);
    // Counted since the lines were cleared: one grant of the kept rewards and one for the new
    // purchase. A third would mean that the kept ones were paid again.
    EXPECT_EQ(gemsGranted(), 2);
    EXPECT_EQ(purchases_.GetResetCount("Currency:1", tables::ResetDateType::None), 2);
    ExpectConserved("kept rewards");
}

TEST_F(EconomyBackendTest, KeptRewardsAreGrantedBeforeTheNextPurchase) {
    ledger_.GrantAnswers = {false};
    ASSERT_TRUE(Run(shop_->Purchase({"Currency:1", "", ""})).Success);
    ASSERT_EQ(purchases_.PendingRewards().size(), 1u);
    ledger_.Lines.clear();
    const auto next = Run(shop_->Purchase({"Currency:5", "", ""}));
    ASSERT_TRUE(next.Success);
    // The order is the point: the kept gems come first, then the new product's own. The _ad suffix
    // marks a purchase made at an ad price.
    EXPECT_EQ(ledger_.Lines, (std::vector<std::string>{"apply Gemx5 shop [Currency:1]", "apply Gemx1 shop [Currency:5_ad]"}));
    EXPECT_TRUE(purchases_.PendingRewards().empty());
}

TEST_F(EconomyBackendTest, TheStandInShopSellsInGamePricesThroughTheRegisteredOneAfterAFrame) {
    // Wraps the real shop and shares its host, so purchases, counts and saves end up in the same
    // records that the other tests read.
    MockShopService standIn(*shop_, host_);
    const struct {
        std::string Key;
        std::string Code;  // empty: sold
        int64_t Charged;
    } rows[] = {
        {"Currency:99", "NOT_FOUND", 0},
        {"Currency:6", "INVALID_REQUEST", 0},
        {"Currency:1", "", Price},
        {"Currency:5", "", 0},
        {"Stamina:1", "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Key);
        const int64_t before = ServerBalance();
        const int yields = host_.Yields;
        const auto answer = Run(standIn.Purchase({row.Key, "", ""}));
        // One yield is expected for refusals as well as for sales, so a caller never gets its
        // answer within the frame in which it asked.
        EXPECT_EQ(host_.Yields, yields + 1);
        EXPECT_EQ(answer.Success, row.Code.empty());
        if (!row.Code.empty()) {
            ASSERT_TRUE(answer.Error);
            EXPECT_EQ(answer.Error->Code, row.Code);
            EXPECT_NE(answer.Error->Message.find(row.Key), std::string::npos);
        }
        EXPECT_EQ(purchases_.GetResetCount(row.Key, tables::ResetDateType::None), row.Code.empty() ? 1 : 0);
        EXPECT_EQ(ServerBalance(), before - row.Charged);
    }
    EXPECT_EQ(Run(standIn.GetPurchaseInfo({"Currency:1"})).PurchaseCount, 1);
    ResetProductsRequest reset;
    reset.ProductCodes = std::vector<std::string>{"Currency:1"};
    reset.ResetCountCode = "shop_refresh";
    const int yields = host_.Yields;
    EXPECT_TRUE(Run(standIn.ResetProducts(reset)).Success);
    EXPECT_EQ(host_.Yields, yields + 1);
    // The reset touches two records: the product's purchase count drops to 0, while the reset
    // itself is counted once under its own code.
    EXPECT_EQ(purchases_.GetResetCount("Currency:1", tables::ResetDateType::None), 0);
    EXPECT_EQ(resets_.GetResetCount("shop_refresh", tables::ResetDateType::None), 1);
    ExpectConserved("stand-in");
}

TEST_F(EconomyBackendTest, ShopRefusalsChargeAndCountNothing) {
    const struct {
        std::string Key;
        std::string Code;
        std::string MessageStart;
    } rows[] = {
        {"Currency:99", "NOT_FOUND", "Product not found: Currency:99"},
        {"Currency:3", "SHOP_ITEM_NOT_FOUND", "구매 실패: "},
        {"Currency:4", "", "구매 실패: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Key);
        const int64_t before = ServerBalance();
        const auto answer = Run(shop_->Purchase({row.Key, "", ""}));
        EXPECT_FALSE(answer.Success);
        ASSERT_TRUE(answer.Error);
        // An empty code means that the row does not pin one. The check below still demands that
        // the refusal carries something more exact than "Unknown".
        if (!row.Code.empty()) {
            EXPECT_EQ(answer.Error->Code, row.Code);
        }
        EXPECT_NE(answer.Error->Code, "Unknown");
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test; the rest of the message stays free.
        EXPECT_EQ(answer.Error->Message.rfind(row.MessageStart, 0), 0u) << answer.Error->Message;
        EXPECT_EQ(purchases_.GetResetCount(row.Key, tables::ResetDateType::None), 0);
        EXPECT_EQ(ServerBalance(), before);
        ExpectConserved(row.Key);
    }
    // Checked once after all rows: no refused purchase asked the ledger for a grant, a spend or
    // any other change that it writes down.
    EXPECT_TRUE(ledger_.Lines.empty());
}

TEST_F(EconomyBackendTest, ALimitedProductSellsAgainAfterItsReset) {
    auto info = [&] { return Run(shop_->GetPurchaseInfo({"Currency:2"})); };
    // With no purchase on record the info answers -1 even for this product, which sells once. So
    // -1 does not by itself mean unlimited; the limit shows as 0 after the first sale.
    EXPECT_EQ(info().RemainingCount, -1);
    EXPECT_TRUE(Run(shop_->Purchase({"Currency:2", "", ""})).Success);
    EXPECT_EQ(info().PurchaseCount, 1);
    EXPECT_EQ(info().RemainingCount, 0);
    const auto limited = Run(shop_->Purchase({"Currency:2", "", ""}));
    ASSERT_TRUE(limited.Error);
    EXPECT_EQ(limited.Error->Code, "LIMIT_EXCEEDED");
    EXPECT_EQ(limited.Error->Message, "Max purchase reached: Currency:2");
    ResetProductsRequest reset;
    reset.ProductCodes = std::vector<std::string>{"Currency:2"};
    reset.ResetCountCode = "shop_refresh";
    EXPECT_TRUE(Run(shop_->ResetProducts(reset)).Success);
    EXPECT_EQ(resets_.GetResetCount("shop_refresh", tables::ResetDateType::None), 1);
    EXPECT_EQ(info().RemainingCount, -1);
    EXPECT_TRUE(Run(shop_->Purchase({"Currency:2", "", ""})).Success);
    // Two sales and one refusal: 500 - 2 * 30 = 440. The refused try in between cost nothing.
    EXPECT_EQ(ServerBalance(), Initial - 2 * Price);
    // The unlimited product never reaches a limit.
    EXPECT_EQ(Run(shop_->GetPurchaseInfo({"Currency:1"})).RemainingCount, -1);
    const auto missing = Run(shop_->GetPurchaseInfo({"Currency:99"}));
    ASSERT_TRUE(missing.Error);
    EXPECT_EQ(missing.Error->Code, "NOT_FOUND");
}

// A stamina gain is announced for the ad and the coin price but not for the free one, and not for
// currency products, whose rewards go through the ledger instead.
TEST_F(EconomyBackendTest, StaminaGainAndTheEarnDetailFollowThePrice) {
    const struct {
        std::string Key;
        int Gains;
        std::string Apply;  // the client-side grant, or none
    } rows[] = {
        {"Stamina:1", 0, ""},
        {"Stamina:2", 1, ""},
        {"Stamina:3", 1, ""},
        {"Currency:5", 0, "apply Gemx1 shop [Currency:5_ad]"},
        {"Currency:1", 0, "apply Gemx5 shop [Currency:1]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Key);
        int gains = 0;
        // The handler writes to this row's counter by reference, so the subscription must end with
        // the loop body; it is declared after the counter and therefore destroyed before it.
        auto subscription = core::EventBus::OnNotifiedObs().Subscribe([&](const core::EventBusNotification& n) {
            if (n.Key == "Stamina.Gain") gains += n.Count;
        });
        ledger_.Lines.clear();
        const int saves = host_.Saves;
        EXPECT_TRUE(Run(shop_->Purchase({row.Key, "", ""})).Success);
        EXPECT_EQ(gains, row.Gains);
        EXPECT_EQ(host_.Saves, saves + 1);
        if (row.Apply.empty()) {
            EXPECT_TRUE(ledger_.Lines.empty());
        } else {
            ASSERT_EQ(ledger_.Lines.size(), 1u);
            EXPECT_EQ(ledger_.Lines.front(), row.Apply);
        }
    }
}

TEST_F(EconomyBackendTest, ASecondPurchaseWhileOneRunsIsCancelled) {
    world_->Arm("/api/shop/purchase", "hold", R"("nth":1,"holdMs":5000)");
    // Called directly instead of through Run: the task starts at once and stops at the held
    // answer, which leaves a purchase under way for the next call to run into.
    auto first = shop_->Purchase({"Currency:1", "", ""});
    // If the first purchase were already done, the second would not overlap it and the test would
    // prove nothing.
    ASSERT_FALSE(first.IsCompleted());
    const auto second = Run(shop_->Purchase({"Currency:1", "", ""}));
    ASSERT_TRUE(second.Error);
    EXPECT_EQ(second.Error->Code, "CANCELLED");
    EXPECT_EQ(second.Error->Message, "결제가 이미 진행 중입니다");
    EXPECT_TRUE(Run(std::move(first)).Success);
    // Shows that the busy state ends with the first purchase. Of the three calls two are charged,
    // which leaves 440.
    EXPECT_TRUE(Run(shop_->Purchase({"Currency:1", "", ""})).Success);
    EXPECT_EQ(ServerBalance(), Initial - 2 * Price);
    ExpectConserved("busy");
}

TEST_F(EconomyBackendTest, CouponRefusalsMapToTheirTexts) {
    SeedCoupon("OFF", 1, R"(,"active":false)");
    // An endAt of 1 lies before the backend's present time, so this coupon has already run out
    // when it is redeemed.
    SeedCoupon("OLD", 1, R"(,"endAt":1)");
    const struct {
        std::string Code;
        std::string Error;
        std::string Message;
    } cases[] = {
        {"NOPE", "COUPON_NOT_FOUND", "Code.Coupon.NotFound"},
        {"OFF", "COUPON_NOT_ACTIVE", "Code.Coupon.NotYet"},
        {"OLD", "COUPON_EXPIRED", "Code.Coupon.Expired"},
    };
    const int64_t before = ServerBalance();
    for (const auto& c : cases) ExpectError(Run(coupons_->RedeemAsync({c.Code})), c.Error, c.Message, c.Code);
    EXPECT_EQ(ServerBalance(), before);
}

TEST_F(EconomyBackendTest, NoticesInDisplayOrderAndARankingBoardWithTheOwnEntry) {
    // The backend clock counts milliseconds while startAt is given in seconds, hence the division.
    const int64_t now = world_->host.core->NowMilliseconds() / 1000;
    world_->Control("/_test/notice", nlohmann::json{{"id", "old"}, {"title", "Old"}, {"priority", 1}, {"startAt", now - 100}}.dump());
    world_->Control("/_test/notice", nlohmann::json{{"id", "new"}, {"title", "New"}, {"priority", 1}, {"startAt", now - 10}}.dump());
    world_->Control("/_test/notice", nlohmann::json{{"id", "low"}, {"title", "Low"}, {"priority", 2}, {"startAt", now - 5}}.dump());
    Run(board_->LoadAsync());
    std::vector<std::string> ids;
    for (const auto& notice : board_->GetNotifications()) ids.push_back(notice.Id);
    // Lower priority numbers come first, and within one priority the later start wins: "new" began
    // 10 seconds ago and "old" 100. "low" began last but has priority 2, so it closes the list.
    EXPECT_EQ(ids, (std::vector<std::string>{"new", "old", "low"}));
    EXPECT_EQ(board_->GetNotifications().front().Title, "New");

    campaign_.Internal_UpdateHighestChapter("Main", 2);  // not in the tables: no campaign score
    Run(ranking_->ReportCampaignAsync());
    for (int i = 0; i < 3; ++i) lobbyDungeon_.Internal_AdvanceFloor("DG_Forge");
    Run(ranking_->ReportLobbyDungeonAsync("DG_Forge"));
    const auto board = Run(ranking_->GetBoardAsync({"DG_Forge", 10}));
    ASSERT_TRUE(board.Success) << (board.Error ? board.Error->Code : "");
    ASSERT_EQ(board.Entries->size(), 1u);
    EXPECT_EQ(board.Entries->front().Name, "Mika");
    // Compared with the record's own cleared floor rather than a fixed 3, so the test does not
    // depend on how floors are counted. The cast matches the type of the score.
    EXPECT_EQ(board.Entries->front().Score, static_cast<float>(lobbyDungeon_.GetClearedFloor("DG_Forge")));
    ASSERT_TRUE(board.MyEntry);
    EXPECT_EQ(board.MyEntry->Rank, 1);
    // A request without a board name reads the campaign board. It must be empty, because the
    // chapter set above is not in the tables and so gave no score to report.
    const auto campaignBoard = Run(ranking_->GetBoardAsync({}));
    ASSERT_TRUE(campaignBoard.Success);
    EXPECT_TRUE(campaignBoard.Entries->empty());
    EXPECT_FALSE(campaignBoard.MyEntry);  // never ranked there
}

}  // namespace
}  // namespace cb::services
