// The currency service: adds and spends by code through the ledger with their reason tag, what
// a refusal answers and leaves unsaved, the balance reads, and unknown codes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "player/user/UserCurrencyData.h"
#include "profile/records/RecordClock.h"
#include "services/economy/CurrencyService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using cb::tables::CurrencyUseType;

// Runs the currency service over a real currency record and a scripted ledger that can be told to
// refuse. Adds and spends travel from the service through the ledger to the record, while balance
// reads and checks leave the ledger untouched. The tests follow each call by the response, the
// record's count, the ledger's lines and the host's counts of saves and yields. Every test starts
// from the same loaded record, with Coin as the plain currency and Stamina as the one that
// recharges.
class CurrencyServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        auto stamina = profile::testing::CurrencyRow(2, "Stamina", CurrencyUseType::ChargeMinute);
        stamina.ChargeMinute = 10;
        // The cap of 5 lies above the 4 units that the loaded record recharges to, so it does not
        // cut the expected balance short.
        stamina.ChargeCountMax = 5;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", CurrencyUseType::None), stamina};
        UseTables(std::move(rows));
        Load(currency_);
    }

    // Coin 100; Stamina 2 of 5, stamped 25 minutes ago (two units and a half recharged since).
    void Load(player::UserCurrencyData& data) {
        // The stamp is taken back from the fixture's own clock, so the elapsed time is 25 minutes
        // on whatever date the test runs.
        const auto ticks = profile::RecordClock::TicksOf(Now() - std::chrono::minutes(25));
        ASSERT_TRUE(data.LoadFromJson(
            R"({"Items":[{"CodeName":"Coin","Count":100,"LastResetTicks":0,"LastChargeTicks":0,"BonusMax":0,)"
            R"("Seeded":true,"Unsettled":0},{"CodeName":"Stamina","Count":2,"LastResetTicks":0,"LastChargeTicks":)" +
            std::to_string(ticks) + R"(,"BonusMax":0,"Seeded":true,"Unsettled":0}]})"));
    }

    CountingHost host_;
    player::UserCurrencyData currency_;
    ScriptedLedger ledger_{currency_};
    // Declared last because members are initialised in order of declaration and the service is
    // built from the three above.
    CurrencyService service_{host_, currency_, ledger_};
};

TEST_F(CurrencyServiceTest, AddsAndSpendsThroughTheLedger) {
    struct Case {
        const char* Name;
        bool Add;
        int32_t Amount;
        bool Accept;
        const char* Code;  // the error code of a failure, empty for success
        const char* Message;
        int32_t Balance;  // NewBalance and the record's count afterwards
    };
    // The two failing spends differ in cause. 101 exceeds the 100 held although the ledger is set
    // to accept, while 5 is affordable but the ledger refuses it. Both must answer the same code
    // and leave the balance at 100.
    const std::vector<Case> cases = {
        {"add", true, 5, true, "", "", 105},
        {"add zero", true, 0, true, "", "", 100},
        {"add refused", true, 5, false, "GRANT_FAILED", "Grant failed: Coin", 100},
        {"spend all", false, 100, true, "", "", 0},
        {"spend one more than held", false, 101, true, "INSUFFICIENT_CURRENCY", "Insufficient Coin", 100},
        {"spend zero", false, 0, true, "", "", 100},
        {"spend refused", false, 5, false, "INSUFFICIENT_CURRENCY", "Insufficient Coin", 100},
    };
    for (const auto& c : cases) {
        // These locals hide the fixture's members of similar use, so each case starts at 100 Coin
        // with no saves, yields or ledger lines from the case before.
        CountingHost host;
        player::UserCurrencyData currency;
        Load(currency);
        ScriptedLedger ledger{currency};
        ledger.Accept = c.Accept;
        CurrencyService service{host, currency, ledger};

        // Assigning to the base type keeps only the shared outcome fields, which is why NewBalance
        // is copied out separately in each branch.
        ServiceResponse response;
        // No case expects -1, so a balance that was never filled in cannot pass by chance.
        int32_t newBalance = -1;
        if (c.Add) {
            auto added = Await(service.AddCurrency({"Coin", c.Amount}));
            response = added;
            newBalance = added.NewBalance;
        } else {
            auto used = Await(service.UseCurrency({"Coin", c.Amount}));
            response = used;
            newBalance = used.NewBalance;
        }
        const bool success = std::string(c.Code).empty();
        EXPECT_EQ(response.Success, success) << c.Name;
        if (success) {
            EXPECT_FALSE(response.Error) << c.Name;
        } else {
            ASSERT_TRUE(response.Error) << c.Name;
            EXPECT_EQ(response.Error->Code, c.Code) << c.Name;
            EXPECT_EQ(response.Error->Message, c.Message) << c.Name;
        }
        EXPECT_EQ(newBalance, c.Balance) << c.Name;
        // The record is read as well as the response, so a NewBalance that was reported but not
        // applied would show.
        EXPECT_EQ(currency.GetCurrencyCount(Lookup().CurrencyObject("Coin").get()), c.Balance) << c.Name;
        EXPECT_EQ(host.Saves, success ? 1 : 0) << c.Name;  // a refusal saves nothing
        EXPECT_EQ(host.Yields, 1) << c.Name;
        // Exactly one line per case, refused and zero amounts included: spending 101 still logs
        // "use Coin 101 ingame_run []". The service leaves the decision to the ledger and does not
        // filter beforehand.
        EXPECT_EQ(ledger.Lines, std::vector<std::string>{std::string(c.Add ? "add" : "use") + " Coin " +
                                                         std::to_string(c.Amount) + " ingame_run []"})
            << c.Name;
    }
}

