// Draws: the price chosen, the count and daily limits, pity and pick-up tickets through the draw
// manager, what a refused or throwing grant leaves (nothing), one draw per table at a time, the
// fixed-result queue and the special-card lock; pick-up select redemptions and the reset of
// rotated-out tables.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalog/parse/SpecGachaSource.h"
#include "core/jobs/EventBus.h"
#include "domain/relic/reward/CardRewardPicker.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserTutorialData.h"
#include "platform/async/CompletionSource.h"
#include "profile/gacha/IGachaRandom.h"
#include "profile/gacha/UserGachaData.h"
#include "profile/records/RecordClock.h"
#include "services/economy/GachaManager.h"
#include "services/economy/GachaService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using profile::testing::At;
using TimePoint = std::chrono::system_clock::time_point;

// Always the first positive entry, so a test knows every item drawn.
class FirstEntry final : public profile::IGachaRandom {
public:
    // Skips weights of zero or less and returns -1 when nothing can be picked, including for an
    // empty span. Weights 0, 5, 9 give index 1.
    int32_t PickIndex(std::span<const int32_t> weights) override {
        for (size_t i = 0; i < weights.size(); ++i) {
            if (weights[i] > 0) return static_cast<int32_t>(i);
        }
        return -1;
    }
};

tables::CardRow Card(int32_t id, std::string code, tables::CardCategory category) {
    tables::CardRow row;
    row.Id = id;
    row.CardCode = std::move(code);
    row.CardCategory = category;
    row.IsCollectible = true;
    return row;
}

// Leaves prices, daily limits, pity and tickets at the row's defaults, so SetUp adds just what a
// table needs; G_NOPRICE is used exactly as it comes out of here.
tables::GachaRow Table(int32_t id, std::string code, std::vector<std::string> pool) {
    tables::GachaRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.Pool = std::move(pool);
    return row;
}

// Joins items as code, x and amount, for example "C_Rx1 C_Nx1". A missing list reads the same as
// an empty one, so tests that care also check Success.
std::string Codes(const ObtainableList& items) {
    std::string text;
    for (const auto& item : items.value_or(std::vector<text::ObtainableItem>{})) {
        text += (text.empty() ? "" : " ") + item.Code() + "x" + std::to_string(item.Value());
    }
    return text;
}

// Whole seconds since the epoch as text, the form in which the daily reset stamp is handed to an
// entry.
std::string UnixText(TimePoint time) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

// Fixture with one shared set of records, a real draw manager and a service over them. A draw runs
// from the service through the manager to the scripted ledger, and the tests read the result back
// from the draw record, balances, ledger lines and saves. Table-driven tests build their own
// record, host, ledger, manager and service for each case instead.
class GachaServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Dia", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "Coin", tables::CurrencyUseType::None)};
        rows.Card = {Card(1, "C_N", tables::CardCategory::Normal), Card(2, "C_R", tables::CardCategory::Rare),
                     Card(3, "C_SP", tables::CardCategory::Special), Card(4, "C_SP2", tables::CardCategory::Special)};
        // The first entry always wins; the pity rule turns every third draw into the rare card.
        auto main = Table(1, "G_MAIN", {"Card,C_N,50", "Card,C_R,30", "Card,C_SP,5"});
        // "rare" is the name of the counter kept on the entry, 3 the draw on which it hits, and
        // the last part the category it gives.
        main.Pities = {"Card,rare,3,Rare"};
        // The order is the order of preference: Dia is tried first and Coin is used when Dia does
        // not cover the whole draw. The amounts are per single draw.
        main.Prices = {"Currency,Dia,100", "Currency,Coin,10"};
        main.DailyAdCount = 2;
        main.DailyFreeCount = 1;
        // One pick-up ticket per three draws on this table, so four draws leave one ticket and a
        // remainder of one.
        main.PickupSelectAt = 3;
        // The special card stands first on purpose: with FirstEntry an unlocked pool gives C_SP
        // and a locked one falls through to C_N, which makes the lock visible in the result.
        auto special = Table(2, "G_SPECIAL", {"Card,C_SP,1", "Card,C_N,1", "Card,C_SP2,1"});
        special.PickupSelectAt = 10;
        special.Prices = {"Currency,Dia,1"};
        special.GachaType = tables::GachaType::Buddy;
        auto unpriced = Table(3, "G_NOPRICE", {"Card,C_N,1"});
        rows.Gacha = {main, special, unpriced};
        UseTables(std::move(rows));
        SetBalances(1000, 0);
    }

    // Replaces both balances by loading the currency record from text, so it can be called between
    // cases. The assertion ends this helper alone, not the test that called it.
    void SetBalances(int32_t dia, int32_t coin) {
        ASSERT_TRUE(currency_.LoadFromJson(
            R"({"Items":[{"CodeName":"Dia","Count":)" + std::to_string(dia) +
            R"(,"LastResetTicks":0,"LastChargeTicks":0,"BonusMax":0,"Seeded":true,"Unsettled":0},)"
            R"({"CodeName":"Coin","Count":)" + std::to_string(coin) +
            R"(,"LastResetTicks":0,"LastChargeTicks":0,"BonusMax":0,"Seeded":true,"Unsettled":0}]})"));
    }
    int32_t Balance(const char* code) { return currency_.GetCurrencyCount(Lookup().CurrencyObject(code).get()); }
    DrawGachaResponse Draw(std::string code, int32_t count, DrawType type) {
        return Await(service_.DrawGacha({std::move(code), count, type}));
    }
    // Adds the entry when it is absent. The reference points into the record, and loading the
    // record drops its entries, so tests ask again after a load instead of keeping it.
    profile::UserGacha& Entry(const char* code) { return draws_.GetOrAddUserGacha(code); }

    CountingHost host_;
    player::UserCurrencyData currency_;
    profile::UserGachaData draws_;
    player::UserTutorialData tutorial_;
    player::UserDungeonProgressData progress_;
    catalog::SpecGachaSource spec_;
    FirstEntry random_;
    // Members are built in the order they are declared, so the manager and the service must stay
    // below the records, source, random and ledger they are given.
    GachaManager manager_{draws_, &tutorial_, spec_, random_};
    ScriptedLedger ledger_{currency_};
    std::vector<std::string> attributed_;
    // The callback collects the table code of each attributed draw. Services built inside the
    // tests pass empty options and so leave this list alone.
    GachaService service_{host_,     manager_, draws_, currency_, ledger_, progress_, spec_,
                          {GachaService::DefaultMaxDrawCount, [this](const std::string& code) { attributed_.push_back(code); }}};
};

