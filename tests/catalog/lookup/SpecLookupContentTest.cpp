#include <gtest/gtest.h>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "tests/fixtures/LookupFixture.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::catalog {
namespace {

using namespace tables::testing;

// The lookup's own Build fills the campaign, lobby, shop and progress indexes, and a second
// Build replaces them while the primed graphs stay.
TEST(SpecLookupContent, BuildFillsAndReplacesEveryIndex) {
    tables::SpecRowSet rows;
    rows.Campaign = {MakeCampaign(1, "Camp", 1, "D1", Tokens(2))};
    tables::LobbyDungeonRow tower;
    tower.CodeName = "Tower";
    rows.LobbyDungeon = {tower};
    tables::ShopProd_StaminaRow stamina;
    stamina.Id = 3;
    stamina.Price = "Pay,SS_3";
    rows.ShopProd_Stamina = {stamina};
    tables::AttendanceRow day;
    day.Day = 1;
    rows.Attendance = {day};

    SpecLookup lookup;
    EXPECT_TRUE(lookup.AllCampaigns()->empty());
    lookup.Build(TablesOf(rows));
    lookup.PrimeGraphs(Graphs({{"D1", ChainGraph(6)}}));
    ASSERT_NE(lookup.Campaign("Camp"), nullptr);
    EXPECT_EQ(lookup.CampaignTotalHeight(lookup.Campaign("Camp").get()), 6);
    EXPECT_EQ(lookup.CampaignRewards("Camp")->size(), 2u);
    EXPECT_NE(lookup.LobbyDungeon("Tower"), nullptr);
    EXPECT_EQ(lookup.ShopProdByServerShopId("SS_3")->Key(), "Stamina:3");
    EXPECT_NE(lookup.Attendance(1), nullptr);
    // A campaign resolves its chapters through the lookup's dungeons.
    EXPECT_EQ(lookup.Campaign("Camp")->Lookup()->Dungeon("D1"), lookup.Dungeon("D1"));

    const auto entries = lookup.CampaignRewards("Camp");
    lookup.Build(TablesOf({}));
    EXPECT_EQ(lookup.Campaign("Camp"), nullptr);
    EXPECT_TRUE(lookup.CampaignRewards("Camp")->empty());
    EXPECT_EQ(lookup.LobbyDungeon("Tower"), nullptr);
    EXPECT_EQ(lookup.ShopProdByServerShopId("SS_3"), nullptr);
    EXPECT_EQ(lookup.Attendance(1), nullptr);
    EXPECT_EQ(entries->size(), 2u);  // a list handed out earlier stays usable
    EXPECT_EQ(lookup.DungeonBossFloor("D1"), 6);  // the graphs survive Build
}

}  // namespace
}  // namespace cb::catalog
