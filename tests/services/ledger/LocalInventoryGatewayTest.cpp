// The offline ledger: balances change at once, grants are tracked as pending unless tracking is
// suspended, telemetry only with a reason tag.

#include <gtest/gtest.h>

#include "tests/services/ledger/LedgerFixture.h"

namespace cb::services::testing {
namespace {

// Runs the offline ledger against the fixture's currency store and recording reporter, awaiting
// each call before reading the balance, the pending amount and the reported lines. Balances carry
// over from step to step within a test, so the expected numbers depend on the order of the calls.
class LocalLedgerTest : public LedgerTest {};

TEST_F(LocalLedgerTest, SpendsAndGrantsChangeTheBalanceAtOnce) {
    Seed(kCoin, 10);
    struct Case {
        int32_t Amount;
        bool Ok;
        int32_t After;
    };
    // The cases share one balance of 10, so their order matters: 11 is refused, 0 succeeds and
    // takes nothing, and then 10 empties it.
    for (const Case c : {Case{11, false, 10}, Case{0, true, 10}, Case{10, true, 0}}) {
        SCOPED_TRACE(c.Amount);
        EXPECT_EQ(Await(local_->UseAsync(C(kCoin), c.Amount, "x", "")), c.Ok);
        EXPECT_EQ(Count(kCoin), c.After);
    }
    EXPECT_FALSE(Await(local_->UseAsync(nullptr, 1, "x", "")));
    EXPECT_EQ(Unsettled(kCoin), 0);  // an offline spend is not pending here; the server ledger tracks it

    EXPECT_TRUE(Await(local_->AddAsync(C(kCoin), 5, "quest", "Q1")));
    EXPECT_EQ(Count(kCoin), 5);
    EXPECT_EQ(Unsettled(kCoin), 5);
    currency_->Internal_SetGrantTrackingSuppressed(true);
    EXPECT_TRUE(Await(local_->AddDeferredAsync(C(kCoin), 5, "", "")));
    currency_->Internal_SetGrantTrackingSuppressed(false);
    EXPECT_EQ(Count(kCoin), 10);
    EXPECT_EQ(Unsettled(kCoin), 5);
    // The refused, zero and null spends and the deferred grant with an empty tag left no line.
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"spend Coin 10 x ", "earn Coin 5 quest Q1"}));

    // A negative target ends at 0, and the pending 5 stays as it was.
    Await(local_->SetAsync(C(kCoin), -5));
    EXPECT_EQ(Count(kCoin), 0);
    EXPECT_EQ(Unsettled(kCoin), 5);
    EXPECT_EQ(Await(local_->SettleAsync()), SettleOutcome::Settled);
}

TEST_F(LocalLedgerTest, ObtainListsReportOnlyWithAReasonTag) {
    const std::vector<text::ObtainableItem> items{text::CurrencyObtain("Coin", 3), text::CardObtain("C1", 2)};
    EXPECT_TRUE(Await(local_->ApplyObtainablesAsync(items, "", "", {})));
    EXPECT_TRUE(reporter_.Lines.empty());
    EXPECT_TRUE(Await(local_->ApplyObtainablesAsync(items, "mail", "", {})));
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"obtained 2 mail", "offers 2 mail"}));
    // Both calls applied the list, tagged or not: 2 + 2 cards and 3 + 3 coins.
    EXPECT_EQ(applier_->Cards["C1"], 4);
    EXPECT_EQ(Count(kCoin), 6);
}

}  // namespace
}  // namespace cb::services::testing