TEST_F(GachaServiceTest, ChecksCountsLimitsAndPrices) {
    // The clock will stand at noon on 4 March. The first two stamps lie six seconds apart across
    // midnight, so it is the change of day that counts, not the time gone by. The other two lie 13
    // and 37 hours ahead, one on each side of a full day.
    const auto today = At(2026, 3, 4, 0, 0, 5);
    const auto yesterday = At(2026, 3, 3, 23, 59, 59);
    const auto tomorrow = At(2026, 3, 5, 1);
    const auto dayAfter = At(2026, 3, 6, 1);
    // One row gives the balances and daily uses before the draw and everything that must hold
    // after it. An empty Error marks a row that succeeds; the texts must never be null, since the
    // first character is read.
    struct Case {
        const char* Name;
        const char* Gacha;
        int32_t Count;
        DrawType Type;
        int32_t Dia, Coin;
        int32_t AdUsed, FreeUsed;  // stamped on ResetDay
        TimePoint ResetDay;
        const char* Error;  // empty for success
        const char* Message;
        const char* CostCode;
        int32_t CostAmount;
        int32_t DiaAfter, CoinAfter;
        int32_t AdAfter, FreeAfter;
    };
    // Ten draws cost 1000 Dia or 100 Coin. With 999 Dia the first price is one short, so 100 Coin
    // is taken and the Dia stays whole; with 99 Coin as well nothing is spent. The row with 11
    // draws holds 100000 Dia so that the size limit, not the price, refuses it. Ad draws are not
    // cut down to fit: two asked with one left is refused whole.
    const std::vector<Case> cases = {
        {"first price held", "G_MAIN", 1, DrawType::Currency, 1000, 0, 0, 0, today, "", "", "Dia", 100, 900, 0, 0, 0},
        {"second price when the first is short", "G_MAIN", 10, DrawType::Currency, 999, 100, 0, 0, today, "", "", "Coin",
         100, 999, 0, 0, 0},
        {"neither price held", "G_MAIN", 10, DrawType::Currency, 999, 99, 0, 0, today, "INSUFFICIENT_CURRENCY", "재화 부족",
         "", 0, 999, 99, 0, 0},
        {"no price at all", "G_NOPRICE", 1, DrawType::Currency, 1000, 0, 0, 0, today, "INSUFFICIENT_CURRENCY", "재화 부족",
         "", 0, 1000, 0, 0, 0},
        {"unknown table", "G_NONE", 1, DrawType::Currency, 1000, 0, 0, 0, today, "NOT_FOUND", "Gacha not found: G_NONE",
         "", 0, 1000, 0, 0, 0},
        {"count zero", "G_MAIN", 0, DrawType::Currency, 1000, 0, 0, 0, today, "INVALID_REQUEST", "잘못된 뽑기 횟수: 0", "",
         0, 1000, 0, 0, 0},
        {"negative count", "G_MAIN", -3, DrawType::Free, 1000, 0, 0, 0, today, "INVALID_REQUEST",
         "잘못된 뽑기 횟수: -3", "", 0, 1000, 0, 0, 0},
        {"beyond the draw size", "G_MAIN", 11, DrawType::Currency, 100000, 0, 0, 0, today, "INVALID_REQUEST",
         "잘못된 뽑기 횟수: 11", "", 0, 100000, 0, 0, 0},
        {"ad draws within the uses left", "G_MAIN", 2, DrawType::Ad, 0, 0, 0, 0, today, "", "", "", 0, 0, 0, 2, 0},
        {"ad draws beyond the uses left", "G_MAIN", 2, DrawType::Ad, 0, 0, 1, 0, today, "LIMIT_EXCEEDED",
         "남은 뽑기 횟수 부족: 1", "", 0, 0, 0, 1, 0},
        {"ad draws used up", "G_MAIN", 1, DrawType::Ad, 0, 0, 2, 0, today, "LIMIT_EXCEEDED", "오늘 광고 뽑기 횟수 소진", "",
         0, 0, 0, 2, 0},
        {"free draw used up", "G_MAIN", 1, DrawType::Free, 0, 0, 0, 1, today, "LIMIT_EXCEEDED", "오늘 무료 뽑기 횟수 소진",
         "", 0, 0, 0, 0, 1},
        {"free draw used yesterday", "G_MAIN", 1, DrawType::Free, 0, 0, 2, 1, yesterday, "", "", "", 0, 0, 0, 0, 1},
        {"uses stamped a day and more ahead", "G_MAIN", 1, DrawType::Ad, 0, 0, 2, 1, dayAfter, "", "", "", 0, 0, 0, 1, 0},
        {"uses stamped less than a day ahead: the clock stepped back", "G_MAIN", 1, DrawType::Ad, 0, 0, 2, 1, tomorrow,
         "LIMIT_EXCEEDED", "오늘 광고 뽑기 횟수 소진", "", 0, 0, 0, 2, 1},
        {"a table without free draws", "G_SPECIAL", 1, DrawType::Free, 0, 0, 0, 0, today, "LIMIT_EXCEEDED",
         "오늘 무료 뽑기 횟수 소진", "", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Set before the service runs, since the stamps of the rows are chosen against this time.
        SetNow(At(2026, 3, 4, 12));
        SetBalances(c.Dia, c.Coin);
        // A fresh record, host and ledger per case, so counts, saves and the dirty mark start
        // clean. The currency record is shared and is overwritten by SetBalances instead.
        profile::UserGachaData draws;
        CountingHost host;
        ScriptedLedger ledger{currency_};
        ledger.AllowDeferred = true;
        GachaManager manager{draws, &tutorial_, spec_, random_};
        GachaService service{host, manager, draws, currency_, ledger, progress_, spec_, {}};
        // Preparing the entry this way must not mark the record dirty: the refused cases below
        // check that the record is still not dirty after the call.
        auto& entry = draws.GetOrAddUserGacha(c.Gacha);
        entry.Internal_SetDailyResetDate(UnixText(c.ResetDay));
        for (int32_t i = 0; i < c.AdUsed; ++i) entry.Internal_IncrementDailyAd();
        for (int32_t i = 0; i < c.FreeUsed; ++i) entry.Internal_IncrementDailyFree();

        const auto response = Await(service.DrawGacha({c.Gacha, c.Count, c.Type}));
        // Refused: no save, no change to the record and no counted draw, whichever check stopped
        // it.
        if (*c.Error) {
            ExpectError(response, c.Error, c.Message, c.Name);
            EXPECT_EQ(host.Saves, 0) << c.Name;
            EXPECT_FALSE(draws.IsDirty()) << c.Name;
            EXPECT_EQ(draws.GetOrAddUserGacha(c.Gacha).Count(), 0) << c.Name;
        } else {
            EXPECT_TRUE(response.Success) << c.Name;
            EXPECT_EQ(response.Results->size(), static_cast<size_t>(c.Count)) << c.Name;
            EXPECT_EQ(draws.GetOrAddUserGacha(c.Gacha).Count(), c.Count) << c.Name;
            EXPECT_EQ(host.Saves, 1) << c.Name;
            EXPECT_TRUE(draws.IsDirty()) << c.Name;
            EXPECT_EQ(ledger.CarriedSpend(), 0) << c.Name;  // the grant carried the spend
        }
        // A cost is reported for paid draws that succeed; ad draws, free draws and refusals leave
        // the code empty and the amount zero.
        EXPECT_EQ(response.CostCurrencyCode, c.CostCode) << c.Name;
        EXPECT_EQ(response.CostAmount, c.CostAmount) << c.Name;
        EXPECT_EQ(Balance("Dia"), c.DiaAfter) << c.Name;
        EXPECT_EQ(Balance("Coin"), c.CoinAfter) << c.Name;
        // The stamp decides what the earlier uses are worth. Stamped yesterday, 2 ads and 1 free
        // become 0 and 0, and the free draw makes it 0 and 1. Stamped 37 hours ahead they are also
        // cleared, and the ad draw leaves 1 and 0. Stamped 13 hours ahead they stand, so the ad
        // draw is refused at 2.
        EXPECT_EQ(draws.GetOrAddUserGacha(c.Gacha).DailyAdUsed(), c.AdAfter) << c.Name;
        EXPECT_EQ(draws.GetOrAddUserGacha(c.Gacha).DailyFreeUsed(), c.FreeAfter) << c.Name;
        // One yield per call, and refused requests take it too.
        EXPECT_EQ(host.Yields, 1) << c.Name;
    }
}

TEST_F(GachaServiceTest, DrawsThroughPityEarnsTicketsAndRaisesTheDrawKeys) {
    ledger_.AllowDeferred = true;
    std::vector<std::string> keys;
    // Declared after the vector its handler writes to, so it is destroyed before that vector.
    auto subscription = core::EventBus::OnNotifiedObs().Subscribe(
        [&](const core::EventBusNotification& n) { keys.push_back(n.Key + "=" + std::to_string(n.Count)); });

    // Draws one and two: below the pity limit and below the ticket limit, so two plain cards and
    // no ticket. They still move both counters.
    const auto ad = Draw("G_MAIN", 2, DrawType::Ad);
    ASSERT_TRUE(ad.Success);
    EXPECT_EQ(Codes(ad.Results), "C_Nx1 C_Nx1");
    EXPECT_EQ(ad.PickupSelectTicketsEarned, 0);
    // Draws three and four. The third reaches both limits and gives the rare card and a ticket;
    // the fourth is an ordinary pick again.
    const auto response = Draw("G_MAIN", 2, DrawType::Currency);
    ASSERT_TRUE(response.Success);
    EXPECT_EQ(Codes(response.Results), "C_Rx1 C_Nx1");  // the third draw is the pity hit
    ASSERT_EQ(ledger_.ItemDetails.size(), 2u);
    // One mark per item, in the order of the items, telling how each was drawn; ad draws carry
    // their own ending.
    EXPECT_EQ(ledger_.ItemDetails[0], (std::vector<std::string>{"random_ad", "random_ad"}));
    EXPECT_EQ(ledger_.ItemDetails[1], (std::vector<std::string>{"pity", "random"}));
    // An ad draw has no spend line. A paid draw books its whole price, 2 times 100, as a deferred
    // line before the grant is applied.
    EXPECT_EQ(ledger_.Lines, (std::vector<std::string>{"apply C_Nx1 C_Nx1 G_MAIN []", "defer use Dia 200 G_MAIN []",
                                                        "apply C_Rx1 C_Nx1 G_MAIN []"}));
    EXPECT_EQ(response.PickupSelectTicketsEarned, 1);
    EXPECT_EQ(Entry("G_MAIN").PickupSelectTickets(), 1);
    // Four draws less the three that the ticket used up.
    EXPECT_EQ(Entry("G_MAIN").PickupSelectCount(), 1);
    EXPECT_EQ(Entry("G_MAIN").Count(), 4);
    // The entry keeps whole seconds, so the current time is cut to seconds before comparing.
    EXPECT_EQ(Entry("G_MAIN").GetLastDate(), std::chrono::time_point_cast<std::chrono::seconds>(Now()));
    // Each request raises two keys, a general one and one for the table's type, with the number of
    // draws as the count and not one notice per card.
    EXPECT_EQ(keys, (std::vector<std::string>{"Gacha.Pull=2", "Gacha.Pull.Card=2", "Gacha.Pull=2", "Gacha.Pull.Card=2"}));
    // One call per request, although each request drew two cards.
    EXPECT_EQ(attributed_, (std::vector<std::string>{"G_MAIN", "G_MAIN"}));

    // Another table of another type, paid: details without the ad mark, its own type key.
    keys.clear();
    ASSERT_TRUE(Draw("G_SPECIAL", 1, DrawType::Currency).Success);
    EXPECT_EQ(ledger_.ItemDetails.back(), std::vector<std::string>{"random"});
    EXPECT_EQ(keys, (std::vector<std::string>{"Gacha.Pull=1", "Gacha.Pull.Buddy=1"}));
}

// A grant can fail by refusal or by exception, and neither may leave a trace of the draw on its
// entry.
TEST_F(GachaServiceTest, AFailedGrantLeavesTheEntryAndTheBalanceAsTheyWere) {
    ledger_.AllowDeferred = true;
    ASSERT_TRUE(Draw("G_MAIN", 2, DrawType::Currency).Success);  // count 2, pity 2 of 3, 800 Dia
    // Comparing the whole record as text covers counts, pity, daily uses and tickets at once, and
    // would notice a field added later.
    const std::string before = draws_.ToJson();
    const int saves = host_.Saves;
    struct Case {
        const char* Name;
        DrawType Type;
        bool Throws;
    };
    // With two draws behind it, each of these would be the third and so a pity hit. If a single
    // failed case moved the counter, the final draw of this test would no longer give the rare
    // card.
    for (const Case& c : {Case{"paid, refused", DrawType::Currency, false}, Case{"ad, refused", DrawType::Ad, false},
                          Case{"free, refused", DrawType::Free, false}, Case{"paid, throwing", DrawType::Currency, true}}) {
        ledger_.GrantAnswers = {false};
        ledger_.Throw = c.Throws;
        if (c.Throws) {
            // The exception passes through to the caller; it is not turned into GRANT_FAILED.
            EXPECT_THROW(Draw("G_MAIN", 1, c.Type), std::runtime_error) << c.Name;
        } else {
            ExpectError(Draw("G_MAIN", 1, c.Type), "GRANT_FAILED", "뽑기 결과 지급 실패", c.Name);
        }
        ledger_.Throw = false;
        ledger_.GrantAnswers.clear();
        EXPECT_EQ(draws_.ToJson(), before) << c.Name;  // counts, pity, daily uses, tickets
        EXPECT_EQ(host_.Saves, saves) << c.Name;
        if (!c.Throws) {
            EXPECT_EQ(Balance("Dia"), 800) << c.Name;
        }
    }
    // The next draw picks up where the kept state stood: the third draw is the pity hit.
    const auto next = Draw("G_MAIN", 1, DrawType::Free);
    ASSERT_TRUE(next.Success);
    EXPECT_EQ(Codes(next.Results), "C_Rx1");
    // One use and not two: the refused free draw above did not use up the day's single free draw.
    EXPECT_EQ(Entry("G_MAIN").DailyFreeUsed(), 1);
}

// A draw manager that throws, to see the deferred spend given back.
class ThrowingFlow final : public IGachaFlowService {
public:
    // Throws another type than the ledger's runtime_error, so the test knows which part failed.
    GachaDrawResult DrawGachas(const profile::Gacha&, int32_t) override { throw std::logic_error("pool broken"); }
    void SetFixedResults(std::string_view, const std::vector<text::ObtainableItem>&) override {}
};

TEST_F(GachaServiceTest, AThrowingDrawGivesTheDeferredSpendBack) {
    ThrowingFlow flow;
    ledger_.AllowDeferred = true;
    // Shares the fixture's record, currency and ledger, but draws through the throwing manager.
    GachaService service{host_, flow, draws_, currency_, ledger_, progress_, spec_, {}};
    EXPECT_THROW(Await(service.DrawGacha({"G_MAIN", 1, DrawType::Currency})), std::logic_error);
    EXPECT_EQ(Balance("Dia"), 1000);
    EXPECT_EQ(ledger_.CarriedSpend(), 0);
    // The price is booked before the manager runs, so an exception there has to be answered with
    // an opposite deferred line. There is no apply line because no grant was reached, and the two
    // amounts of 100 cancel out.
    EXPECT_EQ(ledger_.Lines, (std::vector<std::string>{"defer use Dia 100 G_MAIN []", "defer add Dia 100 G_MAIN []"}));
    EXPECT_EQ(host_.Saves, 0);
}

// The entry is changed while the grant is still open, so a second draw on the same table must wait
// its turn.
TEST_F(GachaServiceTest, OneDrawPerTableAtATime) {
    ledger_.AllowDeferred = true;
    platform::async::CompletionSource<bool> grant;
    ledger_.HoldApply = &grant;
    // Stops inside the grant until the test answers, which keeps the table busy.
    auto first = service_.DrawGacha({"G_MAIN", 1, DrawType::Free});
    ASSERT_FALSE(first.IsCompleted());

    // The table alone decides: the paid draw below is refused just like this free one, and before
    // any price is taken.
    ExpectError(Draw("G_MAIN", 1, DrawType::Free), "INVALID_REQUEST", "뽑기 처리 중", "same table, free");
    ExpectError(Draw("G_MAIN", 1, DrawType::Currency), "INVALID_REQUEST", "뽑기 처리 중", "same table, paid");
    EXPECT_EQ(Balance("Dia"), 1000);  // the refused draw spent nothing
    // Lifted before the other table draws, or that grant would wait on the same answer.
    ledger_.HoldApply = nullptr;
    EXPECT_TRUE(Draw("G_SPECIAL", 1, DrawType::Currency).Success);  // another table draws

    grant.SetResult(true);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result().Success);
    EXPECT_EQ(Entry("G_MAIN").DailyFreeUsed(), 1);
    EXPECT_TRUE(Draw("G_MAIN", 1, DrawType::Currency).Success);  // the key was left
}

