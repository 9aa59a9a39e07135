/*
 * Checks which classes and roots the registry accepts, how it orders and finds them, and how the
 * JSON contract behaves after a refusal. The nested namespace holds a class and a root whose names
 * are already used in TestBehaviors.h, which separates identity by name from identity by info
 * object. A refused registration returns false, adds a text to Errors and leaves earlier entries
 * in place. The tests use registries of their own, except the last, which works on the shared one
 * and has to empty it.
 */
#include "tables/behavior/BehaviorTypeRegistry.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tests/tables/behavior/TestBehaviors.h"

namespace cb::tables::testing {

// A second class with a name already taken, in another namespace.
namespace other {
class TestGateAlways final : public TestGate {
    CB_BEHAVIOR_CLASS()
};
// The builder's second argument is the full name printed in the collision message. The "$type" is
// still the short first one, which is what collides.
inline const BehaviorClassInfo& TestGateAlways::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<TestGateAlways>("TestGateAlways", "cb::tables::testing::other::TestGateAlways").Root(TestGate::StaticRoot()).Build();
    return info;
}
// A root of a name another root already has, and a class under it.
class TestGateNamesake : public BehaviorObject {
    CB_BEHAVIOR_ROOT()
};
inline const BehaviorRootInfo& TestGateNamesake::StaticRoot() {
    // Equal in name to TestGate's root but a separate object, so the registry must not take one
    // for the other.
    static const BehaviorRootInfo root{"TestGate"};
    return root;
}
// Its own class name is free, so when the registry refuses it the reason can only be its root.
class TestGateOfNamesake final : public TestGateNamesake {
    CB_BEHAVIOR_CLASS()
};
inline const BehaviorClassInfo& TestGateOfNamesake::StaticClass() {
    static const BehaviorClassInfo info =
        BehaviorClassBuilder<TestGateOfNamesake>("TestGateOfNamesake").Root(TestGateNamesake::StaticRoot()).Build();
    return info;
}
}  // namespace other

