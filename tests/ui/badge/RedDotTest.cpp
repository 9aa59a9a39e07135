/*
 * Exercises a tree of notification badges end to end: when a badge is lit, how lit children light
 * their parents, and how unlock tags hold a badge off. The fixture builds real objects in a world,
 * and hand-switched conditions stand in for game state, so a test flips a condition or a tag and
 * reads the result from the badge, its image or the registry. Badges find each other by node name
 * through a static registry, and tags are looked up in a tutorial record bound to a static
 * catalog. Both are process-wide, so they must be reset around each test, and a badge must be
 * configured while its object is inactive.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/StartupHooks.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "ui/badge/RedDot.h"

namespace cb::ui::test {
namespace {

// A condition the test switches by hand; counts its subscriptions.
class SwitchCondition final : public RedDotCondition {
public:
    explicit SwitchCondition(bool on = false) : on(on) {}
    bool Evaluate() override {
        // Counted on every call, so a test can prove that a condition was never consulted.
        ++asked;
        return on;
    }
    void Subscribe(std::function<void()> callback) override {
        notify = std::move(callback);
        ++subscribed;
    }
    void Unsubscribe() override {
        notify = nullptr;
        ++unsubscribed;
    }
    void Set(bool value) {
        on = value;
        // Notifies even when the value is the same, which lets a test check that the badge itself
        // filters out non-changes. Before Subscribe or after Unsubscribe the callback is empty and
        // only the value moves.
        if (notify) notify();
    }

    bool on;
    int asked = 0;
    int subscribed = 0;
    int unsubscribed = 0;
    std::function<void()> notify;
};

// Supplies an unlock tag to badges below it. The scope starts null, and a test must point it at a
// transform for the tag to lock anything.
class TagOwner final : public platform::engine::Component, public IUnlockTagOwner {
public:
    std::string tag;
    platform::engine::Transform* scope = nullptr;
    std::string_view UnlockTag() const override { return tag; }
    platform::engine::Transform* LockScope() const override { return scope; }
};

// An empty node means the badge takes no children by name; an empty parent means it reports to
// nobody.
struct DotSpec {
    std::string node;
    std::string parent;
    std::vector<std::shared_ptr<RedDotCondition>> conditions;
};

class RedDotTest : public ::testing::Test {
protected:
    RedDotTest() {
        // The registry is static, so nodes left by an earlier test would otherwise count as
        // children here.
        RedDotRegistry::ClearStatics();
        // The records own the object; this pointer is just a way for tests to lock and unlock
        // tags.
        tutorial = &records.Add(std::make_unique<player::UserTutorialData>());
        profile::UserDataCatalog::Bind(&records);
    }
    ~RedDotTest() override {
        // Runs before the members are destroyed, so the catalog never points at dead records while
        // the world, declared first and destroyed last, tears its badges down.
        profile::UserDataCatalog::Bind(nullptr);
        RedDotRegistry::ClearStatics();
    }

    // A badge object with one dot image, built inactive so the badge is authored before it wakes.
    RedDot& Make(const std::string& name, const DotSpec& spec, platform::engine::GameObject* parent = nullptr,
                 bool activate = true) {
        platform::engine::GameObject& go = world.CreateGameObject(name, parent);
        // Must come before the badge is added: names and conditions set below are then in place
        // when activation wakes it.
        go.SetActive(false);
        world.CreateGameObject("Dot", &go).AddComponent<platform::ui::Image>();
        auto& dot = go.AddComponent<RedDot>();
        dot.SetNodeName(spec.node);
        dot.SetParentName(spec.parent);
        dot.SetConditions(spec.conditions);
        if (activate) go.SetActive(true);
        return dot;
    }

    static bool Shown(const RedDot& dot) {
        // Dereferences the lookup unchecked, so it suits only badges that have an image below
        // them, as those built by Make do.
        return dot.GetGameObject().GetComponentInChildren<platform::ui::Image>(true)->Enabled();
    }

    platform::engine::World world;
    profile::UserDataRegistry records;
    player::UserTutorialData* tutorial = nullptr;
};

TEST_F(RedDotTest, LitStateOfASingleBadge) {
    struct Case {
        const char* name;
        std::string node;
        std::vector<bool> conditions;
        bool lit;
    };
    const Case cases[] = {
        {"no conditions, no node: on", "", {}, true},
        {"one false condition: off", "", {false}, false},
        {"any true condition: on", "", {false, true}, true},
        {"node with a true condition and no children: on", "n", {true}, true},
        {"node without conditions and without children: off", "n", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Badges from earlier cases stay alive in the world and the node name "n" is reused, so
        // each case needs an empty registry.
        RedDotRegistry::ClearStatics();
        DotSpec spec{c.node, "", {}};
        for (bool on : c.conditions) spec.conditions.push_back(std::make_shared<SwitchCondition>(on));
        RedDot& dot = Make(c.name, spec);
        EXPECT_EQ(dot.Evaluate(), c.lit);
        EXPECT_EQ(dot.LastOn(), c.lit);
        EXPECT_EQ(Shown(dot), c.lit);
    }
}

TEST_F(RedDotTest, StopsAskingAtTheFirstTrueConditionAndSkipsNullEntries) {
    auto first = std::make_shared<SwitchCondition>(true);
    auto second = std::make_shared<SwitchCondition>(true);
    RedDot& dot = Make("d", {"", "", {nullptr, first, second}});
    EXPECT_TRUE(dot.LastOn());
    // Only a lower bound, because the number of evaluations during waking is not part of the
    // contract; the zero for the second condition is.
    EXPECT_GT(first->asked, 0);
    EXPECT_EQ(second->asked, 0);
}

TEST_F(RedDotTest, BadgeStartsWithItsDrawablesOffAndFollowsItsCondition) {
    auto condition = std::make_shared<SwitchCondition>(false);
    RedDot& dot = Make("d", {"", "", {condition}}, nullptr, /*activate=*/false);
    EXPECT_TRUE(Shown(dot));  // the image is authored enabled; the badge has not woken yet
    dot.GetGameObject().SetActive(true);
    EXPECT_FALSE(Shown(dot));
    EXPECT_EQ(condition->subscribed, 1);
    int changes = 0;
    auto sub = dot.OnChanged.Subscribe([&] { ++changes; });
    condition->Set(true);
    EXPECT_TRUE(Shown(dot));
    condition->Set(true);  // unchanged: no second event
    EXPECT_EQ(changes, 1);
    condition->Set(false);
    EXPECT_FALSE(Shown(dot));
    EXPECT_EQ(changes, 2);
}