TEST_F(GachaServiceTest, FixedResultsComeFirstAndSpecialCardsWaitForTheirTab) {
    ledger_.AllowDeferred = true;
    // The special tab is still locked here, and C_SP comes out all the same: fixed results do not
    // pass through the pool. Their amounts are kept too, hence C_Rx2.
    manager_.SetFixedResults("G_MAIN", {text::ObtainableItem::FromCard("C_SP", 1), text::ObtainableItem::FromCard("C_R", 2)});
    const auto fixed = Draw("G_MAIN", 3, DrawType::Currency);
    // The fixed rare card satisfied the pity rule and reset its counter: no pity hit on the third.
    EXPECT_EQ(Codes(fixed.Results), "C_SPx1 C_Rx2 C_Nx1");
    // The queue covers the first two draws and the pool fills the rest of the request.
    EXPECT_EQ(ledger_.ItemDetails.back(), (std::vector<std::string>{"fixed", "fixed", "random"}));
    // Counting from the fixed rare card, the random card before this was the first draw and this
    // one is the second, so the next is due as the pity hit.
    EXPECT_EQ(Codes(Draw("G_MAIN", 1, DrawType::Currency).Results), "C_Nx1");  // the queue is used up

    manager_.SetFixedResults("G_MAIN", {text::ObtainableItem::FromCard("C_SP", 1)});
    // Setting an empty list takes the queue away again. If it remained, the next draw would give
    // C_SP marked as fixed.
    manager_.SetFixedResults("G_MAIN", {});  // removed again
    manager_.SetFixedResults("", {text::ObtainableItem::FromCard("C_SP", 1)});  // ignored
    EXPECT_EQ(Codes(Draw("G_MAIN", 1, DrawType::Currency).Results), "C_Rx1");  // the pity hit, not the removed queue
    EXPECT_EQ(ledger_.ItemDetails.back(), std::vector<std::string>{"pity"});

    // The special cards stay out of the pool until the tab is unlocked.
    EXPECT_EQ(Codes(Draw("G_SPECIAL", 1, DrawType::Currency).Results), "C_Nx1");
    // The manager was given a pointer to this tutorial record, so the unlock holds from the next
    // draw on, with no rebuild.
    tutorial_.Internal_UnlockObject(GachaManager::UltimateTabUnlockTag);
    EXPECT_EQ(Codes(Draw("G_SPECIAL", 1, DrawType::Currency).Results), "C_SPx1");
}

