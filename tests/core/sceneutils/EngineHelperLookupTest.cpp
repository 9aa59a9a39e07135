/*
 * Exercises helpers that search a tree of game objects by path, by name or by component kind, and
 * one that adds a missing component. The cases share one tree with a single inactive branch,
 * because direct and recursive searches treat inactive objects differently. Direct searches look
 * at the children of the start object, active or not; recursive ones include the start object
 * itself and skip inactive subtrees. A null start gives null or no list.
 */
#include <gtest/gtest.h>

#include "core/sceneutils/EngineHelperLookup.h"
#include "platform/engine/World.h"

using namespace cb::platform::engine;
namespace EH = cb::core::EngineHelper;
namespace EX = cb::core::EngineHelperExtention;

namespace {

struct Tag : Component {};
struct Other : Component {};

// Panel(Clone)
//   Header            Tag
//     Title           Tag
//   Body (inactive)
//     Deep            Tag
//   Footer
//     Button          Other
class LookupTest : public ::testing::Test {
protected:
    // The initialisers run in declaration order: the world must come first, and each parent must
    // stand before the children that are created under it.
    World world;
    GameObject& panel = world.CreateGameObject("Panel(Clone)");
    GameObject& header = world.CreateGameObject("Header", &panel);
    GameObject& title = world.CreateGameObject("Title", &header);
    GameObject& body = world.CreateGameObject("Body", &panel);
    GameObject& deep = world.CreateGameObject("Deep", &body);
    GameObject& footer = world.CreateGameObject("Footer", &panel);
    GameObject& button = world.CreateGameObject("Button", &footer);
    Tag& headerTag = header.AddComponent<Tag>();
    Tag& titleTag = title.AddComponent<Tag>();
    Tag& deepTag = deep.AddComponent<Tag>();
    Other& buttonOther = button.AddComponent<Other>();
    // Only Body is switched off. Deep is not switched off itself, but it is out of reach for a
    // recursive search that stops at its parent.
    void SetUp() override { body.SetActive(false); }
};

TEST_F(LookupTest, FindChildByPathWalksLevelsAndDropsOwnName) {
    // The leading "Panel" matches the object's own name without its "(Clone)" suffix, so it is
    // dropped and the walk starts at Header. The next check gets the same result without it.
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "Panel/Header/Title"), &titleTag);
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "Header/Title"), &titleTag);
    // Dropping the own name leaves no level to walk, and the result is null.
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "Panel"), nullptr);
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "Header/Missing"), nullptr);
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "Footer"), nullptr);  // child without a Tag
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "Body/Deep"), &deepTag);  // direct children, active or not
    // The path splits into an empty name and "Title": the empty one picks Header, the first child,
    // and Title is found below it.
    EXPECT_EQ(EH::FindChildByPath<Tag>(&panel, "/Title"), &titleTag);  // empty segment: first child
    EXPECT_EQ(EH::FindChildByPath<Tag>(nullptr, "Header"), nullptr);
}

TEST_F(LookupTest, FindChildByPathDropsOwnNameWhereverItStands) {
    GameObject& a = world.CreateGameObject("A");
    GameObject& b = world.CreateGameObject("B", &a);
    Tag& bTag = b.AddComponent<Tag>();
    // The start object's name stands last here. It is dropped all the same, which leaves "B";
    // walking on to a child "A" of B would find nothing.
    EXPECT_EQ(EH::FindChildByPath<Tag>(&a, "B/A"), &bTag);
}

TEST_F(LookupTest, RecursiveFindSkipsInactiveSubtreesAndCanReturnOwn) {
    // The start object gets a Tag of its own, so the checks below can tell whether a recursive
    // search looks at it before its children.
    Tag& own = panel.AddComponent<Tag>();
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "Panel(Clone)", true), &own);
    EXPECT_EQ(EH::FindChild<Tag>(&panel, true), &own);
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "Deep", true), nullptr);     // inactive grandchild
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "Title", true), &titleTag);
    // An empty name matches any object, so the first one visited with a Tag wins, which is the
    // start object.
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "", true), &own);
    auto all = EH::FindChilds<Tag>(&panel, true);
    ASSERT_TRUE(all);
    // Parents come before their children, and Deep is missing because its parent is inactive.
    EXPECT_EQ(*all, (std::vector<Tag*>{&own, &headerTag, &titleTag}));
}

