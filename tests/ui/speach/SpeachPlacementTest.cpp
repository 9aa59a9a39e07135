// Bubble sides, stacks and the fit into the safe area, on a 1080 x 2160 screen with a gap of 24.

#include <vector>

#include <gtest/gtest.h>

#include "ui/speach/SpeachPlacement.h"

namespace cb::ui::test {
namespace {

using D = SpeachDirection;
const ScreenRect kScreen{0, 0, 1080, 2160};
constexpr float kGap = 24;

TEST(SpeachPlacementTest, TheFirstSideWithRoomWinsElseTheRoomiest) {
    struct Case {
        const char* what;
        ScreenRect anchor;
        std::vector<D> order;
        D side;
    };
    const std::vector<Case> cases = {
        {"room on the right", {300, 1000, 500, 1200}, {D::Right, D::Left}, D::Right},
        {"near the right edge", {700, 1000, 1000, 1200}, {D::Right, D::Left}, D::Left},
        {"neither fits: more room on the left", {200, 1000, 1000, 1200}, {D::Right, D::Left}, D::Left},
        {"neither fits: a tie keeps the earlier side", {140, 1000, 940, 1200}, {D::Right, D::Left}, D::Right},
        {"no order: up first", {300, 1000, 500, 1200}, {}, D::Up},
        {"no room above", {300, 1900, 500, 2100}, {}, D::Down},
    };
    for (const Case& c : cases) {
        const BubblePlacement p = SpeachPlacement::Place(c.anchor, {300, 200}, kScreen, kGap, 0, 0, c.order);
        EXPECT_EQ(p.side, c.side) << c.what;
    }
}

TEST(SpeachPlacementTest, ABubbleSitsBesideItsAnchorAndStaysInsideTheBounds) {
    // Right of the anchor, centred on its middle.
    BubblePlacement p = SpeachPlacement::Place({300, 1000, 500, 1200}, {300, 200}, kScreen, kGap, 0, 0, SpeachPlacement::HandCard);
    EXPECT_FLOAT_EQ(p.centre.x, 500 + 24 + 150);
    EXPECT_FLOAT_EQ(p.centre.y, 1100);
    // Above an anchor at the left edge: pushed in to keep its whole width on screen.
    p = SpeachPlacement::Place({0, 1000, 100, 1200}, {300, 200}, kScreen, kGap, 0, 0, SpeachPlacement::MysteryRoom);
    EXPECT_FLOAT_EQ(p.centre.x, 150);
    EXPECT_FLOAT_EQ(p.centre.y, 1200 + 24 + 100);
    // Larger than the bounds: centred in them.
    p = SpeachPlacement::Place({0, 1000, 100, 1200}, {1200, 2400}, kScreen, kGap, 0, 0, {});
    EXPECT_FLOAT_EQ(p.centre.x, 540);
    EXPECT_FLOAT_EQ(p.centre.y, 1080);
}

TEST(SpeachPlacementTest, AStackChoosesItsSideByItsWholeHeight) {
    const std::vector<Vector2> sizes(3, Vector2{300, 200});  // 648 high with its gaps
    struct Case {
        float anchorTop;
        D side;
        std::vector<float> ys;
    };
    for (const Case& c : {Case{1400, D::Up, {1524, 1748, 1972}}, Case{1500, D::Down, {1176, 952, 728}}}) {
        const ScreenRect anchor{400, c.anchorTop - 200, 600, c.anchorTop};
        const std::vector<BubblePlacement> stack = SpeachPlacement::Stack(anchor, sizes, kScreen, kGap, std::vector<D>{D::Up, D::Down});
        ASSERT_EQ(stack.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(stack[i].side, c.side) << c.anchorTop << " " << i;
            EXPECT_FLOAT_EQ(stack[i].centre.y, c.ys[i]) << c.anchorTop << " " << i;
            EXPECT_FLOAT_EQ(stack[i].centre.x, 500);
        }
    }
    // Beside the anchor the stack is centred on its middle, the first bubble on top.
    const std::vector<BubblePlacement> side =
        SpeachPlacement::Stack({300, 1000, 500, 1200}, sizes, kScreen, kGap, SpeachPlacement::HandCard);
    EXPECT_FLOAT_EQ(side[0].centre.y, 1100 + 324 - 100);
    EXPECT_FLOAT_EQ(side[2].centre.y, 1100 - 324 + 100);
    EXPECT_TRUE(SpeachPlacement::Stack({}, {}, kScreen, kGap, {}).empty());
}

}  // namespace
}  // namespace cb::ui::test