TEST_F(GachaServiceTest, RedeemsPickupTicketsForFeaturedCards) {
    // Tickets and Grant set up the entry and the ledger, and TicketsAfter is checked for refusals
    // as well. As in the draw cases, an empty Error marks success.
    struct Case {
        const char* Name;
        RedeemPickupSelectRequest Request;
        int32_t Tickets;
        bool Grant;
        const char* Error;
        const char* Message;
        int32_t TicketsAfter;
    };
    // One ticket buys one card, so three cards need three tickets and two tickets buy none. C_N is
    // refused although it is in the pool of G_SPECIAL: being drawable is not enough to be chosen.
    const std::vector<Case> cases = {
        {"all tickets", {"G_SPECIAL", "C_SP2", 3}, 3, true, "", "", 0},
        {"one ticket short", {"G_SPECIAL", "C_SP2", 3}, 2, true, "REQUIREMENT_NOT_MET", "선택권 부족", 2},
        {"not a featured card", {"G_SPECIAL", "C_N", 1}, 3, true, "INVALID_REQUEST", "픽업 카드 아님: C_N", 3},
        {"no chosen card", {"G_SPECIAL", "", 1}, 3, true, "INVALID_REQUEST", "선택권 상환 요청 누락", 3},
        {"no table code", {"", "C_SP", 1}, 3, true, "INVALID_REQUEST", "선택권 상환 요청 누락", 3},
        {"count zero", {"G_SPECIAL", "C_SP", 0}, 3, true, "INVALID_REQUEST", "잘못된 상환 수량: 0", 3},
        {"unknown table", {"G_NONE", "C_SP", 1}, 3, true, "NOT_FOUND", "Gacha not found: G_NONE", 3},
        {"a table without tickets", {"G_NOPRICE", "C_N", 1}, 3, true, "INVALID_REQUEST", "선택권 천장 비대상 가챠: G_NOPRICE",
         3},
        {"grant refused", {"G_SPECIAL", "C_SP", 2}, 3, false, "GRANT_FAILED", "선택권 카드 지급 실패", 3},
    };
    for (const auto& c : cases) {
        profile::UserGachaData draws;
        CountingHost host;
        ScriptedLedger ledger{currency_};
        ledger.Accept = c.Grant;
        GachaManager manager{draws, &tutorial_, spec_, random_};
        GachaService service{host, manager, draws, currency_, ledger, progress_, spec_, {}};
        // The case without a table code has no entry to give tickets to, so it is left out here
        // and in the last check.
        if (!c.Request.GachaCode.empty()) draws.GetOrAddUserGacha(c.Request.GachaCode).Internal_AddPickupSelectTickets(c.Tickets);

        const auto response = Await(service.RedeemPickupSelect(c.Request));
        if (*c.Error) {
            ExpectError(response, c.Error, c.Message, c.Name);
            EXPECT_EQ(host.Saves, 0) << c.Name;
        } else {
            ASSERT_TRUE(response.Success) << c.Name;
            EXPECT_EQ(response.Granted->Code(), c.Request.ChosenCardCode) << c.Name;
            // Three cards go out as one item with amount 3. The text is written for the one
            // succeeding row; another such row would need its own expected line.
            EXPECT_EQ(ledger.Lines, std::vector<std::string>{"apply C_SP2x3 G_SPECIAL [fixed]"}) << c.Name;
            EXPECT_EQ(host.Saves, 1) << c.Name;
        }
        if (!c.Request.GachaCode.empty()) {
            // A refused grant must leave all three tickets, so the cost is final only once the
            // card was granted.
            EXPECT_EQ(draws.GetOrAddUserGacha(c.Request.GachaCode).PickupSelectTickets(), c.TicketsAfter) << c.Name;
        }
    }
}

