/*
 * Tests how card behaviours, conditions, keywords and use conditions are registered, created and
 * converted to and from JSON. Four small classes, one per root, join the real card classes in a
 * registry that the fixture fills before each test. The tests then look classes up by name or
 * root, create objects from their class info, or run JSON through the contract with that registry.
 * Two tests compare the remembered hand-selection answer with a plain dynamic_cast, once in
 * sequence and once from several threads.
 */
#include <algorithm>
#include <thread>
#include <gtest/gtest.h>

#include "domain/card/BehaviorCondition.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/card/CardCharge.h"
#include "domain/card/CardKeyword.h"
#include "domain/card/CardUseCondition.h"
#include "domain/card/IRequireHandSelect.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {
namespace {

using tables::BehaviorClassBuilder;
using tables::BehaviorClassInfo;
using tables::BehaviorJsonContract;
using tables::BehaviorTypeRegistry;

// Classes of these tests only, one per root, carrying fields only.
class CardBhTestHit final : public CardBehavior {
    // Declares the StaticClass member that is defined after the class; each test class here
    // follows the same pair of steps.
    CB_BEHAVIOR_CLASS()
public:
    int32_t damageValue = 0;
    // Holds objects of another root, which lets one JSON text exercise nested polymorphic lists.
    std::vector<std::unique_ptr<BehaviorCondition>> conditions;
};
const BehaviorClassInfo& CardBhTestHit::StaticClass() {
    // A function-local static is built on the first call, and later calls return the same object,
    // so its address can serve as the identity of the class. Fields are registered with a leading
    // underscore, yet the JSON below names them without it: "_damageValue" is read from
    // "damageValue".
    static const BehaviorClassInfo info = BehaviorClassBuilder<CardBhTestHit>("CardBhTestHit")
                                              .Root(CardBehavior::StaticRoot())
                                              .Field("_damageValue", &CardBhTestHit::damageValue)
                                              .Field("_conditions", &CardBhTestHit::conditions)
                                              .Build();
    return info;
}
class BhCdTestTurn final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    // Overriding one overload hides the base's others of that name, which is why the using
    // declaration follows. The result is constant and doesn't look at turn.
    bool IsCondition(const BehaviorConditionArgs&, IBattleContext*) const override { return true; }
    using BehaviorCondition::IsCondition;
    // The default differs from the 3 in the JSON test, so reading back 3 proves that the field was
    // loaded.
    int32_t turn = 1;
};
const BehaviorClassInfo& BhCdTestTurn::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<BhCdTestTurn>("BhCdTestTurn")
                                              .Root(BehaviorCondition::StaticRoot())
                                              .Field("_turn", &BhCdTestTurn::turn)
                                              .Build();
    return info;
}
// Has no fields, so its JSON form consists of the type name alone.
class CKeyTestMark final : public CardKeyword {
    CB_BEHAVIOR_CLASS()
};
const BehaviorClassInfo& CKeyTestMark::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CKeyTestMark>("CKeyTestMark").Root(CardKeyword::StaticRoot()).Build();
    return info;
}
class CUConTestNever final : public CardUseCondition {
    CB_BEHAVIOR_CLASS()
public:
    bool IsMet(const Card&, IBattleContext*) const override { return false; }
    std::string FailureText(const TextResolver&) const override { return "never"; }
};
const BehaviorClassInfo& CUConTestNever::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<CUConTestNever>("CUConTestNever").Root(CardUseCondition::StaticRoot()).Build();
    return info;
}

class CardRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real classes come first, since they bring in the roots to which the test classes
        // belong.
        EXPECT_TRUE(RegisterCardBehaviors(registry));
        registry.Register(CardBhTestHit::StaticClass());
        registry.Register(BhCdTestTurn::StaticClass());
        registry.Register(CKeyTestMark::StaticClass());
        registry.Register(CUConTestNever::StaticClass());
        // Conflicts are collected in the registry, so one look after the last registration covers
        // the whole setup.
        EXPECT_TRUE(registry.Errors().empty());
    }
    // GoogleTest builds a new fixture for each test, so registrations don't carry over, although
    // the class infos are statics shared by them.
    BehaviorTypeRegistry registry;
};

