/*
 * Checks that reward tables built from a lookup refuse random pools that lead back to themselves,
 * and that cards marked as not collectible are excluded.
 */
#include "catalog/parse/SpecRewardTables.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "catalog/lookup/SpecLookup.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::catalog::testing {
namespace {

tables::RandomRewardRow Pool(std::string code, std::vector<std::string> entries) {
    tables::RandomRewardRow row;
    row.CodeName = std::move(code);
    row.Rewards = entries;
    return row;
}

TEST(SpecRewardTables, PoolsThatRollThemselvesAreRefusedWithOneLineEach) {
    tables::SpecRowSet rows;
    // Self names itself, and Ping and Pong name each other. Plain also nests a pool, but Leaf ends
    // the chain, so both stay usable.
    rows.RandomReward = {Pool("Self", {"Random,Self,1,1"}),
                         Pool("Ping", {"Currency,Coin,1,1", "Random,Pong,1,1"}),
                         Pool("Pong", {"Random,Ping,1,1"}),
                         Pool("Plain", {"Currency,Coin,5,1", "Random,Leaf,1,1"}),
                         Pool("Leaf", {"Currency,Coin,1,1"})};
    tables::CardRow locked;
    locked.Id = 1;
    locked.CardCode = "Locked";
    locked.IsCollectible = false;
    rows.Card = {locked};
    SpecLookup lookup;
    lookup.Build(tables::testing::TablesOf(std::move(rows)));

    // Must exist before the tables are constructed, because the constructor logs the refusals.
    log::LogCapture log;
    const SpecRewardTables tables(lookup);
    // Three pools lie on loops, but Ping and Pong share one, so there are two errors.
    EXPECT_EQ(log.Count(log::Level::Error, "[SpecRewardTables]"), 2);
    EXPECT_TRUE(log.Contains("random reward pool 'Self' rolls itself: Self -> Self"));
    EXPECT_TRUE(log.Contains("random reward pool 'Ping' rolls itself: Ping -> Pong -> Ping"));
    EXPECT_EQ(tables.RandomRewardObject("Self"), nullptr);
    EXPECT_EQ(tables.RandomRewardObject("Ping"), nullptr);
    EXPECT_NE(tables.RandomRewardObject("Plain"), nullptr);
    EXPECT_NE(tables.RandomRewardObject("Leaf"), nullptr);

    EXPECT_TRUE(tables.IsCardExcluded("Locked"));
    // Exclusion needs a matching card row; unknown and empty codes are not excluded.
    EXPECT_FALSE(tables.IsCardExcluded("Unknown"));
    EXPECT_FALSE(tables.IsCardExcluded(""));
    EXPECT_FALSE(tables.Campaign("None").has_value());
}

}  // namespace
}  // namespace cb::catalog::testing