TEST_F(GachaServiceTest, OneRedemptionPerTableWhileItGrants) {
    // Two tickets, so the second request below is refused for being second and not for lack of
    // tickets.
    Entry("G_SPECIAL").Internal_AddPickupSelectTickets(2);
    platform::async::CompletionSource<bool> grant;
    ledger_.HoldApply = &grant;
    auto first = service_.RedeemPickupSelect({"G_SPECIAL", "C_SP", 1});
    ASSERT_FALSE(first.IsCompleted());
    ExpectError(Await(service_.RedeemPickupSelect({"G_SPECIAL", "C_SP", 1})), "INVALID_REQUEST", "선택권 상환 처리 중",
                "while the first grants");
    grant.SetResult(true);
    ASSERT_TRUE(first.IsCompleted() && first.Result().Success);
    ledger_.HoldApply = nullptr;
    EXPECT_TRUE(Await(service_.RedeemPickupSelect({"G_SPECIAL", "C_SP", 1})).Success);
    EXPECT_EQ(Entry("G_SPECIAL").PickupSelectTickets(), 0);
}

// Draws and redemptions do not shut each other out, even on one table, so undoing a draw has to
// reckon with a redemption that finished in between.
TEST_F(GachaServiceTest, AFailedDrawKeepsTheTicketsARedemptionSpentMeanwhile) {
    ledger_.AllowDeferred = true;
    Entry("G_SPECIAL").Internal_AddPickupSelectTickets(2);
    platform::async::CompletionSource<bool> grant;
    ledger_.HoldApply = &grant;
    auto draw = service_.DrawGacha({"G_SPECIAL", 1, DrawType::Currency});
    ASSERT_FALSE(draw.IsCompleted());
    ledger_.HoldApply = nullptr;
    // Spends both tickets while the draw is still waiting for its answer.
    ASSERT_TRUE(Await(service_.RedeemPickupSelect({"G_SPECIAL", "C_SP", 2})).Success);
    grant.SetResult(false);
    ASSERT_TRUE(draw.IsCompleted());
    EXPECT_FALSE(draw.Result().Success);
    // Putting back the ticket number seen when the draw began would give 2 and hand the player
    // spent tickets again. The draw's own count does go back to 0.
    EXPECT_EQ(Entry("G_SPECIAL").PickupSelectTickets(), 0);
    EXPECT_EQ(Entry("G_SPECIAL").Count(), 0);
}

