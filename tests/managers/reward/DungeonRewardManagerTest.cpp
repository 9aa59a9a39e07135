#include "managers/reward/DungeonRewardManager.h"

#include <gtest/gtest.h>

namespace cb::managers {
namespace {

using text::ObtainableItem;

std::vector<std::string> Codes(const std::vector<ObtainableItem>& items) {
    std::vector<std::string> codes;
    for (const ObtainableItem& item : items) codes.push_back(item.Code());
    return codes;
}

TEST(DungeonRewardManagerTest, RewardsKeepTheirOrderAndTheListItselfIsHandedOut) {
    DungeonRewardManager rewards;
    IDungeonRewardService& service = rewards;
    service.Add(ObtainableItem::FromCard("Bolt", 10));
    service.AddRange({ObtainableItem::FromBuddy("Lion", 2), ObtainableItem::FromCard("Strike")});
    EXPECT_EQ(Codes(service.Data()), (std::vector<std::string>{"Bolt", "Lion", "Strike"}));
    // Data is the list: what the fly-in step edits is what the next reader sees.
    service.Data().pop_back();
    EXPECT_EQ(Codes(rewards.Data()), (std::vector<std::string>{"Bolt", "Lion"}));

    // The ad doubling appends the list to itself.
    service.AddRange(service.Data());
    EXPECT_EQ(Codes(service.Data()), (std::vector<std::string>{"Bolt", "Lion", "Bolt", "Lion"}));
    service.Clear();
    EXPECT_TRUE(service.Data().empty());
}

}  // namespace
}  // namespace cb::managers
