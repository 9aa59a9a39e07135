/*
 * Checks how behaviour JSON becomes objects of registered classes and how those are written back.
 * Three small test classes, a condition, a relic behaviour and a booty behaviour, each describe
 * themselves through StaticClass, and the fixture registers them beside the card and relic
 * behaviours. A class belongs to one root, and the root decides which lists may hold it. The tests
 * read lists through the fixture's registry or walk its concrete classes, while the last one fills
 * a registry of its own from four registration functions and sweeps it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/creature/CreatureBehaviorRegistration.h"
#include "domain/relic/BootyBehavior.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBhDamageModifier.h"
#include "domain/relic/RelicsPlayerAmplify.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorRoundTripProbe.h"

namespace cb::domain {
namespace {

using tables::BehaviorClassBuilder;
using tables::BehaviorClassInfo;
using tables::BehaviorJsonContract;
using tables::BehaviorTypeRegistry;

class BhCdTestShielded final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    // Overriding one overload hides the base class's others of the same name, so the using line
    // below makes them callable again.
    bool IsCondition(const BehaviorConditionArgs&, IBattleContext*) const override { return true; }
    using BehaviorCondition::IsCondition;
};
const BehaviorClassInfo& BhCdTestShielded::StaticClass() {
    // Built on the first call and kept for the whole run. Descriptors are passed on by reference
    // and roots are compared by address, so there must be one object per class.
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<BhCdTestShielded>("BhCdTestShielded").Root(BehaviorCondition::StaticRoot()).Build();
    return info;
}
class RelicsBhTestHeal final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Finishes inside the call with false and has no effect; the tests look at the parsed field
    // and never at a run.
    platform::async::Task<bool> OnExecuteAsync(Relics&, RelicTriggerPayload, IBattleContext*, Ct) override {
        return platform::async::Task<bool>::FromResult(false);
    }
    int32_t healValue = 0;
};
const BehaviorClassInfo& RelicsBhTestHeal::StaticClass() {
    // The descriptor names the field with a leading underscore, while the JSON cell below writes
    // "healValue" and still fills it.
    static const BehaviorClassInfo info = BehaviorClassBuilder<RelicsBhTestHeal>("RelicsBhTestHeal")
                                              .Root(RelicsBehavior::StaticRoot())
                                              .Field("_healValue", &RelicsBhTestHeal::healValue)
                                              .Build();
    return info;
}
class BootyBhTestCard final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
};
const BehaviorClassInfo& BootyBhTestCard::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<BootyBhTestCard>("BootyBhTestCard").Root(BootyBehavior::StaticRoot()).Build();
    return info;
}

class RelicRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_TRUE(RegisterCardBehaviors(registry));
        EXPECT_TRUE(RegisterRelicBehaviors(registry));
        registry.Register(BhCdTestShielded::StaticClass());
        registry.Register(RelicsBhTestHeal::StaticClass());
        registry.Register(BootyBhTestCard::StaticClass());
    }
    // The test framework builds a new fixture object for each test, so each one starts with an
    // empty registry and the registrations in SetUp do not meet earlier ones.
    BehaviorTypeRegistry registry;
};

TEST_F(RelicRootsTest, DamageModifierIsAPlainObjectWithGatesThatCarryTheirType) {
    // The first element has no type and a gate with one; the second has a type it does not need.
    // The gate does need it, because the list's element class cannot tell which condition to
    // create.
    auto list = BehaviorJsonContract::DeserializeList<RelicsBhDamageModifier>(
        R"([{"multiplier":25,"conditions":[{"$type":"BhCdTestShielded"}]},{"$type":"RelicsBhDamageModifier","maxMultiplier":100}])",
        registry);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Multiplier(), 25.0f);
    EXPECT_EQ(list[0]->Unit(), 1);  // absent: its default
    ASSERT_EQ(list[0]->Conditions().size(), 1u);
    EXPECT_NE(dynamic_cast<BhCdTestShielded*>(list[0]->Conditions()[0].get()), nullptr);
    // A "$type" on an element (as the run save writes one) is ignored.
    EXPECT_EQ(list[1]->MaxMultiplier(), 100.0f);
    // Writing drops the second element's type and keeps the gate's. Unset fields are written out
    // as well: count as null and unit as 1.
    EXPECT_EQ(BehaviorJsonContract::SerializeCompact(list),
              R"([{"conditions":[{"$type":"BhCdTestShielded"}],"multiplier":25.0,"count":null,"unit":1,"maxMultiplier":0.0},)"
              R"({"conditions":[],"multiplier":0.0,"count":null,"unit":1,"maxMultiplier":100.0}])");
}

TEST_F(RelicRootsTest, RelicAndRewardListsKeepToTheirRoots) {
    cb::log::LogCapture capture;
    // One cell is read twice, once under each root. The element of the other root is left out: the
    // list has size 1, with no null in its place and without failing as a whole.
    const char* cell = R"([{"$type":"RelicsBhTestHeal","healValue":3},{"$type":"BootyBhTestCard"}])";
    auto relics = BehaviorJsonContract::DeserializeList<RelicsBehavior>(cell, registry);
    ASSERT_EQ(relics.size(), 1u);
    // A cast to a reference throws on the wrong class, so a mix-up fails the test here and never
    // reads a foreign object.
    EXPECT_EQ(dynamic_cast<RelicsBhTestHeal&>(*relics[0]).healValue, 3);
    auto booty = BehaviorJsonContract::DeserializeList<BootyBehavior>(cell, registry);
    ASSERT_EQ(booty.size(), 1u);
    EXPECT_NE(dynamic_cast<BootyBhTestCard*>(booty[0].get()), nullptr);
}

// A save counts amplifier behaviours by their descriptors: every registered relic behaviour class
// is counted exactly when it is an amplifier, so a new amplifier class left off the list fails here.
TEST_F(RelicRootsTest, EveryRelicBehaviourIsCountedAsAnAmplifierExactlyWhenItIsOne) {
    int32_t behaviours = 0, amplifiers = 0;
    for (const auto* info : registry.AllConcrete()) {
        if (info->Root != &RelicsBehavior::StaticRoot()) continue;
        // Two independent answers are compared: the C++ type of a real object, and what the class
        // list says about its descriptor. The first needs an instance, which is why each class is
        // created.
        const std::unique_ptr<tables::BehaviorObject> object = info->Create();
        ASSERT_NE(dynamic_cast<const RelicsBehavior*>(object.get()), nullptr) << info->Name;
        const bool amplifier = dynamic_cast<const RelicsPlayerAmplify*>(object.get()) != nullptr;
        EXPECT_EQ(RelicsPlayerAmplify::HoldsClass(object->ClassInfo()), amplifier) << info->Name;
        ++behaviours;
        amplifiers += amplifier ? 1 : 0;
    }
    // Without lower bounds the loop would also pass on a registry that holds no relic behaviours.
    // The fixture's own heal class counts towards the ten.
    EXPECT_GE(behaviours, 10);
    EXPECT_GE(amplifiers, 2) << "the heal and the shield gain amplifiers are among them";
}

TEST(AllBehaviorRoots, RegisterTogetherAsNineRootsInNameOrderAndPassTheSweep) {
    BehaviorTypeRegistry registry;
    EXPECT_TRUE(RegisterCreatureBehaviors(registry));
    EXPECT_TRUE(RegisterBuffBehaviors(registry));
    EXPECT_TRUE(RegisterCardBehaviors(registry));
    EXPECT_TRUE(RegisterRelicBehaviors(registry));
    std::vector<std::string> names;
    // The roots come in alphabetical order and not in the order of the calls above, so a new root
    // belongs at its alphabetical place in this list.
    for (const auto* root : registry.Roots()) names.push_back(root->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"BehaviorCondition", "BootyBehavior", "BuffBehavior", "CardBehavior", "CardKeyword",
                                               "CardUseCondition", "RelicsBehavior", "SpiritBehavior", "SpiritDestroyCondition"}));
    EXPECT_TRUE(registry.Errors().empty());
    cb::log::LogCapture capture;
    EXPECT_TRUE(tables::BehaviorRoundTripProbe::RunTypeUniverseSweep(registry).Passed());
}

}  // namespace
}  // namespace cb::domain