TEST_F(CardRootsTest, RegistersTheFourRootsAsArrayRootsAndTheChargeAsOnePlainObject) {
    std::vector<std::string> names;
    for (const auto* root : registry.Roots()) {
        names.push_back(root->Name);
        EXPECT_FALSE(root->Single) << root->Name;
    }
    // Compared in the registry's own order, whereas the plain classes are sorted first so that
    // their order doesn't matter. The test classes add no names because they join existing roots.
    EXPECT_EQ(names, (std::vector<std::string>{"BehaviorCondition", "CardBehavior", "CardKeyword", "CardUseCondition"}));
    std::vector<std::string> plains;
    for (const auto* plain : registry.Plains()) plains.push_back(plain->Name);
    std::sort(plains.begin(), plains.end());
    EXPECT_EQ(plains, (std::vector<std::string>{"CardBhCount", "CardCharge"}));
    EXPECT_TRUE(CardCharge::StaticClass().Single);
    // Registering again changes nothing.
    EXPECT_TRUE(RegisterCardBehaviors(registry));
    EXPECT_EQ(registry.Roots().size(), 4u);
}

// Card plays ask each behaviour whether it needs a hand selection; the answer is kept with the
// object: every registered card behaviour class answers exactly as the cast would, asked twice.
TEST_F(CardRootsTest, EveryCardBehaviourAnswersItsHandSelectionAsTheCastWould) {
    int32_t behaviours = 0, selecting = 0;
    for (const auto* info : registry.AllConcrete()) {
        // Roots are compared by address, which relies on StaticRoot returning the same object each
        // time.
        if (info->Root != &CardBehavior::StaticRoot()) continue;
        // Owns the instance; the pointers taken from it below are borrowed and end with the loop
        // pass.
        const std::unique_ptr<tables::BehaviorObject> object = info->Create();
        const auto* behavior = dynamic_cast<const CardBehavior*>(object.get());
        ASSERT_NE(behavior, nullptr) << info->Name;
        const auto* cast = dynamic_cast<const IRequireHandSelect*>(behavior);
        EXPECT_EQ(behavior->AsHandSelect(), cast) << info->Name;
        // The first call may compute the answer and the second may read the kept one, so both
        // paths must agree, for a null result as well.
        EXPECT_EQ(behavior->AsHandSelect(), cast) << info->Name << ", asked again";
        ++behaviours;
        selecting += cast != nullptr ? 1 : 0;
    }
    // Without these lower bounds the test would pass on an empty registry, or on one where the
    // cast gives null throughout.
    EXPECT_GE(behaviours, 5);
    EXPECT_GE(selecting, 1) << "the hand-discarding behaviour is among them";
}

// Threads that first ask one shared behaviour at once all get the cast's answer.
TEST_F(CardRootsTest, ThreadsFirstAskingOneBehaviourAtOnceGetTheSameAnswer) {
    for (const char* name : {"CardBhDiscardHand", "CardBhApplyDamage"}) {
        const auto* info = registry.TypeOf(name);
        ASSERT_NE(info, nullptr) << name;
        // A new object for each name, not asked before the threads start, so that the first
        // question really falls to them.
        const std::unique_ptr<tables::BehaviorObject> object = info->Create();
        const auto* behavior = dynamic_cast<const CardBehavior*>(object.get());
        ASSERT_NE(behavior, nullptr) << name;
        const auto* expected = dynamic_cast<const IRequireHandSelect*>(behavior);
        // Address 1 is neither null nor a real object, so an answer that was never written can't
        // pass for a valid null. It is compared but never dereferenced.
        std::vector<const IRequireHandSelect*> answers(4, reinterpret_cast<const IRequireHandSelect*>(1));
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // its own element and the vector isn't resized, so the writes need no lock.
        for (size_t i = 0; i < answers.size(); ++i) threads.emplace_back([&, i] { answers[i] = behavior->AsHandSelect(); });
        // Joining makes the threads' writes visible here before the answers are read.
        for (auto& thread : threads) thread.join();
        for (const auto* answer : answers) EXPECT_EQ(answer, expected) << name;
    }
}

