#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

class ScrollRectTest : public UiFixture {
protected:
    EventSystem events{world};
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    // A 400 x 400 view at the screen's centre with 1000 x 2000 content hanging from its top-left.
    void SetUp() override {
        UiFixture::SetUp();
        engine::GameObject& view = Ui("View", nullptr, {400, 400});
        view.AddComponent<Image>();
        scroll = &view.AddComponent<ScrollRect>();
        engine::GameObject& c = Ui("Content", &view, {1000, 2000});
        content = &R(c);
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
    }
    float Coast(float dt, int frames) {
        const float start = content->AnchoredPosition().y;
        for (int i = 0; i < frames; ++i) scroll->Tick(dt);
        return content->AnchoredPosition().y - start;
    }
};

TEST_F(ScrollRectTest, AReleaseCoastsAboutVOverLnOneOverR) {
    struct Case {
        float velocity, rate, dt;
    };
    const Case cases[] = {{200, 0.135f, 1.0f / 60}, {800, 0.135f, 1.0f / 60}, {200, 0.5f, 1.0f / 60}, {500, 0.05f, 1.0f / 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        content->SetAnchoredPosition({0, 0});
        scroll->decelerationRate = c.rate;
        scroll->SetVelocity({0, c.velocity});
        const float moved = Coast(c.dt, 2000);
        const float expected = c.velocity / std::log(1.0f / c.rate);
        // The frame steps sum a little under the integral; the last pixel per second is cut.
        EXPECT_NEAR(moved, expected, expected * 0.03f + 1.0f);
        EXPECT_LT(moved, expected);
        EXPECT_EQ(scroll->Velocity(), (Vector2{}));
    }
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheEdgesAndEndsTheCoast) {
    scroll->SetVelocity({0, -500});  // towards the top edge: content cannot move down
    Coast(1.0f / 60, 5);
    ExpectNear(content->AnchoredPosition(), {0, 0});
    EXPECT_EQ(scroll->Velocity(), (Vector2{}));
    scroll->SetContentAnchoredPosition({-5000, 5000});
    ExpectNear(content->AnchoredPosition(), {-600, 1600});
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->SetContentAnchoredPosition({-5000, 5000});
    EXPECT_EQ(content->AnchoredPosition(), (Vector2{-5000, 5000}));
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAlongTheAllowedAxesAndLeavesAVelocity) {
    scroll->horizontal = false;
    events.PointerDown(0, {500, 1000});
    for (int i = 1; i <= 10; ++i) {
        events.PointerMove(0, {500.0f + 10.0f * static_cast<float>(i), 1000.0f + 20.0f * static_cast<float>(i)});
        scroll->Tick(1.0f / 60);
    }
    // The drag counts from where it began (past the threshold), not from the press.
    EXPECT_EQ(content->AnchoredPosition(), (Vector2{0, 180}));
    EXPECT_TRUE(scroll->Dragging());
    events.PointerUp(0, {600, 1200});
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    EXPECT_EQ(scroll->Velocity().x, 0.0f);
    const float before = content->AnchoredPosition().y;
    scroll->Tick(1.0f / 60);
    EXPECT_GT(content->AnchoredPosition().y, before) << "it coasts on after the release";
}

TEST_F(ScrollRectTest, NormalizedPositionAndScrollbarsFollowEachOther) {
    engine::GameObject& barObject = Ui("Bar", nullptr, {20, 400}, {210, 0});
    Scrollbar& bar = barObject.AddComponent<Scrollbar>();
    engine::GameObject& handle = Ui("Handle", &barObject, {0, 0});
    bar.handleRect = &R(handle);
    scroll->SetVerticalScrollbar(&bar);
    // At the top: vertical position 1; the handle shows a fifth of the content.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-5);
    EXPECT_NEAR(bar.Value(), 1.0f, 1e-5);
    EXPECT_NEAR(bar.Size(), 0.2f, 1e-5);
    EXPECT_NEAR(R(handle).AnchorMin().y, 0.8f, 1e-5);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->AnchoredPosition().y, 1200, 1e-2);
    EXPECT_NEAR(bar.Value(), 0.25f, 1e-5);
    bar.SetValue(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, 800, 1e-2);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-5);
    // Content smaller than the view has nowhere to go.
    content->SetSizeDelta({100, 100});
    scroll->SetContentAnchoredPosition({0, 300});
    ExpectNear(content->AnchoredPosition(), {0, 0});
}

TEST_F(ScrollRectTest, AWheelTurnOverTheViewScrollsItClampedAndOneAxisViewsTakeEitherAxis) {
    struct Case {
        const char* name;
        bool horizontal, vertical;
        Vector2 turn;
        Vector2 expected;
    };
    const Case cases[] = {
        // Turned towards the user (down): the content moves up to show what lies below.
        {"towards the user", true, true, {0, -120}, {0, 120}},
        // Away from the user at the top already: clamped where it is.
        {"away at the top", true, true, {0, 120}, {0, 0}},
        {"sideways on a vertical view", false, true, {90, 0}, {0, 90}},
        {"vertical turn on a horizontal view", true, false, {0, 50}, {-50, 0}},
        {"beyond the end", true, true, {0, -5000}, {0, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content->SetAnchoredPosition({0, 0});
        scroll->horizontal = c.horizontal;
        scroll->vertical = c.vertical;
        events.Scroll(0, {500, 1000}, c.turn);
        ExpectNear(content->AnchoredPosition(), c.expected);
    }
    // Over nothing that scrolls, nothing moves.
    content->SetAnchoredPosition({0, 0});
    scroll->horizontal = scroll->vertical = true;
    events.Scroll(0, {50, 50}, {0, -120});
    EXPECT_EQ(content->AnchoredPosition(), (Vector2{}));
}

}  // namespace
}  // namespace cb::platform::ui::test