TEST_F(GachaServiceTest, ARecordLoadedWhileTheGrantRunsKeepsTheLoadedState) {
    profile::UserGachaData saved;
    // Seven is a count that neither run could reach by drawing, so it shows which entry is being
    // read.
    saved.GetOrAddUserGacha("G_MAIN").Internal_SetCount(7);
    // The refused run comes first and leaves the free draw unused, so the granted run can take it
    // on the same record.
    for (const bool granted : {false, true}) {
        platform::async::CompletionSource<bool> grant;
        ledger_.HoldApply = &grant;
        auto draw = service_.DrawGacha({"G_MAIN", 1, DrawType::Free});
        ASSERT_FALSE(draw.IsCompleted());
        ASSERT_TRUE(draws_.LoadFromJson(saved.ToJson()));  // the entry the draw holds is gone
        grant.SetResult(granted);
        ASSERT_TRUE(draw.IsCompleted());
        EXPECT_EQ(draw.Result().Success, granted);
        // The refused run must not write its old state over the loaded entry, and the granted run
        // must not carry its own count across.
        EXPECT_EQ(Entry("G_MAIN").Count(), 7) << granted;  // not the dropped entry's state
        // The daily use is the part that does reach the loaded entry. Without it, loading during a
        // grant would give a second free draw on the same day.
        EXPECT_EQ(Entry("G_MAIN").DailyFreeUsed(), granted ? 1 : 0) << granted;  // a granted draw still counts
    }
    ledger_.HoldApply = nullptr;
}