TEST_F(RedDotTest, ChildChangesRollUpThroughTwoLevels) {
    RedDot& root = Make("root", {"root", "", {}});
    RedDot& tab = Make("tab", {"tab", "root", {}});
    auto a = std::make_shared<SwitchCondition>(false);
    auto b = std::make_shared<SwitchCondition>(false);
    Make("a", {"", "tab", {a}});
    Make("b", {"", "tab", {b}});
    EXPECT_FALSE(root.LastOn());
    b->Set(true);
    EXPECT_TRUE(tab.LastOn());
    EXPECT_TRUE(root.LastOn());
    EXPECT_TRUE(Shown(root));
    // Lit before the other goes dark, so the tab always has a lit child: the lit count runs 1, 2,
    // 1, 0.
    a->Set(true);
    b->Set(false);
    EXPECT_TRUE(root.LastOn());  // still one lit child
    a->Set(false);
    EXPECT_FALSE(tab.LastOn());
    EXPECT_FALSE(root.LastOn());
}

TEST_F(RedDotTest, BadgesSharingANodeNameAreRefreshedLastRegisteredFirst) {
    RedDot& first = Make("first", {"shop", "", {}});
    RedDot& second = Make("second", {"shop", "", {}});
    std::vector<std::string> order;
    auto s1 = first.OnChanged.Subscribe([&] { order.push_back("first"); });
    auto s2 = second.OnChanged.Subscribe([&] { order.push_back("second"); });
    auto child = std::make_shared<SwitchCondition>(false);
    // Joins unlit, so neither parent changes yet and the recorded order comes from the one switch
    // below.
    Make("child", {"", "shop", {child}});
    child->Set(true);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(first.LastOn());
    EXPECT_TRUE(second.LastOn());
}

