/*
 * Follows a growth fund from its clear condition text to a claimable reward. DungeonClear parses a
 * cell, DungeonProgress judges it against an IClearProgress, FundUnlockRule opens a fund once one
 * of its steps is cleared, and FundClaimRule adds the claim and purchase records for a single step
 * and track. A map-backed progress stands in for player records, so each test sets exactly the
 * floors, rows and campaigns it needs.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "player/fund/DungeonClear.h"
#include "player/fund/FundRules.h"
#include "profile/shop/ShopProdKey.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {
namespace {

// Progress held in maps: completed campaigns, highest rows of chapter 0, cleared floors.
class FakeProgress final : public IClearProgress {
public:
    // The presence of the key decides and the stored bool is ignored, so an entry set to false
    // would still count as completed.
    bool IsCampaignCompleted(std::string_view code) const override { return completed.count(std::string(code)) > 0; }
    // Rows are held for chapter 0 only; another chapter or an unknown code reads 0, which is no
    // progress.
    int32_t GetHighestRow(std::string_view code, int32_t chapter) const override {
        const auto it = rows.find(std::string(code));
        return chapter == 0 && it != rows.end() ? it->second : 0;
    }
    int32_t GetClearedFloor(std::string_view code) const override {
        const auto it = floors.find(std::string(code));
        return it != floors.end() ? it->second : 0;
    }
    std::map<std::string, bool> completed;
    std::map<std::string, int32_t> rows;
    std::map<std::string, int32_t> floors;
};

// A campaign cell with an empty last part asks for the whole campaign and parses to row 0, yet a
// written 0 is refused, so the two cannot be confused. A daily cell needs a floor of at least 1.
// Brackets and blanks around the parts are tolerated.
TEST(DungeonClearTest, CellsAndWhenTheyAreMet) {
    struct Case {
        const char* cell;
        std::optional<DungeonClear> clear;
    } cases[] = {
        {"Campaign,CP1,", DungeonClear(CampaignClear{"CP1", 0})},
        {"[Campaign, CP1, 4]", DungeonClear(CampaignClear{"CP1", 4})},
        {"Daily,LD1,3", DungeonClear(DailyClear{"LD1", 3})},
        {"Campaign,CP1,0", std::nullopt},
        {"Campaign,CP1,x", std::nullopt},
        {"Daily,LD1,0", std::nullopt},
        {"Daily,LD1,", std::nullopt},
        {"Daily,,3", std::nullopt},
        {"Campaign,CP1", std::nullopt},
        {"Weekly,LD1,3", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DungeonClear::Parse(c.cell), c.clear) << c.cell;

    FakeProgress progress;
    EXPECT_FALSE(DungeonProgress::IsCleared(&progress, "Campaign,CP1,"));
    // Completion and rows are separate facts: with the campaign completed and row 3 reached, the
    // cell asking for row 4 is still not met.
    progress.completed["CP1"] = true;
    progress.rows["CP1"] = 3;
    progress.floors["LD1"] = 3;
    EXPECT_TRUE(DungeonProgress::IsCleared(&progress, "Campaign,CP1,"));
    EXPECT_TRUE(DungeonProgress::IsCleared(&progress, "Campaign,CP1,3"));
    EXPECT_FALSE(DungeonProgress::IsCleared(&progress, "Campaign,CP1,4"));
    EXPECT_TRUE(DungeonProgress::IsCleared(&progress, "Daily,LD1,3"));
    // A cell that does not parse counts as not cleared, and so does a null progress.
    EXPECT_FALSE(DungeonProgress::IsCleared(&progress, "Campaign,CP1,0"));
    EXPECT_FALSE(DungeonProgress::IsCleared(nullptr, "Daily,LD1,1"));
}

// Builds a small set of funds and steps. Steps 10 and 11 belong to fund 1 and ask for floors 5 and
// 10, while fund 2 in the same group asks for floors 1 and 2. Fund 5 lists its hard step before
// its easy one.
class FundRulesTest : public ::testing::Test {
protected:
    FundRulesTest() {
        cb::tables::SpecRowSet rows;
        auto fund = [](int32_t id, std::string group) {
            cb::tables::ShopProd_FundRow row;
            row.Id = id;
            row.Group = group;
            row.Price = "Pay,SS_F" + std::to_string(id);
            return row;
        };
        rows.ShopProd_Fund = {fund(1, "G1"), fund(2, "G1"), fund(3, "G2"), fund(4, ""), fund(5, "G3")};
        auto step = [](int32_t id, int32_t fundId, std::string clear) {
            cb::tables::FundRewardRow row;
            row.Id = id;
            row.FundId = fundId;
            row.DungeonClear = clear;
            return row;
        };
        rows.FundReward = {step(10, 1, "Daily,LD1,5"), step(11, 1, "Daily,LD1,10"), step(20, 2, "Daily,LD1,1"),
                           step(21, 2, "Daily,LD1,2"),  step(30, 3, "Campaign,CP9,"), step(40, 4, "Daily,LD1,1"),
                           step(50, 5, "Daily,LD1,99"), step(51, 5, "Daily,LD1,3")};
        lookup.Build(cb::tables::SpecTables::Build(std::move(rows)));
    }
    // Returns a row owned by the lookup, so the pointer is good as long as the fixture lives; an
    // unknown id gives null.
    const cb::tables::FundRewardRow* Step(int32_t id) const {
        for (const auto* row : lookup.AllFundRewards()) {
            if (row->Id == id) return row;
        }
        return nullptr;
    }
    cb::catalog::SpecLookup lookup;
    FakeProgress progress;
};

TEST_F(FundRulesTest, AFundUnlocksWhenAnyStepIsClearedAndGroupsFollowTheirFunds) {
    // Floor 3 is below both steps of fund 1, reaches both of fund 2, and for fund 5 misses floor
    // 99 but meets floor 3.
    progress.floors["LD1"] = 3;
    EXPECT_FALSE(FundUnlockRule::IsUnlocked(&lookup, &progress, 1));
    EXPECT_TRUE(FundUnlockRule::IsUnlocked(&lookup, &progress, 2));
    EXPECT_TRUE(FundUnlockRule::IsUnlocked(&lookup, &progress, 5));  // the second step counts
    EXPECT_FALSE(FundUnlockRule::IsUnlocked(&lookup, &progress, 3));
    // G1 is listed because fund 2 is open, even though fund 1 of the same group is still locked.
    EXPECT_EQ(FundUnlockRule::UnlockedGroups(&lookup, &progress), (std::vector<std::string>{"G1", "G3"}));
    std::vector<int32_t> ids;
    for (const auto* fund : FundUnlockRule::AllUnlockedProducts(&lookup, &progress)) ids.push_back(fund->Id);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 5}));  // fund 4 has no group
    EXPECT_FALSE(FundUnlockRule::IsGroupUnlocked(&lookup, &progress, ""));
    EXPECT_FALSE(FundUnlockRule::IsUnlocked(nullptr, &progress, 2));
}

TEST_F(FundRulesTest, ThePaidTrackIsClaimableOnlyOnceTheFundWasBought) {
    // Floor 5 clears step 10 exactly but leaves step 11, which needs floor 10, closed within the
    // same fund.
    progress.floors["LD1"] = 5;
    profile::UserFundData funds;
    profile::UserPurchaseData purchases;
    const auto* step = Step(10);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(FundClaimRule::IsClaimable(step, FundClaimRule::Free, &progress, &funds, &purchases));
    EXPECT_FALSE(FundClaimRule::IsClaimable(step, FundClaimRule::Rare, &progress, &funds, &purchases));
    EXPECT_FALSE(FundClaimRule::IsClaimable(step, FundClaimRule::Rare, &progress, &funds, nullptr));
    // The purchase key joins the product kind and the fund id, so buying fund 2 opens nothing for
    // step 10 of fund 1.
    purchases.Internal_Purchase(profile::ShopProdKey::Build(profile::ShopProdKind::Fund, 2), cb::tables::ResetDateType::None);
    EXPECT_FALSE(FundClaimRule::IsClaimable(step, FundClaimRule::Rare, &progress, &funds, &purchases));  // another fund
    purchases.Internal_Purchase(profile::ShopProdKey::Build(profile::ShopProdKind::Fund, 1), cb::tables::ResetDateType::None);
    EXPECT_TRUE(FundClaimRule::IsClaimable(step, FundClaimRule::Rare, &progress, &funds, &purchases));

    // Claims are kept per step and track: taking the free reward closes that track and leaves the
    // paid one open.
    funds.Internal_Claim(step->Id, FundClaimRule::Free);
    EXPECT_FALSE(FundClaimRule::IsClaimable(step, FundClaimRule::Free, &progress, &funds, &purchases));
    EXPECT_TRUE(FundClaimRule::IsClaimable(step, FundClaimRule::Rare, &progress, &funds, &purchases));
    // Track 2 is refused although the step is cleared and the fund bought.
    EXPECT_FALSE(FundClaimRule::IsClaimable(step, 2, &progress, &funds, &purchases));
    EXPECT_FALSE(FundClaimRule::IsClaimable(Step(11), FundClaimRule::Free, &progress, &funds, &purchases));
    // Without a claim record the answer is no, even for the free track.
    EXPECT_FALSE(FundClaimRule::IsClaimable(step, FundClaimRule::Free, &progress, nullptr, &purchases));
    EXPECT_FALSE(FundClaimRule::IsClaimable(nullptr, FundClaimRule::Free, &progress, &funds, &purchases));
}

}  // namespace
}  // namespace cb::player
