/*
 * Checks the texts derived from an ability row: the numbers held in its metadata tokens, and a
 * display name with its fallbacks, including the results for a null row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/tokens/AbilitySpecText.h"

namespace cb::text {
namespace {

TEST(AbilitySpecTextTest, NumbersOfTheMetaTokensInOrder) {
    cb::tables::AbilityRow row;
    row.CodeName = "AB1";
    row.Metadata = std::vector<std::string>{"DailyCharge,Stamina,5", "broken", "ScoutReward,10", "AdRemove",
                                            "CurrencyMax,Coin,-3"};
    // Of five tokens, "broken" does not parse and AdRemove carries no number, so three remain in
    // row order, sign kept.
    EXPECT_EQ(AbilitySpecText::Numbers(&row), (std::vector<std::string>{"5", "10", "-3"}));
    EXPECT_TRUE(AbilitySpecText::Numbers(nullptr).empty());
}

TEST(AbilitySpecTextTest, DisplayNameFallsBackToTheRowThenTheCode) {
    cb::tables::AbilityRow row;
    row.CodeName = "AB1";
    EXPECT_EQ(AbilitySpecText::DisplayName(&row), "AB1");
    row.DisplayName = "Stamina boost";
    EXPECT_EQ(AbilitySpecText::DisplayName(&row), "Stamina boost");
    EXPECT_EQ(AbilitySpecText::DisplayName(nullptr), "");
}

}  // namespace
}  // namespace cb::text