TEST_F(RedDotTest, DisablingTheOnlyLitChildTurnsTheParentOffAtOnce) {
    RedDot& parent = Make("parent", {"p", "", {}});
    RedDot& child = Make("child", {"", "p", {std::make_shared<SwitchCondition>(true)}});
    EXPECT_TRUE(parent.LastOn());
    child.SetEnabled(false);
    EXPECT_FALSE(parent.LastOn());
    // The disabled child leaves the registry altogether. Enabling it again must add it once,
    // giving 1 and not 2.
    EXPECT_EQ(RedDotRegistry::ChildCount("p"), 0u);
    child.SetEnabled(true);
    EXPECT_TRUE(parent.LastOn());
    EXPECT_EQ(RedDotRegistry::ChildCount("p"), 1u);
}

TEST_F(RedDotTest, ACycleOfParentLinksIsCutAndLogged) {
    // Opened before the badges exist, so errors logged while they wake are counted too.
    log::LogCapture capture;
    RedDot& a = Make("a", {"a", "b", {}});
    RedDot& b = Make("b", {"b", "a", {}});
    EXPECT_FALSE(a.Evaluate());
    EXPECT_FALSE(b.Evaluate());
    // At least one, since several evaluations may each meet the cycle. The match is on the Korean
    // message text, so rewording the log breaks this check.
    EXPECT_GE(capture.Count(log::Level::Error, "순환 링크 감지"), 1);
    // The guard set is empty again: an unrelated node still rolls up.
    RedDot& p = Make("p", {"p", "", {}});
    Make("c", {"", "p", {std::make_shared<SwitchCondition>(true)}});
    EXPECT_TRUE(p.LastOn());
}

TEST_F(RedDotTest, AConditionlessChildWarnsAndKeepsItsParentLit) {
    log::LogCapture capture;
    RedDot& parent = Make("parent", {"p", "", {}});
    // With neither conditions nor a node it is lit by default, so nothing can ever switch the
    // parent off; hence the warning, which names the object.
    Make("always", {"", "p", {}});
    EXPECT_TRUE(parent.LastOn());
    EXPECT_EQ(capture.Count(log::Level::Warning, "[RedDot] 'always'"), 1);
}

TEST_F(RedDotTest, InheritedTagsGateTheBadgeUntilTheLastIsUnlocked) {
    platform::engine::GameObject& tab = world.CreateGameObject("Tab");
    auto& outer = tab.AddComponent<TagOwner>();
    outer.tag = "ShopTab";
    outer.scope = &tab.GetTransform();
    platform::engine::GameObject& slot = world.CreateGameObject("Slot", &tab);
    auto& inner = slot.AddComponent<TagOwner>();
    inner.tag = "BuddySlot_2";
    inner.scope = &slot.GetTransform();
    auto& unscoped = slot.AddComponent<TagOwner>();
    unscoped.tag = "Ignored";  // no scope: locks nothing
    auto& elsewhere = slot.AddComponent<TagOwner>();
    elsewhere.tag = "OtherScope";
    // This scope is an object outside the badge's ancestors, so the tag must not be inherited even
    // though its owner sits on the badge's parent.
    elsewhere.scope = &world.CreateGameObject("Other").GetTransform();

    RedDot& dot = Make("dot", {"", "", {}}, &slot);
    // Nearest ancestor first: the slot's tag precedes the tab's, and the two owners without a
    // matching scope add nothing.
    EXPECT_EQ(dot.InheritedTags(), (std::vector<std::string>{"BuddySlot_2", "ShopTab"}));
    EXPECT_FALSE(dot.LastOn());
    tutorial->Internal_UnlockObject("ShopTab");
    // One of two tags is still locked, and every inherited tag must be open.
    EXPECT_FALSE(dot.LastOn());
    tutorial->Internal_UnlockObject("BuddySlot_2");
    EXPECT_TRUE(dot.LastOn());
    // Locking works in reverse as well: a badge already lit goes dark again.
    tutorial->Internal_LockObject("ShopTab");
    EXPECT_FALSE(dot.LastOn());
}

