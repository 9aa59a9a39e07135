/*
 * Pins the level arithmetic of equipment pieces to the rows of the fixture's tables: the maximum
 * level, promotion gates, scroll costs, the next step and bulk enhancement. Each test builds its
 * own EquipTables and passes the address of its source to static functions of EquipLevelCalc, so
 * no state carries over from one test to the next. The calls with a null source fix what a caller
 * gets without tables: mostly zero, false or nothing, but BulkTarget hands the level back and
 * NextStepOf still offers an enhancement.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/fixtures/EquipFixture.h"
#include "domain/equip/EquipLevelCalc.h"

namespace cb::domain {
namespace {

using profile::testing::EquipTables;
using C = EquipLevelCalc;

TEST(EquipLevelCalcTest, MaximumLevelAndPromotionGates) {
    EquipTables tables;
    const auto* s = &tables.source;
    EXPECT_EQ(C::MaxLevel(s), 30);
    EXPECT_TRUE(C::IsMaxLevel(s, 30));
    EXPECT_TRUE(C::IsMaxLevel(s, 31));
    EXPECT_FALSE(C::IsMaxLevel(s, 29));
    EXPECT_TRUE(C::IsGate(s, 20));
    EXPECT_FALSE(C::IsGate(s, 21));
    EXPECT_FALSE(C::IsGate(s, 40));
    // The tier counts promotions already made. Gates 10 and 20 ask for tiers 1 and 2, so level 20
    // still waits at tier 1 and is done at tier 2. Level 19 at tier 0 needs nothing, because only
    // a piece standing on a gate is held back.
    EXPECT_TRUE(C::NeedsPromotion(s, 20, 1));
    EXPECT_FALSE(C::NeedsPromotion(s, 20, 2));
    EXPECT_FALSE(C::NeedsPromotion(s, 19, 0));
    // Level 30 is a gate, but at the maximum there is nothing to promote towards.
    EXPECT_FALSE(C::NeedsPromotion(s, 30, 0));
    EXPECT_EQ(C::MaxLevel(nullptr), 0);
    EXPECT_FALSE(C::IsMaxLevel(nullptr, 1));
}

TEST(EquipLevelCalcTest, CostsNeedARowAPositiveAmountAndTheCurrency) {
    EquipTables tables;
    const auto* s = &tables.source;
    ASSERT_EQ(C::EnhanceCost(s, 3).size(), 1u);
    EXPECT_EQ(C::EnhanceCost(s, 3)[0].CodeName, "EnhanceScroll");
    EXPECT_EQ(C::EnhanceCost(s, 3)[0].Value, 5);
    ASSERT_EQ(C::AdvanceCost(s, 10).size(), 1u);
    EXPECT_EQ(C::AdvanceCost(s, 10)[0].CodeName, "AdvanceScroll");
    EXPECT_EQ(C::AdvanceCost(s, 10)[0].Value, 3);
    EXPECT_TRUE(C::AdvanceCost(s, 11).empty());
    EXPECT_TRUE(C::EnhanceCost(s, 31).empty());

    auto rows = profile::testing::EquipRows();
    rows.ServerItem.erase(rows.ServerItem.begin());  // no "EnhanceScroll" currency
    rows.EquipLevel[0].AdvanceScroll = -4;
    EquipTables other(std::move(rows));
    EXPECT_TRUE(C::EnhanceCost(&other.source, 3).empty());
    // The amount comes from the level row alone, so it stays 5 while the cost is empty for lack of
    // a currency to pay in.
    EXPECT_EQ(C::EnhanceScrollAmount(&other.source, 3), 5);
    EXPECT_EQ(C::AdvanceScrollAmount(&other.source, 1), 0);  // negative reads as 0
    EXPECT_EQ(C::AdvanceScrollAmount(&other.source, 99), 0);
}

TEST(EquipLevelCalcTest, TheNextStepIsAPromotionAtAGateElseAnEnhancementBelowTheMaximum) {
    EquipTables tables;
    const auto* s = &tables.source;
    struct Case {
        int32_t level, tier;
        bool step, promote;
        const char* currency;
        int32_t amount;
    };
    // Level 10 appears twice: at tier 0 its gate asks 3 AdvanceScroll, and once tier 1 is reached
    // the same level enhances for 5 EnhanceScroll.
    for (const Case c : {Case{1, 0, true, false, "EnhanceScroll", 5}, Case{9, 0, true, false, "EnhanceScroll", 10},
                         Case{10, 0, true, true, "AdvanceScroll", 3}, Case{10, 1, true, false, "EnhanceScroll", 5},
                         Case{30, 0, false, false, "", 0}}) {
        const auto step = C::NextStepOf(s, c.level, c.tier);
        ASSERT_EQ(step.has_value(), c.step) << c.level << "/" << c.tier;
        if (!step) continue;
        EXPECT_EQ(step->promote, c.promote) << c.level << "/" << c.tier;
        ASSERT_EQ(step->cost.size(), 1u);
        EXPECT_EQ(step->cost[0].CodeName, c.currency);
        EXPECT_EQ(step->cost[0].Value, c.amount);
    }
    // Without tables there is no maximum: an enhancement without a cost.
    const auto bare = C::NextStepOf(nullptr, 5, 0);
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->promote);
    EXPECT_TRUE(bare->cost.empty());
}

TEST(EquipLevelCalcTest, BulkTargetIsTheNextMultipleOfTenCappedAtTheMaximum) {
    EquipTables tables;
    const auto* s = &tables.source;
    // A level already on a multiple of ten aims at the following one. The cap can also give a
    // target below the level passed in, as 37 gives 30.
    EXPECT_EQ(C::BulkTarget(s, 10), 20);
    EXPECT_EQ(C::BulkTarget(s, 1), 10);
    EXPECT_EQ(C::BulkTarget(s, 27), 30);
    EXPECT_EQ(C::BulkTarget(s, 37), 30);
    EXPECT_EQ(C::BulkTarget(nullptr, 37), 37);
}

TEST(EquipLevelCalcTest, AffordableBulkWalksTheStepCostsWhileTheBalanceCovers) {
    const std::vector<int32_t> steps{5, 5, 10};
    // The pair holds the steps taken and the scrolls spent. With 12 scrolls, 5 + 5 = 10 is covered
    // and the third step would bring the total to 20, so the walk stops with 2 left over.
    EXPECT_EQ(C::AffordableBulk(12, steps), std::make_pair(2, int64_t{10}));
    EXPECT_EQ(C::AffordableBulk(20, steps), std::make_pair(3, int64_t{20}));
    EXPECT_EQ(C::AffordableBulk(4, steps), std::make_pair(0, int64_t{0}));

    EquipTables tables;
    // From level 7 towards 10 the rows ask 5, 5 and 10 scrolls.
    EXPECT_EQ(C::AffordableBulk(&tables.source, 7, 12), std::make_pair(2, int64_t{10}));
    EXPECT_EQ(C::AffordableBulk(&tables.source, 30, 1000), std::make_pair(0, int64_t{0}));
    EXPECT_EQ(C::AffordableBulk(nullptr, 7, 12), std::make_pair(0, int64_t{0}));
}

}  // namespace
}  // namespace cb::domain
