/*
 * Drives a long-press detector with its progress ring, and a line slider, through simulated
 * pointer events and hand-stepped time. The fixture builds a canvas with a draggable list, a card
 * that holds the detector and a click handler, and a ring outside the card. Presses enter through
 * the event system, frames are ticked to let the hold grow, and the outcome is read from two logs,
 * one for the detector's callbacks and one for clicks. The slider tests reuse only the canvas and
 * compare the fill's anchors and offsets, or step a tween manager of their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/LineSlider.h"
#include "ui/framework/LongPressDetector.h"
#include "ui/framework/LongPressIndicator.h"
#include "ui/framework/UIBase.h"

namespace cb::ui::test {
namespace {

// Stands for a scroll list around the card: it makes presses on the card draggable.
class DragSink final : public platform::engine::Component, public platform::ui::IDragHandler {
public:
    // Empty on purpose: implementing the interface on the card's parent is what counts, not the
    // drag itself.
    void OnDrag(platform::ui::PointerEventData&) override {}
};

class PressWidgetsTest : public ::testing::Test {
protected:
    platform::engine::World world;
    platform::ui::EventSystem events{world};
    platform::engine::GameObject* canvasObject = nullptr;
    platform::engine::GameObject* card = nullptr;
    LongPressDetector* detector = nullptr;
    LongPressIndicator* ring = nullptr;
    std::vector<std::string> calls;   // the detector's callbacks
    std::vector<std::string> clicks;  // the button under it

    void SetUp() override {
        canvasObject = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasObject);
        canvasObject->AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});
        platform::engine::GameObject& list = Ui("List", canvasObject, {1000, 2000});
        list.AddComponent<DragSink>();
        card = &Ui("Card", &list, {200, 200});
        card->AddComponent<platform::ui::Image>();
        detector = &card->AddComponent<LongPressDetector>();
        UIBase::BindEvent(*card, UIBase::MakeHandler([this](platform::ui::PointerEventData&) { clicks.push_back("click"); }), UIEvent::Click);
        // The ring hangs under the canvas, not the card, so its anchored position is measured from
        // the canvas centre at (500, 1000).
        platform::engine::GameObject& ringObject = Ui("Ring", canvasObject, {80, 80});
        ring = &ringObject.AddComponent<LongPressIndicator>();
        ring->SetParts(canvasObject->GetComponent<platform::ui::Canvas>(), &ringObject.AddComponent<platform::ui::CanvasGroup>(), &ringObject.AddComponent<platform::ui::Image>());
        detector->SetRingSource([this] { return ring; });
        // The callbacks come in the order short click, completed hold, release after a completed
        // hold. Each logs its own word, so a test can check which ones ran and in what order.
        detector->Setup(0.6f, &platform::ui::RectTransform::Of(*card), [this] { calls.push_back("short"); }, [this] { calls.push_back("complete"); },
                        [this] { calls.push_back("release"); });
        Frame(0);  // starts the components
    }
    platform::engine::GameObject& Ui(const std::string& name, platform::engine::GameObject* parent, Vector2 size) {
        platform::engine::GameObject& go = world.CreateGameObject(name, parent);
        platform::ui::RectTransform::Of(go).SetSizeDelta(size);
        return go;
    }
    // Scaled and unscaled time advance alike, so these tests do not show which of the two a
    // component uses.
    void Frame(float dt) {
        FrameTime t;
        t.DeltaTime = dt;
        t.UnscaledDeltaTime = dt;
        world.Tick(t);
    }
    // At the default step 12 frames make 0.6 s, exactly the threshold given in SetUp.
    void Hold(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) Frame(dt);
    }
};

TEST_F(PressWidgetsTest, AReleaseJustBeforeTheThresholdIsAShortClick) {
    events.PointerDown(0, {500, 1000});
    // The ring is up as soon as the finger lands, before any frame has run.
    EXPECT_TRUE(ring->IsShown());
    Hold(11);
    Frame(0.04f);  // 0.59 s held
    EXPECT_TRUE(calls.empty());
    events.PointerUp(0, {500, 1000});
    EXPECT_EQ(calls, (std::vector<std::string>{"short"}));
    // A short press leaves the ordinary click alone: the detector's callback and the card's
    // handler both run.
    EXPECT_EQ(clicks, (std::vector<std::string>{"click"}));
    EXPECT_FALSE(ring->IsShown());
}

TEST_F(PressWidgetsTest, HoldingTheThresholdCompletesWhileHeldAndSuppressesTheClick) {
    events.PointerDown(0, {500, 1000});
    Hold(6);
    // 6 frames of 0.05 s are 0.3 s, half of the 0.6 s threshold, so the ring is half full.
    EXPECT_NEAR(ring->GetGameObject().GetComponent<platform::ui::Image>()->FillAmount(), 0.5f, 1e-4f);
    // The ring sits on the card's top-right corner (600, 1100), 100 and 100 from the centre.
    const Vector2 at = platform::ui::RectTransform::Of(ring->GetGameObject()).AnchoredPosition();
    EXPECT_NEAR(at.x, 100, 1e-3f);
    EXPECT_NEAR(at.y, 100, 1e-3f);
    Hold(6);  // 0.6 s
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(ring->IsShown());
    // Holding on for another 0.5 s must not complete a second time; the list checked below has a
    // single "complete".
    Hold(10);
    events.PointerUp(0, {500, 1000});
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "release"}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PressWidgetsTest, ADragCancelsTheHoldAndASecondFingerIsIgnored) {
    events.PointerDown(0, {500, 1000});
    Hold(2);
    // This point is on the card too, 20 to the right of the first finger, so the press is ignored
    // for its pointer id and not for its place.
    events.PointerDown(1, {520, 1000});
    EXPECT_NEAR(detector->Elapsed(), 0.1f, 1e-5f) << "the second finger restarts nothing";
    events.PointerUp(1, {520, 1000});
    EXPECT_TRUE(detector->IsPressing());
    EXPECT_TRUE(calls.empty());
    // 200 up from the press point, which the list's drag handler turns into a drag.
    events.PointerMove(0, {500, 1200});
    Frame(0.05f);
    EXPECT_FALSE(detector->IsPressing());
    // One more second would pass the threshold if the hold were still counting. After a drag not
    // even the release callback runs.
    Hold(20);
    events.PointerUp(0, {500, 1200});
    EXPECT_TRUE(calls.empty());
}

TEST_F(PressWidgetsTest, ThresholdFloorAndAMissingRingTarget) {
    // A threshold of 0 is raised to the minimum. The short and release callbacks are null here,
    // and the press and release below must cope with that.
    detector->Setup(0, nullptr, nullptr, [this] { calls.push_back("complete"); }, nullptr);
    EXPECT_FLOAT_EQ(detector->Threshold(), LongPressDetector::MinThreshold);
    events.PointerDown(0, {500, 1000});
    EXPECT_FALSE(ring->IsShown()) << "no target, no ring";
    // A single 10 ms frame is enough to complete at the minimum threshold.
    Frame(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
    events.PointerUp(0, {500, 1000});
    log::LogCapture capture;
    ring->ShowAt(nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "LongPressIndicator.ShowAt: target is null"), 1);
    EXPECT_FALSE(ring->IsShown());
}

TEST_F(PressWidgetsTest, DisablingDuringAPressHidesTheRingAndForgetsThePress) {
    events.PointerDown(0, {500, 1000});
    Hold(2);
    // No frame runs between this and the checks, so disabling itself has to clear the press and
    // hide the ring.
    detector->SetEnabled(false);
    EXPECT_FALSE(ring->IsShown());
    EXPECT_FALSE(detector->IsPressing());
}

TEST_F(PressWidgetsTest, LineSliderAnchorsFollowTheClampedValue) {
    // The value is clamped to 0..1 and sets the anchors along the direction; the inset of 4 goes
    // on the other axis. RightToLeft at 0.25 fills from 1 - 0.25 = 0.75 to 1 in x, while
    // TopToBottom at -1 counts as 0 and leaves an empty strip at y = 1.
    struct Case {
        LineSlider::Direction direction;
        float value;
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    using D = LineSlider::Direction;
    const Case cases[] = {
        {D::LeftToRight, 1.5f, {0, 0}, {1, 1}, {0, 4}, {0, -4}},
        {D::RightToLeft, 0.25f, {0.75f, 0}, {1, 1}, {0, 4}, {0, -4}},
        {D::BottomToTop, 0.5f, {0, 0}, {1, 0.5f}, {4, 0}, {-4, 0}},
        {D::TopToBottom, -1, {0, 1}, {1, 1}, {4, 0}, {-4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // A fresh bar for each case, so no anchors or offsets carry over from the one before.
        platform::engine::GameObject& bar = Ui("Bar", canvasObject, {400, 40});
        platform::ui::RectTransform& fill = platform::ui::RectTransform::Of(Ui("Fill", &bar, {0, 0}));
        auto& slider = bar.AddComponent<LineSlider>();
        slider.SetParts(&fill, c.direction, 4);
        slider.SetValue(c.value);
        EXPECT_EQ(fill.AnchorMin(), c.anchorMin);
        EXPECT_EQ(fill.AnchorMax(), c.anchorMax);
        EXPECT_EQ(fill.OffsetMin(), c.offsetMin);
        EXPECT_EQ(fill.OffsetMax(), c.offsetMax);
    }
}

TEST_F(PressWidgetsTest, LineSliderAnimatesToTheTargetAndSettingStopsTheAnimation) {
    platform::anim::TweenManager tweens;
    platform::engine::GameObject& bar = Ui("Bar", canvasObject, {400, 40});
    platform::ui::RectTransform& fill = platform::ui::RectTransform::Of(Ui("Fill", &bar, {0, 0}));
    auto& slider = bar.AddComponent<LineSlider>();
    slider.SetTweens(&tweens);
    slider.SetParts(&fill, LineSlider::Direction::LeftToRight, 0);
    slider.SetValue(0);
    // The target is clamped as well: 2 ends at 1, as checked below.
    slider.SetValueAnimated(2);
    // 9 steps are 0.15 s, part of the way; the 12 that follow bring it to 0.35 s, by which time
    // the animation has ended.
    for (int i = 0; i < 9; ++i) tweens.Update(1.0f / 60, 1.0f / 60);
    EXPECT_GT(slider.Value(), 0.5f) << "out-cubic runs ahead of linear";
    EXPECT_LT(slider.Value(), 1.0f);
    for (int i = 0; i < 12; ++i) tweens.Update(1.0f / 60, 1.0f / 60);
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 1.0f);

    slider.SetValueAnimated(0);
    tweens.Update(1.0f / 60, 1.0f / 60);
    slider.SetValue(0.3f);
    // Half a second is longer than the first animation needed, so a tween still alive would have
    // pulled the value to 0 by now.
    for (int i = 0; i < 30; ++i) tweens.Update(1.0f / 60, 1.0f / 60);
    EXPECT_FLOAT_EQ(slider.Value(), 0.3f) << "the stopped animation changes nothing more";
}

}  // namespace
}  // namespace cb::ui::test
