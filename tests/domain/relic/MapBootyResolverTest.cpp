// Room rewards a map node offers when nothing is authored for it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/dungeon/MapNode.h"
#include "domain/relic/Booty.h"
#include "domain/relic/MapBootyResolver.h"

namespace cb::domain {
namespace {

// Only the code and the allowed room types are set in the row, so those two are all that tells one
// test booty from another.
std::shared_ptr<const Booty> Reward(std::string code, std::vector<std::string> rooms) {
    tables::BootyRow row;
    row.CodeName = std::move(code);
    row.AllowedRoomTypes = std::move(rooms);
    return std::make_shared<const Booty>(Booty::FromSpec(row));
}

// Reads through each pointer without a null check, so it fits filtered results, where the null
// entry of the input must be gone.
std::vector<std::string> Codes(const std::vector<MapBootyResolver::BootyPtr>& booties) {
    std::vector<std::string> codes;
    for (const auto& booty : booties) codes.push_back(booty->CodeName());
    return codes;
}

TEST(MapBootyResolver, FiltersByTheNodesEffectiveRoomTypeInInputOrder) {
    // The null entry sits in the middle on purpose: a filter that stopped there would lose Relic,
    // Card and Shrine, and one that kept it would crash in Codes.
    const std::vector<MapBootyResolver::BootyPtr> all{Reward("Coin", {"Monster", "Elite"}), nullptr, Reward("Relic", {"Elite", "Boss"}),
                                                     Reward("Card", {"Monster"}), Reward("Shrine", {"Mystery"})};
    MapNode monster(1, 0, 0);
    monster.SetRoomType(MapRoomType::Monster);
    MapNode rolled(2, 0, 1);  // a mystery room its roll turned into a monster room
    rolled.SetRoomType(MapRoomType::Mystery);
    // The resolved type wins over the room type, so this node gets Coin and Card and not Shrine.
    rolled.SetResolvedType(MapRoomType::Monster);
    MapNode mystery(3, 0, 2);
    mystery.SetRoomType(MapRoomType::Mystery);
    MapNode shop(4, 0, 3);
    shop.SetRoomType(MapRoomType::Shop);

    struct Case {
        const MapNode* node;
        std::vector<std::string> codes;
    } cases[] = {
        {nullptr, {}},
        {&monster, {"Coin", "Card"}},
        {&rolled, {"Coin", "Card"}},
        {&mystery, {"Shrine"}},
        {&shop, {}},
    };
    for (const auto& c : cases) {
        // A null node is traced as 0, which no real node here uses.
        SCOPED_TRACE(c.node ? c.node->Id() : 0);
        EXPECT_EQ(Codes(MapBootyResolver::Filter(all, c.node)), c.codes);
    }
    EXPECT_EQ(MapBootyResolver::GetEffectiveRoomType(rolled), MapRoomType::Monster);
    EXPECT_EQ(MapBootyResolver::GetEffectiveRoomType(mystery), MapRoomType::Mystery);
    // Relic allows Elite and Boss; matching one entry of the list is enough.
    EXPECT_EQ(Codes(MapBootyResolver::Filter(all, MapRoomType::Boss)), std::vector<std::string>{"Relic"});
    EXPECT_TRUE(MapBootyResolver::Filter({}, MapRoomType::Monster).empty());
}

}  // namespace
}  // namespace cb::domain
