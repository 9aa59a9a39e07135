// The berserk popup's two beats on the frame clock: fade in, wait for a tap (or 1.5 s), reveal,
// wait again, fade out and close; taps and close requests outside their steps are ignored.

#include <gtest/gtest.h>

#include <string>

#include "ingame/hud/UIEnemyBerserk.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"

namespace cb::ingame {
namespace {

using Step = UIEnemyBerserk::BerserkPopupStep;

class BerserkTest : public ::testing::Test {
protected:
    UIEnemyBerserk& Open(const char* description, bool glow = true) {
        popup = &world.CreateGameObject("UIEnemyBerserk").AddComponent<UIEnemyBerserk>();
        popup->Initialize();
        if (!glow) popup->RemoveGlow();
        popup->OnClose = [this] { ++closed; };
        if (description) popup->UISet(description);
        popup->OpenUISet(ui::CanvasOrderType::Top);
        return *popup;
    }
    // Frames of 10 ms until the popup has been open for the given seconds.
    void Until(float seconds) {
        while (elapsed + 0.005f < seconds) {
            FrameTime t;
            t.DeltaTime = t.UnscaledDeltaTime = 0.01f;
            world.Tick(t);
            elapsed += 0.01f;
        }
    }

    platform::engine::World world;
    UIEnemyBerserk* popup = nullptr;
    float elapsed = 0.0f;
    int closed = 0;
};

// No taps at all: the description appears 1.9 s after opening, fades in from 0.15 s to 0.45 s of
// the reveal, and the popup closes about 4.25 s after opening.
TEST_F(BerserkTest, WithoutTapsEachWaitAdvancesByItself) {
    UIEnemyBerserk& p = Open("The enemies rage!");
    struct Case {
        float at;
        Step step;
        float popupAlpha;  // < 0: not checked
        float descriptionAlpha;
    };
    for (const Case c : {Case{0.0f, Step::FadeIn, 0.0f, 0.0f}, Case{0.2f, Step::FadeIn, -1, 0.0f}, Case{0.45f, Step::AwaitFirstInput, 1.0f, 0.0f},
                         Case{1.85f, Step::AwaitFirstInput, 1.0f, 0.0f}, Case{2.0f, Step::Reveal, 1.0f, 0.0f},
                         Case{2.5f, Step::AwaitSecondInput, 1.0f, 1.0f}, Case{3.8f, Step::AwaitSecondInput, 1.0f, 1.0f},
                         Case{4.0f, Step::FadeOut, -1, 1.0f}}) {
        Until(c.at);
        EXPECT_EQ(p.Step(), c.step) << "at " << c.at;
        if (c.popupAlpha >= 0) {
            EXPECT_NEAR(p.PopupAlpha(), c.popupAlpha, 1e-3f) << "at " << c.at;
        }
        EXPECT_NEAR(p.GetDescriptionAlpha(), c.descriptionAlpha, 1e-3f) << "at " << c.at;
    }
    EXPECT_EQ(p.Description()->Text(), "The enemies rage!");
    Until(4.2f);
    EXPECT_EQ(closed, 0);
    Until(4.35f);
    EXPECT_EQ(p.Step(), Step::Closed);
    EXPECT_EQ(closed, 1);
}

// A tap during the fade-in does nothing; one right after reveals at once; a second in quick
// succession falls into the reveal and is ignored; the reveal's glow pulses and ends at 0.
TEST_F(BerserkTest, TapsCountOnlyInTheWaitingSteps) {
    UIEnemyBerserk& p = Open("Berserk");
    Until(0.2f);
    p.OnTouch();
    EXPECT_EQ(p.Step(), Step::FadeIn);
    Until(0.45f);
    ASSERT_EQ(p.Step(), Step::AwaitFirstInput);
    p.OnTouch();
    p.OnTouch();
    EXPECT_EQ(p.Step(), Step::Reveal);
    EXPECT_TRUE(p.IsGlowShown());
    Until(0.66f);
    EXPECT_GT(p.GlowAlpha(), 0.9f);
    Until(0.95f);
    EXPECT_EQ(p.Step(), Step::AwaitSecondInput);
    EXPECT_NEAR(p.GlowAlpha(), 0.0f, 1e-3f);
    // The second wait's own automatic advance was not started twice: one tap ends it.
    p.OnTouch();
    EXPECT_EQ(p.Step(), Step::FadeOut);
    Until(1.4f);
    EXPECT_EQ(closed, 1);
}

// A back navigation (a close request) before the end leaves the popup open, in every step.
TEST_F(BerserkTest, ACloseRequestBeforeTheEndIsIgnored) {
    UIEnemyBerserk& p = Open("Berserk");
    for (const float at : {0.1f, 1.0f, 2.0f, 3.0f, 4.0f}) {
        Until(at);
        p.ClosePopupUI();
        EXPECT_EQ(closed, 0) << "at " << at;
    }
    Until(4.4f);
    EXPECT_EQ(closed, 1);
}

// No description reveals an empty label; without a glow the reveal still lasts 0.45 s.
TEST_F(BerserkTest, NoDescriptionAndNoGlow) {
    UIEnemyBerserk& p = Open(nullptr, false);
    Until(0.45f);
    p.OnTouch();
    Until(0.85f);
    EXPECT_EQ(p.Step(), Step::Reveal);
    Until(0.95f);
    EXPECT_EQ(p.Step(), Step::AwaitSecondInput);
    EXPECT_EQ(p.Description()->Text(), "");
}

}  // namespace
}  // namespace cb::ingame
