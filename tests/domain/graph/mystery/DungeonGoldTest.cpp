// The run's gold rules over the mystery events: which events grant or cost gold through their
// follow-ups, and the pools of a run without gold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/graph/mystery/DungeonGold.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"
#include "domain/graph/mystery/MysteryModePool.h"
#include "tests/fixtures/GoldEvents.h"

namespace cb::domain {
namespace {

using Strings = std::vector<std::string>;
using testing::GoldEvents;

TEST(DungeonGoldTouchesGold, FollowsFollowUpsOnceAndLooksOnlyAtGoldCurrencyNodes) {
    const MysteryGraphDatabase events = GoldEvents();
    struct Case {
        const char* code;
        bool touches;
    };
    const Case cases[] = {
        {"GoldGain", true},  {"GoldCost", true},  {"GemGain", false},  // "gold" is another code
        {"ToGold", true},                                              // two follow-ups away
        {"LoopA", false},    {"LoopB", false},                         // a follow-up cycle ends
        {"LoopGoldA", true},                                           // gold inside a cycle
        {"ToNowhere", false}, {"Nowhere", false}, {"Plain", false}, {"", false},
        {"Twice", false},  // the first graph of the name is the event
    };
    for (const auto& c : cases) EXPECT_EQ(DungeonGold::TouchesGold(&events, c.code), c.touches) << c.code;
    EXPECT_FALSE(DungeonGold::TouchesGold(nullptr, "GoldGain"));

    ASSERT_NE(DungeonGold::Find(&events, "Twice"), nullptr);
    EXPECT_EQ(DungeonGold::Find(&events, "Twice"), events.Graphs()[11].get());
    EXPECT_EQ(DungeonGold::Find(&events, "Nowhere"), nullptr);
    EXPECT_EQ(DungeonGold::Find(nullptr, "Plain"), nullptr);
}

TEST(DungeonGoldPools, ARunWithoutGoldDrawsNoEventThatTouchesGold) {
    const MysteryGraphDatabase events = GoldEvents();
    const Strings withGold{"GemGain", "GoldCost", "GoldGain", "LoopA", "LoopB", "LoopGoldA", "LoopGoldB",
                           "Plain", "ToGold", "ToNowhere", "ToToGold", "Twice", "Twice"};
    const Strings withoutGold{"GemGain", "LoopA", "LoopB", "Plain", "ToNowhere", "Twice", "Twice"};
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Mystery, &events, false, true), withGold);
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Mystery, &events, false, false), withoutGold);
}

}  // namespace
}  // namespace cb::domain