TEST_F(RedDotTest, AnOwnUnlockTagIgnoresLockedAncestors) {
    platform::engine::GameObject& tab = world.CreateGameObject("Tab");
    auto& owner = tab.AddComponent<TagOwner>();
    owner.tag = "ShopTab";
    owner.scope = &tab.GetTransform();
    platform::engine::GameObject& go = world.CreateGameObject("dot", &tab);
    go.SetActive(false);
    auto& dot = go.AddComponent<RedDot>();
    dot.SetUnlockTag("Mail");
    go.SetActive(true);
    // Having its own tag replaces the inherited list, so "ShopTab" stays locked to the end and the
    // badge still lights.
    EXPECT_TRUE(dot.InheritedTags().empty());
    EXPECT_FALSE(dot.LastOn());
    tutorial->Internal_UnlockObject("Mail");
    EXPECT_TRUE(dot.LastOn());
}

TEST_F(RedDotTest, WithoutTheTutorialRecordOnlyTaggedBadgesAndConditionsAreOff) {
    // Undoes the fixture's binding, so tag lookups find no record. A tag then counts as locked,
    // while untagged badges carry on as usual.
    profile::UserDataCatalog::Bind(nullptr);
    RedDot& plain = Make("plain", {"", "", {std::make_shared<SwitchCondition>(true)}});
    EXPECT_TRUE(plain.LastOn());

    platform::engine::GameObject& go = world.CreateGameObject("tagged");
    go.SetActive(false);
    auto& tagged = go.AddComponent<RedDot>();
    tagged.SetUnlockTag("Mail");
    go.SetActive(true);
    EXPECT_FALSE(tagged.LastOn());

    // Called directly without a badge, which isolates the condition's own tag: its plain answer is
    // true, but the gated one is false.
    SwitchCondition gated(true);
    gated.SetUnlockTag("Mail");
    EXPECT_FALSE(gated.EvaluateGated());
}

TEST_F(RedDotTest, AConditionWithALockedTagIsFalseWhateverItWouldSay) {
    auto condition = std::make_shared<SwitchCondition>(true);
    condition->SetUnlockTag("GachaTab");
    RedDot& dot = Make("dot", {"", "", {condition}});
    EXPECT_FALSE(dot.LastOn());
    // The condition's value never changes and its callback is not fired; the unlock alone has to
    // refresh the badge.
    tutorial->Internal_UnlockObject("GachaTab");
    EXPECT_TRUE(dot.LastOn());
}

TEST_F(RedDotTest, ReplacingConditionsOnALiveBadgeResubscribes) {
    auto old = std::make_shared<SwitchCondition>(true);
    // The node name matters: without one, an empty condition list would leave the badge lit
    // instead of off.
    RedDot& dot = Make("dot", {"n", "", {old}});
    EXPECT_TRUE(dot.LastOn());
    dot.SetConditions({});
    EXPECT_EQ(old->unsubscribed, 1);
    EXPECT_TRUE(dot.Conditions().empty());
    EXPECT_FALSE(dot.LastOn());  // a node badge without conditions and without children

    auto fresh = std::make_shared<SwitchCondition>(true);
    dot.SetConditions({fresh});
    EXPECT_EQ(fresh->subscribed, 1);
    EXPECT_TRUE(dot.LastOn());

    // On an inactive badge the new conditions wait for the next enable.
    dot.GetGameObject().SetActive(false);
    // Deactivation drops the subscription, so replacing the list afterwards has nothing live to
    // detach.
    EXPECT_EQ(fresh->unsubscribed, 1);
    auto later = std::make_shared<SwitchCondition>(false);
    dot.SetConditions({later});
    EXPECT_EQ(later->subscribed, 0);
    dot.GetGameObject().SetActive(true);
    EXPECT_EQ(later->subscribed, 1);
}

TEST_F(RedDotTest, TheStartupHookEmptiesTheTree) {
    Make("child", {"", "p", {}});
    // Proves the child is registered under "p", though no badge has that node, so the zero at the
    // end means something.
    ASSERT_EQ(RedDotRegistry::ChildCount("p"), 1u);
    platform::engine::World fresh;
    RedDotRegistry::InstallStartupHook(fresh);
    // The hook fires only when its stage is run. The child still lives in the fixture's world, yet
    // the registry forgets it, because the tree is shared across worlds.
    fresh.Hooks().Run(platform::engine::StartupStage::SubsystemRegistration, fresh);
    EXPECT_EQ(RedDotRegistry::ChildCount("p"), 0u);
}

}  // namespace
}  // namespace cb::ui::test