TEST_F(LookupTest, DirectFindSeesInactiveChildren) {
    GameObject& hidden = world.CreateGameObject("Hidden", &panel);
    Tag& hiddenTag = hidden.AddComponent<Tag>();
    hidden.SetActive(false);
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "Hidden"), &hiddenTag);
    // The same object that the direct search has just found is skipped by the recursive one.
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "Hidden", true), nullptr);
    EXPECT_EQ(EH::FindChild<Tag>(&panel, ""), &headerTag);
    EXPECT_EQ(EH::FindChild<Tag>(&panel, false), &headerTag);
    EXPECT_EQ(EH::FindChild<Other>(&panel, false), nullptr);  // only on a grandchild
    EXPECT_EQ(EH::FindChild<Tag>(&panel, "Title"), nullptr);  // not a direct child
    EXPECT_EQ(EX::FindChild<Tag>(panel, "Header"), &headerTag);
    // This variant takes the object by reference instead of by pointer, and the recursive search
    // reaches Button through Footer.
    EXPECT_EQ(EX::FindChild<Other>(panel, true), &buttonOther);
    EXPECT_EQ(EH::FindChild(&panel, "Footer"), &footer);
    EXPECT_EQ(EH::FindChild(&panel, "Button", true), &button);
    EXPECT_EQ(EH::FindChild(nullptr, "Footer"), nullptr);
}

TEST_F(LookupTest, FindChildTakesFirstSameNamedChildThatHasTheKind) {
    GameObject& first = world.CreateGameObject("Slot", &footer);
    GameObject& second = world.CreateGameObject("Slot", &footer);
    Tag& secondTag = second.AddComponent<Tag>();
    (void)first;
    // The first "Slot" has the right name but no Tag. A search that stopped at the first name
    // match would return null.
    EXPECT_EQ(EH::FindChild<Tag>(&footer, "Slot"), &secondTag);
}

TEST_F(LookupTest, FindChildsGivesEmptyListOrNone) {
    auto direct = EH::FindChilds<Tag>(&panel, false);
    ASSERT_TRUE(direct);
    // Title is left out because it is a grandchild.
    EXPECT_EQ(*direct, (std::vector<Tag*>{&headerTag}));
    // Button has no Tag and no children: an empty list means that the search ran and found
    // nothing, while no value means that there was no start object.
    auto none = EH::FindChilds<Tag>(&button, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(EH::FindChilds<Tag>(nullptr, true).has_value());
    EXPECT_EQ(EX::FindChilds<Tag>(panel, false)->size(), 1u);
}

TEST_F(LookupTest, IgnoreFindChildsLeavesOutTaggedSubtrees) {
    // Unlike the recursive searches, this one goes into inactive objects, and it leaves the start
    // object out of its result.
    auto list = EH::IgnoreFindChilds<Tag>(&panel.GetTransform());
    ASSERT_TRUE(list);
    // Header (and Title below it) and Deep carry a Tag; Body stays, Deep goes.
    EXPECT_EQ(*list, (std::vector<Transform*>{&body.GetTransform(), &footer.GetTransform(), &button.GetTransform()}));
    EXPECT_FALSE(EH::IgnoreFindChilds<Tag>(nullptr).has_value());
}

TEST_F(LookupTest, GetOrAddComponentAddsOnlyOnce) {
    Other& first = EH::GetOrAddComponent<Other>(footer);
    Other& second = EX::GetOrAddComponent<Other>(footer);
    // Comparing addresses shows that the second call returned the component added by the first,
    // and not an equal new one.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(footer.GetComponents<Other>().size(), 1u);
    EXPECT_EQ(&EH::GetOrAddComponent<Other>(button), &buttonOther);
}

}  // namespace
