/*
 * Checks that one JSON cell mixing spirit behaviors and destroy conditions can be read once per
 * root, each read keeping its own entries. Two small concrete classes, one under each root, give
 * the reader something to create. The fixture registers them next to the creature roots in a fresh
 * registry for each test, and the deserializers look types up in that registry.
 */
#include <gtest/gtest.h>

#include "domain/creature/CreatureBehaviorRegistration.h"
#include "domain/creature/SpiritBehaviorJson.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {
namespace {

using tables::BehaviorClassBuilder;
using tables::BehaviorClassInfo;
using tables::BehaviorTypeRegistry;

class SpiritBhTestStrike final : public SpiritBehavior {
    CB_BEHAVIOR_CLASS()
public:
    platform::async::Task<bool> OnExecuteAsync(SpiritCreature*, std::vector<Creature*>, IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<bool>::FromResult(false);
    }
    // Copies through the concrete type, so a clone made through the base pointer keeps its count.
    std::unique_ptr<SpiritBehavior> Clone() const override { return std::make_unique<SpiritBhTestStrike>(*this); }
    int32_t count = 1;
};
const BehaviorClassInfo& SpiritBhTestStrike::StaticClass() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for every registry that gets it.
    static const BehaviorClassInfo info = BehaviorClassBuilder<SpiritBhTestStrike>("SpiritBhTestStrike")
                                              .Root(SpiritBehavior::StaticRoot())
                                              .Field("_count", &SpiritBhTestStrike::count)
                                              .Build();
    return info;
}
class SpiritDcTestTurns final : public SpiritDestroyCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool ShouldDestroy(const SpiritCreature&) const override { return false; }
    std::unique_ptr<SpiritDestroyCondition> Clone() const override { return std::make_unique<SpiritDcTestTurns>(*this); }
    int32_t turns = 2;
};
const BehaviorClassInfo& SpiritDcTestTurns::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<SpiritDcTestTurns>("SpiritDcTestTurns")
                                              .Root(SpiritDestroyCondition::StaticRoot())
                                              .Field("_turns", &SpiritDcTestTurns::turns)
                                              .Build();
    return info;
}

class SpiritRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_TRUE(RegisterCreatureBehaviors(registry));
        registry.Register(SpiritBhTestStrike::StaticClass());
        registry.Register(SpiritDcTestTurns::StaticClass());
    }
    BehaviorTypeRegistry registry;
};

TEST_F(SpiritRootsTest, RegistersBothSpiritRootsAsArrayRoots) {
    const auto roots = registry.Roots();
    // Still two after SetUp added the concrete classes: they name an existing root and add none.
    // Stops here on a mismatch, since the lines below index the list.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Name, "SpiritBehavior");
    EXPECT_EQ(roots[1]->Name, "SpiritDestroyCondition");
    EXPECT_FALSE(roots[0]->Single);
    EXPECT_FALSE(roots[1]->Single);
}

TEST_F(SpiritRootsTest, EachListReadsItsOwnRootAndSkipsTheOther) {
    const char* cell = R"([{"$type":"SpiritBhTestStrike","count":4},{"$type":"SpiritDcTestTurns"}])";
    // Must exist before both reads, because the warnings of each are counted together below.
    cb::log::LogCapture capture;
    auto actions = DeserializeSpiritBehaviors(cell, registry);
    ASSERT_EQ(actions.size(), 1u);
    // 4 differs from the member's initial 1, so it can only come from the cell. The key "count"
    // reaches the field registered as "_count".
    EXPECT_EQ(dynamic_cast<SpiritBhTestStrike&>(*actions[0]).count, 4);
    auto ends = DeserializeSpiritDestroyConditions(cell, registry);
    ASSERT_EQ(ends.size(), 1u);
    // The entry gives no turns, so the member's initial 2 remains.
    EXPECT_EQ(dynamic_cast<SpiritDcTestTurns&>(*ends[0]).turns, 2);
    // One warning per read, for the entry of the other root: 1 + 1 = 2.
    EXPECT_EQ(capture.Count(cb::log::Level::Warning), 2);
    EXPECT_TRUE(DeserializeSpiritBehaviors("", registry).empty());
    EXPECT_TRUE(DeserializeSpiritDestroyConditions("", registry).empty());
}

}  // namespace
}  // namespace cb::domain