// The keyword appears twice in the JSON: inside the conditions and as the second list entry. Both
// are dropped because their root doesn't fit the list, each with one warning, hence the count of
// 2, while the entries around them survive with their values.
TEST_F(CardRootsTest, BehaviourListKeepsItsGatesAndDropsAKeywordNamedInIt) {
    cb::log::LogCapture capture;
    auto list = BehaviorJsonContract::DeserializeList<CardBehavior>(
        R"([{"$type":"CardBhTestHit","damageValue":6,"conditions":[{"$type":"BhCdTestTurn","turn":3},{"$type":"CKeyTestMark"}]},)"
        R"({"$type":"CKeyTestMark"}])",
        registry);
    ASSERT_EQ(list.size(), 1u);
    // A cast to a reference throws on a wrong type, so a mismatch fails the test instead of
    // yielding a null pointer.
    auto& hit = dynamic_cast<CardBhTestHit&>(*list[0]);
    EXPECT_EQ(hit.damageValue, 6);
    ASSERT_EQ(hit.conditions.size(), 1u);
    EXPECT_EQ(dynamic_cast<BhCdTestTurn&>(*hit.conditions[0]).turn, 3);
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "CKeyTestMark"), 2);
}

TEST_F(CardRootsTest, KeywordsRoundTripAsTheRunSaveStoresThem) {
    std::vector<std::unique_ptr<CardKeyword>> added;
    added.push_back(std::make_unique<CKeyTestMark>());
    const auto saved = BehaviorJsonContract::SerializeCompact(added);
    EXPECT_EQ(saved, R"([{"$type":"CKeyTestMark"}])");
    // The element type chooses the root, and "$type" then picks the class in the registry.
    auto restored = BehaviorJsonContract::DeserializeList<CardKeyword>(saved, registry);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_NE(dynamic_cast<CKeyTestMark*>(restored[0].get()), nullptr);
}

// A wrong root is skipped with a warning inside a list, but for a single object there is nothing
// left to return, so the result carries an error naming the expected root.
TEST_F(CardRootsTest, UseConditionOfAnotherRootIsRefusedAsOneObject) {
    auto result = BehaviorJsonContract::TryDeserialize<CardUseCondition>(R"({"$type":"CardBhTestHit"})", registry);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Value, nullptr);
    EXPECT_NE(result.Error.find("CardUseCondition"), std::string::npos);
}

TEST_F(CardRootsTest, ChargeCellIsOnePlainObjectAndAnEmptyCellIsNone) {
    // An empty cell gives null without counting as a charge with default values.
    EXPECT_EQ(BehaviorJsonContract::Deserialize<CardCharge>("", registry), nullptr);
    auto charge = BehaviorJsonContract::Deserialize<CardCharge>(R"({"trigger":"Draw"})", registry);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->Trigger(), tables::BattleTrigger::Draw);
    // Defaults are written out too, so param and count appear although the input named only
    // trigger. There is no "$type", as a plain object has just one possible class.
    EXPECT_EQ(BehaviorJsonContract::SerializeCompact(*charge), R"({"trigger":"Draw","param":"","count":0})");
    // An array is refused even when empty, since the charge is a single object.
    EXPECT_FALSE(BehaviorJsonContract::TryDeserialize<CardCharge>("[]", registry).Ok());
}

}  // namespace
}  // namespace cb::domain
