/*
 * Checks how a campaign is built from a table row: the code cell is split and trimmed, the reward
 * cells are cleaned, and the plain numbers are carried over into the campaign and on into its
 * difficulty. The lookup used here finds nothing, which shows that none of this depends on a
 * dungeon being resolved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"

namespace cb::domain {
namespace {

class NoDungeons : public IDungeonSource {
public:
    std::shared_ptr<const DungeonData> Dungeon(std::string_view) override { return nullptr; }
};

// Gives the numeric columns distinct values, so that two columns swapped in the copy would show.
cb::tables::CampaignRow Row(std::string codes, std::vector<std::string> milestones = {}) {
    cb::tables::CampaignRow row;
    row.Id = 7;
    row.CampaignCodeName = "C1";
    row.Order = 2;
    row.DungeonCodes = std::move(codes);
    row.MilestoneRewards = std::move(milestones);
    row.BasicHp = 100;
    row.BasicAtk = 10;
    row.StageHpMul = 0.1f;
    row.BossAtkMul = 3.0f;
    row.RewardCoin = 50;
    return row;
}

TEST(Campaign, ChapterCodesAreTheTrimmedNonEmptyPartsInOrder) {
    // A part made of spaces counts as empty once trimmed, so "D1, ,D2," gives two codes, and cells
    // of only spaces or commas give none.
    struct Case {
        const char* Cell;
        std::vector<std::string> Codes;
    } cases[] = {
        {" D1 , D2,, D3 ", {"D1", "D2", "D3"}},
        {"D1, ,D2,", {"D1", "D2"}},
        {"", {}},
        {"   ", {}},
        {",,", {}},
        {"OnlyOne", {"OnlyOne"}},
    };
    NoDungeons lookup;
    for (const auto& c : cases) {
        const auto campaign = Campaign::FromSpec(Row(c.Cell), &lookup);
        EXPECT_EQ(campaign.ChapterCodes(), c.Codes) << "'" << c.Cell << "'";
    }
}

TEST(Campaign, MilestoneRewardsDropBlankCellsAndTrimTheOthers) {
    NoDungeons lookup;
    // Unlike the chapter cell, a reward cell is not split at its commas: "Currency,Coin,10" stays
    // one entry and only its outer spaces go.
    const auto campaign =
        Campaign::FromSpec(Row("D1", {" Currency,Coin,10 ", "", "  ", "Card,C1"}), &lookup);
    EXPECT_EQ(campaign.MilestoneRewards(), (std::vector<std::string>{"Currency,Coin,10", "Card,C1"}));
}

TEST(Campaign, CopiesIdentityScalingAndRewardsAndKeepsTheLookup) {
    NoDungeons lookup;
    auto row = Row("D1");
    row.RewardsSuccess = {"Currency,Coin,5"};
    const auto campaign = Campaign::FromSpec(row, &lookup);
    EXPECT_EQ(campaign.Id(), 7);
    EXPECT_EQ(campaign.CodeName(), "C1");
    EXPECT_EQ(campaign.OrderIndex(), 2);
    EXPECT_EQ(campaign.RewardCoin(), 50);
    EXPECT_EQ(campaign.RewardsSuccess(), (std::vector<std::string>{"Currency,Coin,5"}));
    EXPECT_TRUE(campaign.RewardsFail().empty());
    // The campaign holds the address it was given, so the lookup has to outlive the campaign.
    EXPECT_EQ(campaign.Lookup(), &lookup);

    const auto d = campaign.ToDifficulty();
    EXPECT_EQ(d.BasicHp, 100);
    EXPECT_EQ(d.BasicAtk, 10);
    EXPECT_FLOAT_EQ(d.StageHpMul, 0.1f);
    EXPECT_FLOAT_EQ(d.BossAtkMul, 3.0f);
    // The row helper sets no offset, and the difficulty starts from 0.
    EXPECT_EQ(d.StageOffset, 0.0f);
}

}  // namespace
}  // namespace cb::domain