TEST_F(CurrencyServiceTest, ReadsBalancesWithoutChangingOrSaving) {
    const auto stamina = Await(service_.GetBalance({"Stamina"}));
    ASSERT_TRUE(stamina.Success);
    // At 10 minutes a unit, 25 minutes give two whole units on top of the stored 2, and the 5
    // minutes left over count towards the next one, which is 300 seconds away.
    EXPECT_EQ(stamina.Balance, 4);  // two units recharged in the 25 minutes
    EXPECT_DOUBLE_EQ(stamina.RemainingChargeTime.count(), 300.0);  // half of a 10-minute unit left

    const auto coin = Await(service_.GetBalance({"Coin"}));
    EXPECT_EQ(coin.Balance, 100);
    EXPECT_DOUBLE_EQ(coin.RemainingChargeTime.count(), 0.0);  // does not recharge

    struct Case {
        int32_t Amount;
        bool HasEnough;
    };
    // Having exactly the amount is enough and one more is not. Too little is still a successful
    // check, so callers have to read HasEnough and not Success.
    for (const Case c : {Case{100, true}, Case{101, false}, Case{0, true}}) {
        const auto check = Await(service_.CheckNeedCurrency({"Coin", c.Amount}));
        EXPECT_TRUE(check.Success) << c.Amount;
        EXPECT_EQ(check.HasEnough, c.HasEnough) << c.Amount;
        EXPECT_EQ(check.CurrentBalance, 100) << c.Amount;
    }
    EXPECT_TRUE(ledger_.Lines.empty());
    EXPECT_EQ(host_.Saves, 0);
    // One yield for each of the two balance reads and the three checks.
    EXPECT_EQ(host_.Yields, 5);
}

TEST_F(CurrencyServiceTest, UnknownCodeIsNotFoundForEveryOperation) {
    // Only Coin and Stamina have rows in this fixture's tables, so Gem cannot be resolved.
    const std::string message = "Currency not found: Gem";
    const std::vector<ServiceResponse> responses = {
        Await(service_.AddCurrency({"Gem", 5})),
        Await(service_.UseCurrency({"Gem", 5})),
        Await(service_.GetBalance({"Gem"})),
        Await(service_.CheckNeedCurrency({"Gem", 1})),  // not a HasEnough false
    };
    for (const auto& response : responses) {
        EXPECT_FALSE(response.Success);
        ASSERT_TRUE(response.Error);
        EXPECT_EQ(response.Error->Code, "NOT_FOUND");
        EXPECT_EQ(response.Error->Message, message);
    }
    // An unknown code is turned away before the ledger is called, unlike an unaffordable spend,
    // which does leave a line there.
    EXPECT_TRUE(ledger_.Lines.empty());
    EXPECT_EQ(host_.Saves, 0);
}

}  // namespace
}  // namespace cb::services
