// The aiming arrow's curve and the hand row's slots.

#include <gtest/gtest.h>

#include <cmath>

#include "ingame/hand/HandScrollSnap.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/UIArrowLine.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace cb::ingame {
namespace {

class ArrowTest : public ::testing::Test {
protected:
    // Each call makes a fresh object with its own canvas, so no curve or padding carries over from
    // one case to the next.
    UIArrowLine& Line() {
        platform::engine::GameObject& go = world.CreateGameObject("Arrow");
        go.AddComponent<platform::ui::Canvas>();
        return go.AddComponent<UIArrowLine>();
    }
    platform::engine::World world;
};

TEST_F(ArrowTest, TheCurveBulgesUpwardsEndsOnItsEndPointAndCountsItsTiles) {
    struct Case {
        Vector2 start, end;
        int32_t tiles;
    };
    // Straight lengths of 1000 and 3000 along x (the bulge adds a little length).
    const Case cases[] = {
        {{0, 0}, {1000, 0}, 5},
        {{3000, 0}, {0, 0}, 12},  // right to left: still bulging up; clamped at 12 tiles
        {{0, 0}, {100, 0}, 2},    // clamped at the fewest
    };
    for (const Case& c : cases) {
        UIArrowLine& line = Line();
        line.SetPositions(c.start, c.end);
        line.Rebuild();
        const auto& points = line.CurvePoints();
        // 31 points bound 30 segments, which makes index 15 the exact middle of the curve.
        ASSERT_EQ(points.size(), 31u);
        EXPECT_NEAR(points.front().x, c.start.x, 1e-3);
        EXPECT_NEAR(points.back().x, c.end.x, 1e-3);
        EXPECT_NEAR(points.back().y, c.end.y, 1e-3);
        // Every chord here lies on y = 0, so y is the height above it; the bound must hold for the
        // 100 px arrow as well as the long ones.
        EXPECT_GT(points[15].y, 70.0f) << "the middle stands above the chord";
        EXPECT_EQ(line.Tiles(), c.tiles);
        // The end direction is the last segment's: downwards and towards the end.
        EXPECT_LT(line.EndTangent().y, 0.0f);
        EXPECT_NEAR(std::hypot(line.EndTangent().x, line.EndTangent().y), 1.0f, 1e-4);
        // Compares two directions rather than a sign, so the right-to-left case expects a negative
        // x.
        EXPECT_EQ(line.EndTangent().x > 0, c.end.x > c.start.x);
    }
}

TEST_F(ArrowTest, AnArrowWhoseEndsMeetDrawsNothingAndPointsRight) {
    UIArrowLine& line = Line();
    // Near 50, neighbouring floats are about 0.000004 apart, so the second y rounds to 50 and the
    // chord has length zero. The direction then needs a fixed fallback, as a zero vector cannot be
    // normalized.
    line.SetPositions({50, 50}, {50, 50.000001f});
    (void)line.Mesh();
    EXPECT_EQ(line.QuadCount(), 0);
    EXPECT_EQ(line.EndTangent().x, 1.0f);
    EXPECT_EQ(line.EndTangent().y, 0.0f);
    line.SetPositions({0, 0}, {600, 0});
    (void)line.Mesh();
    EXPECT_EQ(line.QuadCount(), 30) << "one quad per segment";
    line.SetEndPadding(10000);
    (void)line.Mesh();
    EXPECT_EQ(line.QuadCount(), 0) << "padding longer than the curve leaves nothing to draw";
}

TEST_F(ArrowTest, ThePulseStaysWithinItsBounds) {
    UIArrowLine& line = Line();
    // Low starts above high so that the first pulse values replace both.
    float low = 2, high = -1;
    // 200 frames are about 6.7 s of animation.
    for (int i = 0; i < 200; ++i) {
        line.Animate(1.0f / 30.0f);
        low = std::min(low, line.PulseValue());
        high = std::max(high, line.PulseValue());
    }
    // Closeness is checked both ways: the pulse must come near its bound and must not pass it by
    // more than the tolerance.
    EXPECT_NEAR(low, line.pulseMin, 0.02f);
    EXPECT_NEAR(high, line.pulseMax, 0.02f);
}

TEST(HandRowTest, SlotsFollowTheRowFormulaAndAWiderRowScrollsInsteadOfNarrowing) {
    platform::engine::World world;
    platform::ui::EventSystem events(world);
    // Slot arithmetic needs no card faces, so the prefab maker and the atlas are null and no table
    // is set.
    auto& zone = world.CreateGameObject("HandArea").AddComponent<HandZoneView>(events, nullptr, nullptr);
    // Card 300 x 420 at 0.7: 210 x 294; gap 15, margin 25, row top 420.
    EXPECT_FLOAT_EQ(zone.SlotPosition(0, 3).x, 25 + 105);
    // Slot centres: 25 + 210 / 2 = 130 for the first, then one pitch of 210 + 15 = 225 each, so
    // slot 2 lies at 580.
    EXPECT_FLOAT_EQ(zone.SlotPosition(2, 3).x, 25 + 105 + 2 * 225);
    EXPECT_FLOAT_EQ(zone.SlotPosition(1, 3).y, 420 - 147);
    EXPECT_FLOAT_EQ(zone.SlotPitch(), 225);
    // Four fit (935 px): nothing to scroll. Five need 1160: the pitch stays and the row scrolls
    // by the 80 px it is wider than the screen.
    EXPECT_FLOAT_EQ(zone.ScrollRange(4), 0);
    EXPECT_FLOAT_EQ(zone.SlotPosition(4, 5).x, 25 + 105 + 4 * 225);
    EXPECT_FLOAT_EQ(zone.ScrollRange(5), 80);
    // An empty row gives zero, not a negative range.
    EXPECT_FLOAT_EQ(zone.ScrollRange(0), 0);
}

TEST(HandRowTest, AFlickComesToRestOnTheNearestCardBoundaryInsideTheRange) {
    struct Case {
        const char* name;
        float x, velocity, range, target;
    };
    // Pitch 225; ln(1 / 0.135) = 2.0025.
    const Case cases[] = {
        {"40% past a boundary snaps back to it", -90, 0, 530, 0},
        {"60% past it snaps on to the next", -135, 0, 530, -225},
        {"exactly half way goes to the even slot", -337.5f, 0, 530, -450},
        {"half way between slots 0 and 1 stays at 0", -112.5f, 0, 530, 0},
        {"a fast flick left stops at the row's end", -10, -2000, 530, -530},
        {"a fast flick right stops at its start", -100, 5000, 530, 0},
        {"the coasting counts: 100 px/s carries 50 px", -100, -100, 530, -225},
        {"a row that fits does not move", -40, -500, 0, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offsets run from 0 down to minus the range. Coasting adds velocity / 2.0025: -100 at
        // -100 px/s comes to about -149.9, or 0.67 pitch, and rounds to slot 1 at -225. The fast
        // left flick would rest near -1009, whose nearest boundary is -900, and is held at -530,
        // which is the row's end though not a card boundary.
        EXPECT_NEAR(HandScrollSnap::SnapTarget(c.x, c.velocity, HandScrollSnap::DefaultDecelerationRate, 225, c.range), c.target, 1e-3);
    }
    HandScrollSnap snap;
    // The nearest boundary is 0, half a pixel away.
    snap.OnEndDrag(-0.5f, 0, 225, 530);
    EXPECT_FALSE(snap.IsSnapping()) << "under a pixel: no snap";
    snap.OnEndDrag(-135, 0, 225, 530);
    ASSERT_TRUE(snap.IsSnapping());
    float x = -135;
    // Eight ticks are 0.267 s, so the snap must still be on its way between start and target.
    for (int i = 0; i < 8; ++i) x = snap.Tick(1.0f / 30.0f);
    EXPECT_GT(x, -225.0f);
    EXPECT_LT(x, -135.0f);
    // Two ticks more make 0.333 s. Nine would be 0.3 s on paper and leave the result to float
    // rounding.
    x = snap.Tick(1.0f / 30.0f);
    x = snap.Tick(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(x, -225) << "there in 0.3 s";
    EXPECT_FALSE(snap.IsSnapping());
}
}  // namespace
}  // namespace cb::ingame
