/*
 * Exercises content gates on plain in-memory objects: a ConditionSpecs list judged against a
 * ConditionContext, the entry cost derived from a DungeonEntryConfig, and the sweep verdicts. The
 * first test grows one list step by step, so its later expectations rest on the conditions pushed
 * earlier.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/jobs/DevEntry.h"
#include "player/content/ConditionSpecs.h"
#include "player/content/DungeonEntryConfig.h"

namespace cb::player {
namespace {

TEST(ConditionSpecsTest, EveryConditionMustHoldUnlessTheDeveloperEntryIsActive) {
    ConditionSpecs specs;
    specs._conditionSpecs.push_back(std::make_unique<ClearChpaterCondition>(2));
    // An empty price list asks for nothing, so this condition holds although the context carries
    // no currency record.
    specs._conditionSpecs.push_back(std::make_unique<CurrencyAtLeastCondition>(std::vector<text::CurrencyValue>{}));
    ConditionContext context;
    context.ClearedChapterCount = 1;
    EXPECT_FALSE(specs.IsValidCondition(context));
    context.ClearedChapterCount = 2;
    EXPECT_TRUE(specs.IsValidCondition(context));
    // A currency condition with entries needs the currency record to read the balances.
    specs._conditionSpecs.push_back(
        std::make_unique<CurrencyAtLeastCondition>(std::vector<text::CurrencyValue>{{"Coin", 5}}));
    EXPECT_FALSE(specs.IsValidCondition(context));
    EXPECT_EQ(specs._conditionSpecs[2]->FailedReason(), "Coin 5");
    if (cb::core::DevEntry::IsAvailable()) {
        cb::core::DevEntry::SetIsActive(true);
        EXPECT_TRUE(specs.IsValidCondition(ConditionContext{}));
        // The active flag is static state; left set, it would also let the closing empty context
        // through.
        cb::core::DevEntry::ResetStatics();
    }
    EXPECT_FALSE(specs.IsValidCondition(ConditionContext{}));
}

TEST(ConditionSpecsTest, EntryCostAndSweepVerdicts) {
    DungeonEntryConfig config;
    ASSERT_EQ(config.EntryCost().size(), 1u);
    EXPECT_EQ(config.EntryCost()[0].CodeName, "Stamina");
    EXPECT_EQ(config.EntryCost()[0].Value, 5);
    // A negative amount still yields one cost entry, clamped from -3 to 0, whereas the Ad type
    // yields no entry.
    config._itemValue = -3;
    EXPECT_EQ(config.EntryCost()[0].Value, 0);
    config._currencyType = DungeonEntryConfig::CurrencyType::Ad;
    EXPECT_TRUE(config.EntryCost().empty());
    using V = LobbyDungeonSweepRules::Verdict;
    EXPECT_EQ(LobbyDungeonSweepRules::Check(0, 5), V::NoClearedFloor);
    EXPECT_EQ(LobbyDungeonSweepRules::Check(3, 0), V::InsufficientTicket);
    EXPECT_EQ(LobbyDungeonSweepRules::Check(3, 1), V::Ok);
}

}  // namespace
}  // namespace cb::player