namespace {

TEST(BehaviorTypeRegistry, NameCollisionIsReportedOnceAtRegistrationAndTheFirstClassKeepsTheName) {
    BehaviorTypeRegistry registry;
    cb::log::LogCapture capture;
    // These go in first, which is what gives cb::tables::testing::TestGateAlways the name; the
    // later class is the one refused.
    RegisterTestBehaviors(registry);
    EXPECT_FALSE(registry.Register(other::TestGateAlways::StaticClass()));
    const std::string expected =
        "behavior $type 충돌: 'TestGateAlways' = cb::tables::testing::TestGateAlways vs cb::tables::testing::other::TestGateAlways"
        " — 클래스명을 구분하세요.";
    ASSERT_EQ(registry.Errors().size(), 1u);
    EXPECT_EQ(registry.Errors()[0], expected);
    EXPECT_EQ(capture.Count(cb::log::Level::Error, expected), 1);

    // Every later use works and reports nothing more.
    EXPECT_EQ(registry.TypeOf("TestGateAlways"), &TestGateAlways::StaticClass());
    for (int i = 0; i < 3; ++i) {
        auto gate = BehaviorJsonContract::Deserialize<TestGate>(R"({"$type":"TestGateAlways"})", registry);
        EXPECT_NE(dynamic_cast<TestGateAlways*>(gate.get()), nullptr);
    }
    // Counts Error entries of any text, so it would also catch a new message from one of the three
    // reads above.
    EXPECT_EQ(capture.Count(cb::log::Level::Error), 1);
}

TEST(BehaviorTypeRegistry, DuplicateJsonKeyRefusesTheClassWithItsMessage) {
    BehaviorTypeRegistry registry;
    cb::log::LogCapture capture;
    const std::string expected = "TestEffectDupKey: JSON 키 'count' 충돌 — 필드 '_count' vs 'count' (앞 '_' 제거 후 동일).";
    // The clash is found while the class info is built, before any registry is involved, and kept
    // in KeyConflict. Register then refuses the class and reports that stored text.
    EXPECT_EQ(TestEffectDupKey::StaticClass().KeyConflict, expected);
    EXPECT_FALSE(registry.Register(TestEffectDupKey::StaticClass()));
    EXPECT_EQ(capture.Count(cb::log::Level::Error, expected), 1);
    EXPECT_EQ(registry.TypeOf("TestEffectDupKey"), nullptr);

    // Reading or writing the class gives that message, not "unknown $type".
    auto read = BehaviorJsonContract::TryDeserialize<TestEffect>(R"({"$type":"TestEffectDupKey"})", registry);
    // TryDeserialize hands the failure back in Error, while Serialize below throws it as
    // DataError.
    EXPECT_EQ(read.Error, expected);
    EXPECT_THROW(BehaviorJsonContract::Serialize(TestEffectDupKey{}), DataError);
}

TEST(BehaviorTypeRegistry, ExactBehaviorAsAnswersOnlyForTheObjectsOwnClass) {
    const TestGateAlways always;
    const TestGateStack stack;
    const other::TestGateAlways namesake;  // the same "$type" name, another class
    const TestGate* none = nullptr;
    EXPECT_EQ(ExactBehaviorAs<TestGateAlways>(static_cast<const TestGate*>(&always)), &always);
    EXPECT_EQ(ExactBehaviorAs<TestGateAlways>(static_cast<const TestGate*>(&stack)), nullptr);
    // A match by "$type" name would accept this object and return it as a pointer to an unrelated
    // class, so the answer has to depend on the class itself.
    EXPECT_EQ(ExactBehaviorAs<TestGateAlways>(static_cast<const TestGate*>(&namesake)), nullptr);
    EXPECT_EQ(ExactBehaviorAs<TestGateAlways>(none), nullptr);
    // Through the common base of every behaviour too.
    EXPECT_EQ(ExactBehaviorAs<TestGateStack>(static_cast<const BehaviorObject*>(&stack)), &stack);
}

TEST(BehaviorTypeRegistry, RegisteringTheSameClassAgainIsHarmless) {
    BehaviorTypeRegistry registry;
    EXPECT_TRUE(registry.Register(TestGateStack::StaticClass()));
    EXPECT_TRUE(registry.Register(TestGateStack::StaticClass()));
    EXPECT_TRUE(registry.RegisterPlain(TestPlainRecord::StaticClass()));
    EXPECT_TRUE(registry.RegisterPlain(TestPlainRecord::StaticClass()));
    // The repeated calls return true but add no second entry. Plain records are kept in a list of
    // their own, so each list holds one class.
    EXPECT_EQ(registry.AllConcrete().size(), 1u);
    EXPECT_EQ(registry.Plains().size(), 1u);
    EXPECT_TRUE(registry.Errors().empty());
}

TEST(BehaviorTypeRegistry, PlainAndBehaviourClassesCannotTakeEachOthersPlace) {
    BehaviorTypeRegistry registry;
    cb::log::LogCapture capture;
    // Register needs a class with a root. TestPlainRecord has none and can only go in through
    // RegisterPlain; after the refusal its name stays unknown.
    EXPECT_FALSE(registry.Register(TestPlainRecord::StaticClass()));  // no root
    EXPECT_EQ(registry.TypeOf("TestPlainRecord"), nullptr);
    EXPECT_EQ(registry.Errors().size(), 1u);
}

TEST(BehaviorTypeRegistry, RootsAreOrderedByNameAndClassesByRootThenRegistration) {
    BehaviorTypeRegistry registry;
    // The order mixes the two roots and is not alphabetical, so the expected list fits neither
    // pure registration order nor sorting by class name: TestEffectDerived comes before
    // TestEffectAll only because it was registered earlier.
    registry.Register(TestGateStack::StaticClass());
    registry.Register(TestEffectDerived::StaticClass());
    registry.Register(TestGateAlways::StaticClass());
    registry.Register(TestEffectAll::StaticClass());
    const auto roots = registry.Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Name, "TestEffect");
    EXPECT_EQ(roots[1]->Name, "TestGate");
    std::vector<std::string> names;
    for (const auto* info : registry.AllConcrete()) names.push_back(info->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TestEffectDerived", "TestEffectAll", "TestGateStack", "TestGateAlways"}));
    EXPECT_EQ(registry.RootNamed("TestGate"), &TestGate::StaticRoot());
    EXPECT_TRUE(registry.IsManaged(TestGateStack::StaticClass()));
    EXPECT_FALSE(registry.IsManaged(TestPlainRecord::StaticClass()));
    EXPECT_EQ(registry.TypeOf("testgatestack"), nullptr);  // exact names
}

TEST(BehaviorTypeRegistry, ARootOfANameTakenIsRefusedWhicheverRootCameLast) {
    BehaviorTypeRegistry registry;
    cb::log::LogCapture capture;
    const std::string clash = "behavior root 충돌: 'TestGate' — 두 루트가 같은 이름입니다.";
    ASSERT_TRUE(registry.Register(TestGateStack::StaticClass()));
    // Right after a class of the root that holds the name, then after another root's class.
    EXPECT_FALSE(registry.Register(other::TestGateOfNamesake::StaticClass()));
    EXPECT_FALSE(registry.RegisterRoot(other::TestGateNamesake::StaticRoot()));
    ASSERT_TRUE(registry.Register(TestEffectAll::StaticClass()));
    EXPECT_FALSE(registry.Register(other::TestGateOfNamesake::StaticClass()));
    ASSERT_TRUE(registry.Register(TestGateAlways::StaticClass()));
    // Registering the root that already holds the name succeeds again and adds no error.
    EXPECT_TRUE(registry.RegisterRoot(TestGate::StaticRoot()));
    // A refusal is recorded on every attempt, so the three refused calls leave the same text three
    // times.
    EXPECT_EQ(registry.Errors(), (std::vector<std::string>{clash, clash, clash}));
    EXPECT_EQ(capture.Count(cb::log::Level::Error, clash), 3);
    EXPECT_EQ(registry.TypeOf("TestGateOfNamesake"), nullptr);
    EXPECT_EQ(registry.RootNamed("TestGate"), &TestGate::StaticRoot());
    // IsRoot goes by the root object: the name "TestGate" is known, but this root is not the one
    // that holds it.
    EXPECT_FALSE(registry.IsRoot(other::TestGateNamesake::StaticRoot()));
    std::vector<std::string> names;
    for (const auto* info : registry.AllConcrete()) names.push_back(info->Name);
    // TestEffectAll was registered after TestGateStack but is listed first, since "TestEffect"
    // sorts before "TestGate".
    EXPECT_EQ(names, (std::vector<std::string>{"TestEffectAll", "TestGateStack", "TestGateAlways"}));
    EXPECT_EQ(registry.Roots().size(), 2u);
}

TEST(BehaviorTypeRegistry, SharedRegistryCanBeEmptiedForTests) {
    // The shared registry lives as long as the process. Emptying it first removes what earlier
    // tests may have left, and emptying it at the end keeps TestGateStack out of later ones.
    BehaviorTypeRegistry::ResetShared();
    BehaviorTypeRegistry::Shared().Register(TestGateStack::StaticClass());
    // No registry is passed, so the read looks the type up in the shared one.
    auto gate = BehaviorJsonContract::Deserialize<TestGate>(R"({"$type":"TestGateStack","stack":5})");
    EXPECT_EQ(dynamic_cast<TestGateStack&>(*gate).stack, 5);
    BehaviorTypeRegistry::ResetShared();
    EXPECT_EQ(BehaviorTypeRegistry::Shared().TypeOf("TestGateStack"), nullptr);
}

}  // namespace
}  // namespace cb::tables::testing
