// The card obtain popup's grid and its close without cards (the flights over real cards are in
// the app's reward run test).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ingame/rewards/UICardObtain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::ingame {
namespace {

// Checks the popup's grid arithmetic and its empty fill through plain calls, without stepping a
// frame. The layout tests read back size, scale and places after ApplyContainerLayout; the closing
// tests go from UISet to Cancel. The fixture's members are declared in the order they depend on
// each other, the loop before the clock and engine that take it.
class UICardObtainTest : public ::testing::Test {
protected:
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    UICardObtain& popup = UICardObtain::Create(world, nullptr, nullptr);
};

// The numbers follow from cards of 300 by 400 with gaps of 40. Two cards are 640 wide and grow to
// the 980 of a full row, a scale of about 1.53; one card would need 3.27 and stops at 1.8.
TEST_F(UICardObtainTest, TheGridCentresEveryRowAndEnlargesAShortSingleRow) {
    struct Case {
        int32_t n;
        float scale;
        Vector2 size;
        std::vector<Vector2> places;
    };
    const Case cases[] = {
        {1, 1.8f, {300, 400}, {{0, 0}}},
        {2, 980.0f / 640.0f, {640, 400}, {{-170, 0}, {170, 0}}},
        {3, 1.0f, {980, 400}, {{-340, 0}, {0, 0}, {340, 0}}},
        // A row of three and, below it, a centred row of one.
        {4, 1.0f, {980, 840}, {{-340, 220}, {0, 220}, {340, 220}, {0, -220}}},
        {5, 1.0f, {980, 840}, {{-340, 220}, {0, 220}, {340, 220}, {-170, -220}, {170, -220}}},
        {0, 1.0f, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The popup is reused, so the last case also shows that no places are left over from five
        // cards.
        popup.ApplyContainerLayout(c.n);
        EXPECT_NEAR(popup.ContainerScale(), c.scale, 1e-4);
        EXPECT_FLOAT_EQ(popup.ContainerSize().x, c.size.x);
        EXPECT_FLOAT_EQ(popup.ContainerSize().y, c.size.y);
        ASSERT_EQ(popup.FinalPositions().size(), c.places.size());
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_FLOAT_EQ(popup.FinalPositions()[i].x, c.places[i].x) << i;
            EXPECT_FLOAT_EQ(popup.FinalPositions()[i].y, c.places[i].y) << i;
        }
    }
}

TEST_F(UICardObtainTest, ColumnsBelowTwoCountAsOneAndTheScaleNeverPassesItsLimit) {
    popup.MaxColumns = 0;
    popup.ApplyContainerLayout(2);
    EXPECT_FLOAT_EQ(popup.ContainerSize().y, 840.0f) << "one card to a row";
    EXPECT_FLOAT_EQ(popup.ContainerScale(), 1.0f);
    popup.MaxColumns = 5;
    // A full row of five is 1660 wide, over five times one card, so the limit decides the scale.
    popup.MaxScale = 1.5f;
    popup.ApplyContainerLayout(1);
    EXPECT_FLOAT_EQ(popup.ContainerScale(), 1.5f);
}

TEST_F(UICardObtainTest, WithoutCardsTheCloseButtonIsLiveAtOnceAndClosesAtOnce) {
    popup.UISet({});
    EXPECT_TRUE(popup.Shown());
    EXPECT_TRUE(popup.CloseInteractable());
    int32_t cancels = 0;
    // Set after the fill, because UISet drops an earlier callback.
    popup.OnCancel = [&] { ++cancels; };
    popup.DrawPile = Vector2{400, -900};
    popup.Cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(popup.Shown());
    // Already hidden, so this close must not report again.
    popup.Cancel();
    EXPECT_EQ(cancels, 1);
}

TEST_F(UICardObtainTest, AFillClearsTheCallbackSetForTheOneBefore) {
    int32_t cancels = 0;
    popup.UISet({});
    popup.OnCancel = [&] { ++cancels; };
    popup.UISet({});
    popup.Cancel();
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(popup.Shown());
}

}  // namespace
}  // namespace cb::ingame
