/*
 * Checks how RectTransform turns anchors, pivot, anchored position and size delta into a
 * rectangle, and how that rectangle follows its parent. Results are read in the parent's space, as
 * local position plus GetRect(), or in world space through GetWorldCorners(). No test here runs a
 * canvas frame, so the values must be right as soon as a setter returns. The later tests cover the
 * offset setters, copying and reparenting.
 */
#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/OffsetEdges.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

// Gives each test a parent of known size, so that expected values can be worked out by hand.
class RectTransformTest : public UiFixture {
protected:
    engine::GameObject* parent = nullptr;
    void SetUp() override {
        // An override replaces the base SetUp, which therefore has to be called here.
        UiFixture::SetUp();
        // A 400 x 200 parent centred on the screen (1000 x 2000, scale 1).
        parent = &Ui("Parent", nullptr, {400, 200});
    }
};

// The cases are filled by position, and the five Vector2 fields have the same type, so swapping
// two of them still compiles. Keep the order of the fields and of the case rows in step.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect expectedInParent;  // the child's rectangle in the parent's local space
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    const PlacementCase cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-40, -5, 100, 50}},
        {"stretched both", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}},
        {"stretched, shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, 0}, {-185, -100, 380, 200}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 20}, {-195, 75, 50, 20}},
        {"bottom-right, centre pivot", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {40, 40}, {180, -120, 40, 40}},
        {"horizontal band at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {-200, 70, 400, 30}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {-200, -100, 200, 200}},
    };
    // The size is the anchors' span of the parent plus sizeDelta: stretched both ways, 400 - 20 =
    // 380 by 200 - 10 = 190. The pivot lies at the anchor plus the anchored position. For the
    // top-left case that is (-200 + 5, 100 - 5) = (-195, 95), and as the pivot is the top-left
    // corner, the bottom is at 95 - 20 = 75.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& child = Ui(c.name, parent);
        RectTransform& rt = R(child);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchored);
        rt.SetSizeDelta(c.sizeDelta);
        // GetRect() is measured from the pivot, so the local position must be added to get the
        // place in the parent.
        const Rect local = rt.GetRect();
        const Vector3 p = rt.LocalPosition();
        EXPECT_NEAR(p.x + local.x, c.expectedInParent.x, 1e-3);
        EXPECT_NEAR(p.y + local.y, c.expectedInParent.y, 1e-3);
        EXPECT_NEAR(local.width, c.expectedInParent.width, 1e-3);
        EXPECT_NEAR(local.height, c.expectedInParent.height, 1e-3);
        // World corners: the parent sits at the screen's centre (500, 1000).
        const auto corners = rt.GetWorldCorners();
        // Corner 0 is the bottom-left and corner 2 the top-right.
        ExpectNear({corners[0].x, corners[0].y}, {500 + c.expectedInParent.x, 1000 + c.expectedInParent.y});
        ExpectNear({corners[2].x, corners[2].y}, {500 + c.expectedInParent.xMax(), 1000 + c.expectedInParent.yMax()});
    }
}

TEST_F(RectTransformTest, ParentResizeMovesAndSizesStretchedChildrenAtOnce) {
    engine::GameObject& child = Ui("Child", parent);
    R(child).SetAnchors({0, 0}, {1, 1});
    R(child).SetSizeDelta({-20, -20});
    engine::GameObject& grandchild = Ui("Grand", &child);
    R(grandchild).SetAnchors({1, 1}, {1, 1});
    R(grandchild).SetSizeDelta({10, 10});
    // The change has to pass through two levels: the child becomes 600 - 20 by 400 - 20, and the
    // grandchild moves with the child's corner to half of that, (290, 190). Its own half size of 5
    // then puts its top-right at (295, 195) from the centre.
    R(*parent).SetSizeDelta({600, 400});
    EXPECT_EQ(R(child).Size(), (Vector2{580, 380}));
    // Anchored at the child's top-right corner.
    ExpectNear({R(grandchild).LocalPosition().x, R(grandchild).LocalPosition().y}, {290, 190});
    const auto corners = R(grandchild).GetWorldCorners();
    ExpectNear({corners[2].x, corners[2].y}, {500 + 295, 1000 + 195});
}

TEST_F(RectTransformTest, RotatedAndScaledChainsComposeTheWorldCorners) {
    engine::GameObject& child = Ui("Child", parent, {100, 50}, {100, 0});
    R(*parent).SetLocalScale({2, 2, 1});
    R(child).SetLocalEulerAngles({0, 0, 90});
    // The child's centre: parent centre + 2 * (100, 0). Rotated 90 degrees, the child's local
    // bottom-left (-50, -25) points to (+25, -50), scaled by 2.
    const auto corners = R(child).GetWorldCorners();
    // The corners keep their local order under rotation: corner 0 is still the child's own
    // bottom-left, though it now appears at the bottom right on the screen.
    ExpectNear({corners[0].x, corners[0].y}, {700 + 50, 1000 - 100});
    ExpectNear({corners[2].x, corners[2].y}, {700 - 50, 1000 + 100});
    // And back: a world point maps into the child's local space.
    Vector2 local;
    // This is corner 0 from above, so undoing scale, rotation and position must give back the
    // child's local corner.
    ASSERT_TRUE(EventSystem::ScreenPointToLocalPointInRectangle(child, {750, 900}, nullptr, local));
    ExpectNear(local, {-50, -25});
}