TEST_F(GachaServiceTest, TheRunsCardRewardPityGoesToTheProgressRecord) {
    domain::PityUpdate update;
    update.RareAppeared = true;
    update.NewRareAdjust = 0.75f;
    update.NewMissHeroCount = 3;
    service_.UpdatePity(update);
    // The miss count of 3 and the adjustment of 0.75 arrive in the second and third places; the
    // first and last are zero.
    EXPECT_EQ(progress_.Data().PityState, (profile::CampaignPityState{0, 3, 0.75f, 0.0f}));
    EXPECT_TRUE(progress_.IsDirty());
    EXPECT_EQ(host_.Saves, 0) << "saved with the run, not by the draw service";
}

TEST_F(GachaServiceTest, ResetsOnlyTheRotatedOutTables) {
    // Gives an entry something in each of the three places a reset clears: a pity counter at 2, a
    // ticket count of 1 and one ticket.
    auto set = [&](const char* code) {
        auto& entry = Entry(code);
        entry.GetOrAddPityCounter("rare").Count = 2;
        entry.Internal_IncrementPickupSelect();
        entry.Internal_AddPickupSelectTickets(1);
    };
    set("G_MAIN");
    set("G_SPECIAL");
    set("G_NOPRICE");
    // The active table is named in the set as well and must still be spared. G_NOPRICE is in
    // neither place and is left alone.
    Await(service_.ResetInactivePickupPity("G_MAIN", {"G_MAIN", "G_SPECIAL"}));
    EXPECT_EQ(host_.Saves, 1);
    EXPECT_EQ(Entry("G_MAIN").GetOrAddPityCounter("rare").Count, 2);  // active, though in the set
    EXPECT_EQ(Entry("G_MAIN").PickupSelectTickets(), 1);
    EXPECT_EQ(Entry("G_SPECIAL").GetOrAddPityCounter("rare").Count, 0);
    EXPECT_EQ(Entry("G_SPECIAL").PickupSelectCount(), 0);
    EXPECT_EQ(Entry("G_SPECIAL").PickupSelectTickets(), 0);
    EXPECT_EQ(Entry("G_NOPRICE").PickupSelectTickets(), 1);  // not in the rotation

    // G_SPECIAL is already at zero, so this changes nothing and must not save; the empty set below
    // behaves the same way.
    Await(service_.ResetInactivePickupPity("G_MAIN", {"G_SPECIAL"}));  // nothing left to reset
    Await(service_.ResetInactivePickupPity("G_MAIN", {}));
    EXPECT_EQ(host_.Saves, 1);
}

}  // namespace
}  // namespace cb::services
