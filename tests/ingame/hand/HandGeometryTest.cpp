// The aiming arrow's curve and the hand row's slots.

#include <gtest/gtest.h>

#include <cmath>

#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/UIArrowLine.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace cb::ingame {
namespace {

class ArrowTest : public ::testing::Test {
protected:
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
        ASSERT_EQ(points.size(), 31u);
        EXPECT_NEAR(points.front().x, c.start.x, 1e-3);
        EXPECT_NEAR(points.back().x, c.end.x, 1e-3);
        EXPECT_NEAR(points.back().y, c.end.y, 1e-3);
        EXPECT_GT(points[15].y, 70.0f) << "the middle stands above the chord";
        EXPECT_EQ(line.Tiles(), c.tiles);
        // The end direction is the last segment's: downwards and towards the end.
        EXPECT_LT(line.EndTangent().y, 0.0f);
        EXPECT_NEAR(std::hypot(line.EndTangent().x, line.EndTangent().y), 1.0f, 1e-4);
        EXPECT_EQ(line.EndTangent().x > 0, c.end.x > c.start.x);
    }
}

TEST_F(ArrowTest, AnArrowWhoseEndsMeetDrawsNothingAndPointsRight) {
    UIArrowLine& line = Line();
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
    float low = 2, high = -1;
    for (int i = 0; i < 200; ++i) {
        line.Animate(1.0f / 30.0f);
        low = std::min(low, line.PulseValue());
        high = std::max(high, line.PulseValue());
    }
    EXPECT_NEAR(low, line.pulseMin, 0.02f);
    EXPECT_NEAR(high, line.pulseMax, 0.02f);
}

TEST(HandRowTest, SlotsFollowTheRowFormulaAndNarrowOnlyWhenTheRowIsWiderThanTheScreen) {
    platform::engine::World world;
    platform::ui::EventSystem events(world);
    auto& zone = world.CreateGameObject("HandArea").AddComponent<HandZoneView>(events, nullptr, nullptr);
    // Card 300 x 420 at 0.7: 210 x 294; gap 15, margin 25, row top 420.
    EXPECT_FLOAT_EQ(zone.SlotPosition(0, 3).x, 25 + 105);
    EXPECT_FLOAT_EQ(zone.SlotPosition(2, 3).x, 25 + 105 + 2 * 225);
    EXPECT_FLOAT_EQ(zone.SlotPosition(1, 3).y, 420 - 147);
    // Four fit (935 px); five would need 1160: the pitch narrows so that the last card ends at
    // the right margin.
    EXPECT_FLOAT_EQ(zone.SlotPosition(3, 4).x, 25 + 105 + 3 * 225);
    const float last = zone.SlotPosition(4, 5).x + 105;
    EXPECT_FLOAT_EQ(last, 1080 - 25);
    EXPECT_FLOAT_EQ(zone.SlotPosition(0, 5).x, 25 + 105);
}

}  // namespace
}  // namespace cb::ingame