TEST_F(RectTransformTest, OffsetsAndPivotSettersKeepWhatTheyPromise) {
    RectTransform& rt = R(Ui("Child", parent));
    rt.SetAnchors({0, 0}, {1, 1});
    // Each offset runs from an anchor corner to the matching corner of the rectangle, so the size
    // is 400 - 10 - 30 by 200 - 20 - 40.
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt.OffsetMax(), (Vector2{-30, -40}));
    EXPECT_EQ(rt.Size(), (Vector2{360, 140}));
    const auto before = rt.GetWorldCorners();
    const Vector2 anchored = rt.AnchoredPosition();
    rt.SetPivot({0, 1});
    // The anchored position stays, now measured from the anchors' top-left to the rectangle's
    // top-left: the rectangle moves by (-20, +30).
    EXPECT_EQ(rt.AnchoredPosition(), anchored);
    const auto after = rt.GetWorldCorners();
    // One shift for all four corners also shows that changing the pivot leaves the size alone.
    for (int i = 0; i < 4; ++i) ExpectNear({after[i].x, after[i].y}, {before[i].x - 20, before[i].y + 30});
    EXPECT_EQ(rt.OffsetMin(), (Vector2{-10, 50}));
    // The centre pivot brings the minimum offset back to (10, 20), so the move by 7 below ends at
    // 17.
    rt.SetPivot({0.5f, 0.5f});
    // Writing the local position moves the anchored position with it.
    rt.SetLocalPosition({rt.LocalPosition().x + 7, rt.LocalPosition().y, 0});
    EXPECT_EQ(rt.OffsetMin(), (Vector2{17, 20}));
}

TEST_F(RectTransformTest, EdgeOffsetSettersNegateTheRightAndBottomEdges) {
    struct Case {
        const char* name;
        void (*set)(RectTransform&, float);
        Vector2 expectedMin, expectedMax;
    };
    const Case cases[] = {
        {"max x", OffsetEdges::SetMaxX, {1, 2}, {-10, 4}},
        {"max y", OffsetEdges::SetMaxY, {1, 2}, {3, 10}},
        {"min x", OffsetEdges::SetMinX, {10, 2}, {3, 4}},
        {"min y", OffsetEdges::SetMinY, {1, -10}, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = R(Ui(c.name, parent));
        rt.SetAnchors({0, 0}, {1, 1});
        // Four different starting values reveal a setter that writes the wrong component or
        // touches a second one. The right and bottom edges store the negated value; the left and
        // top edges store it as given.
        rt.SetOffsetMin({1, 2});
        rt.SetOffsetMax({3, 4});
        c.set(rt, 10);
        ExpectNear(rt.OffsetMin(), c.expectedMin);
        ExpectNear(rt.OffsetMax(), c.expectedMax);
    }
    RectTransform& rt = R(Ui("read back", parent));
    OffsetEdges::SetMaxX(rt, 10);
    // Reading does not undo the negation: MaxX returns the stored -10, not the 10 passed in.
    EXPECT_FLOAT_EQ(OffsetEdges::MaxX(rt), -10);
}

TEST_F(RectTransformTest, InstantiateCopiesTheRectangleAndPlacesItInTheNewParent) {
    engine::GameObject& child = Ui("Child", parent);
    R(child).SetAnchors({0, 0}, {1, 0});
    R(child).SetPivot({0.5f, 0});
    R(child).SetAnchoredPosition({0, 0});
    R(child).SetSizeDelta({0, 30});
    engine::GameObject& other = Ui("Other", nullptr, {800, 100});
    engine::GameObject& copy = world.Instantiate(child, &other);
    RectTransform* rt = RectTransform::Find(copy);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->AnchorMax(), (Vector2{1, 0}));
    // The copy keeps its anchors and size delta, not its old width of 400: it spans the new
    // parent's 800. Its bottom pivot rests on that parent's lower edge, at -100 / 2 = -50.
    EXPECT_EQ(rt->Size(), (Vector2{800, 30}));
    EXPECT_FLOAT_EQ(rt->LocalPosition().y, -50);
}

TEST_F(RectTransformTest, ReparentingPlacesTheRectangleInItsNewParent) {
    engine::GameObject& child = Ui("Child", parent);
    R(child).SetAnchors({0, 0}, {1, 1});
    R(child).SetSizeDelta({0, 0});
    engine::GameObject& other = Ui("Other", nullptr, {50, 60});
    // With no frame in between, SetParent itself must cause the stretched child to be measured
    // again.
    child.SetParent(&other);
    EXPECT_EQ(R(child).Size(), (Vector2{50, 60}));
}

}  // namespace
}  // namespace cb::platform::ui::test
