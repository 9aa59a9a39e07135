/*
 * Sends pointer events at fixed screen points to buttons, and colours and texts to the label and
 * image wrappers, then checks the handlers, sounds and colours that result. Button tests place
 * their button with MakeButton, press it through the event system and move time on, with Step for
 * the hold repeats and with the animator directly for the release clip. The shared step counter
 * serves as the clock, so times are checked as counts of 0.02 s steps. The click sound goes
 * through a global binding that each test sets and clears.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui::test {
namespace {

// Idle -> Down on "PointDown" -> Up on "PointUp" (a 0.1 s clip named "PointUp").
constexpr const char* kButtonController = R"({ "name": "Button",
  "parameters": [ {"name": "PointDown", "type": "Trigger"}, {"name": "PointUp", "type": "Trigger"},
                  {"name": "Pressed", "type": "Bool", "default": false} ],
  "clips": [ {"name": "Idle", "length": 1, "loop": true, "curves": []},
             {"name": "PointDown", "length": 0.1, "loop": false, "curves": []},
             {"name": "PointUp", "length": 0.1, "loop": false, "curves": []} ],
  "layers": [ { "name": "Base", "weight": 1, "default": "Idle",
                "states": [ {"name": "Idle", "clip": "Idle"}, {"name": "Down", "clip": "PointDown"}, {"name": "Up", "clip": "PointUp"} ],
                "anyState": [ {"to": "Down", "conditions": [{"parameter": "PointDown", "mode": "If"}]},
                              {"to": "Up", "conditions": [{"parameter": "PointUp", "mode": "If"}]} ] } ] })";

// The button tests press at (500, 1000), the centre of the 1000 x 2000 screen, which is where
// MakeButton puts its button.
class WidgetsTest : public ::testing::Test {
protected:
    platform::engine::World world;
    platform::ui::EventSystem events{world};
    SoundRecorder sound;
    platform::engine::GameObject* canvasObject = nullptr;
    std::vector<std::string> journal;
    // Grows by one with each Step, including the one inside MakeButton, so a test must take its
    // start value after making the button.
    int fixedSteps = 0;

    void SetUp() override {
        UiClickSound::Bind(&sound);
        canvasObject = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasObject);
        canvasObject->AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});
    }
    // The binding is global and points at this fixture's recorder, so it must be cleared before
    // the recorder is destroyed.
    void TearDown() override { UiClickSound::Reset(); }

    // A 200 x 200 button at the screen's centre (500, 1000).
    UIButton& MakeButton(bool animated) {
        platform::engine::GameObject& go = world.CreateGameObject("Button", canvasObject);
        platform::ui::RectTransform::Of(go).SetSizeDelta({200, 200});
        go.AddComponent<platform::ui::Image>();
        if (animated) go.AddComponent<platform::anim::Animator>().SetController(platform::anim::ParseController(kButtonController, "Button.json").Value);
        auto& button = go.AddComponent<UIButton>();
        Step();  // starts it
        return button;
    }
    // The step number is read when the handler runs, not when it is made. The text is captured by
    // value, so the handler may outlive the call.
    UIBase::Handler Note(std::string what) {
        return UIBase::MakeHandler([this, what](platform::ui::PointerEventData&) {
            journal.push_back(what + "@" + std::to_string(fixedSteps));
        });
    }
    // One frame with one fixed step of 0.02 s.
    void Step() {
        FrameTime t;
        t.FixedDeltaTime = 0.02f;
        world.Tick(t, 1);
        // Raised after the tick, so a handler that runs inside the tick still sees the number of
        // steps finished before it.
        ++fixedSteps;
    }
};

TEST_F(WidgetsTest, AHoldButtonRepeatsFromPointFourSecondsEveryPointOne) {
    struct Case {
        const char* name;
        int heldSteps;
        std::vector<int> callSteps;  // fixed steps after the press at which the handler ran
    };
    // 15 steps are 0.3 s, short of the 0.4 s delay, so only the press itself calls. 33 steps are
    // 0.66 s: calls come at 0, then at 0.4, 0.5 and 0.6 s, which are steps 20, 25 and 30, and the
    // next would be at step 35.
    const Case cases[] = {
        {"released at 0.3 s", 15, {0}},
        {"held 0.65 s", 33, {0, 20, 25, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIButton& button = MakeButton(false);
        std::vector<int> calls;
        const int start = fixedSteps;
        button.AddPressedEvent(UIBase::MakeHandler([&](platform::ui::PointerEventData&) { calls.push_back(fixedSteps - start); }));
        events.PointerDown(0, {500, 1000});
        for (int i = 0; i < c.heldSteps; ++i) Step();
        events.PointerUp(0, {500, 1000});
        // Another 0.4 s with the finger up, long enough for a repeat that was not stopped to show
        // as an extra call.
        for (int i = 0; i < 20; ++i) Step();
        ASSERT_EQ(calls.size(), c.callSteps.size());
        // One step of tolerance covers the counter being raised after the tick and the rounding of
        // summed float times.
        for (size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], c.callSteps[i], 1) << i;
        // The handler refers to this round's calls and start, and the next button takes the same
        // place on the screen, so this one has to go first.
        world.Destroy(button.GetGameObject());
        world.EndFrame();
    }
}

TEST_F(WidgetsTest, CancelPressEndsTheRepeatsWhileTheFingerStaysDown) {
    UIButton& button = MakeButton(false);
    int calls = 0;
    button.AddPressedEvent(UIBase::MakeHandler([&](platform::ui::PointerEventData&) { ++calls; }));
    events.PointerDown(0, {500, 1000});
    // 22 steps are 0.44 s: one call at the press and one at 0.4 s, with the next not due before
    // 0.5 s.
    for (int i = 0; i < 22; ++i) Step();
    ASSERT_EQ(calls, 2);
    button.CancelPress();
    // Another 0.6 s, in which several repeats would have come. No PointerUp is sent, so only
    // CancelPress can have ended them.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(button.IsPointDown());
}

TEST_F(WidgetsTest, TheClickAfterAnimationRunsWhenTheReleaseClipEndsAndOnlyForAReleaseInside) {
    UIButton& button = MakeButton(true);
    button.AddClickAniEvent(Note("trigger"));
    platform::anim::Animator& animator = *button.Animator();
    events.PointerDown(0, {500, 1000});
    events.PointerUp(0, {500, 1000});
    EXPECT_TRUE(button.IsPointUpInside());
    // The release clip lasts 0.1 s. The animator is moved by hand to 0.05 s, half way, and then to
    // 0.15 s, past the end, where the handler runs once.
    animator.Advance(0.05f);
    EXPECT_TRUE(journal.empty()) << "not at the release";
    animator.Advance(0.1f);
    ASSERT_EQ(journal.size(), 1u);

    journal.clear();
    events.PointerDown(0, {500, 1000});
    // The button covers x from 400 to 600, so a release at 800 is outside. The 0.2 s that follow
    // outlast the clip, so a late call would be seen.
    events.PointerUp(0, {800, 1000});  // outside
    EXPECT_FALSE(button.IsPointUpInside());
    animator.Advance(0.2f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WidgetsTest, ANonInteractableButtonGetsNoPointerEventsAndMakesNoSound) {
    UIButton& button = MakeButton(false);
    button.AddClickEvent(Note("click"));
    button.AddPointDownEvent(Note("down"));
    button.SetInteractable(false);
    // The same tap is repeated once the button is interactable, which shows that the silence here
    // comes from the flag and not from a missed hit.
    events.Tap(0, {500, 1000});
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(sound.effects.empty());
    button.SetInteractable(true);
    events.Tap(0, {500, 1000});
    // One tap gives two entries, the down and the click, but a single click sound.
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_click"}));
}

TEST_F(WidgetsTest, HexColoursForTextsAndImages) {
    platform::engine::GameObject& go = world.CreateGameObject("Text", canvasObject);
    platform::ui::RectTransform::Of(go);
    platform::ui::Label& label = go.AddComponent<platform::ui::Label>();
    auto& text = go.AddComponent<UITextPro>();
    platform::engine::GameObject& plainObject = world.CreateGameObject("PlainText", canvasObject);
    platform::ui::RectTransform::Of(plainObject);
    platform::ui::Label& plainLabel = plainObject.AddComponent<platform::ui::Label>();
    auto& plain = plainObject.AddComponent<UIText>();
    platform::engine::GameObject& imageObject = world.CreateGameObject("Image", canvasObject);
    platform::ui::RectTransform::Of(imageObject);
    platform::ui::Image& image = imageObject.AddComponent<platform::ui::Image>();
    auto& uiImage = imageObject.AddComponent<UIImage>();
    const platform::ui::Color start{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* hex;
        std::optional<platform::ui::Color> text;  // none: the label keeps its colour
        platform::ui::Color image;
        bool logged;
    };
    // Six digits get full alpha and eight carry their own, with or without the #. A text of the
    // wrong length, even an empty one, is refused without a log, while a wrong digit in a text of
    // the right length is logged. On refusal the labels keep their colour but the image turns
    // clear.
    const Case cases[] = {
        {"336699", platform::ui::Color::FromRgba(0x336699FF), platform::ui::Color::FromRgba(0x336699FF), false},
        {"#33669980", platform::ui::Color::FromRgba(0x33669980), platform::ui::Color::FromRgba(0x33669980), false},
        {"#3366", std::nullopt, platform::ui::Color::Clear(), false},
        {"", std::nullopt, platform::ui::Color::Clear(), false},
        {"#33GG99FF", std::nullopt, platform::ui::Color::Clear(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        log::LogCapture capture;
        // All three are reset to a grey that no case uses, so a kept colour cannot be mistaken for
        // one left over from the case before.
        label.SetColor(start);
        plainLabel.SetColor(start);
        image.SetColor(start);
        text.SetColor(c.hex);
        plain.SetColor(c.hex);
        uiImage.SetColor(c.hex);
        EXPECT_EQ(label.GetColor(), c.text.value_or(start));
        EXPECT_EQ(plain.color(), c.text.value_or(start));
        EXPECT_EQ(image.GetColor(), c.image);
        // Each of the three wrappers logs its own error, hence 3 for one bad text.
        EXPECT_EQ(capture.Count(log::Level::Error, "Invalid hex color: "), c.logged ? 3 : 0);
    }
    EXPECT_FALSE(label.RaycastTarget()) << "texts never block hits";
    EXPECT_FALSE(plainLabel.RaycastTarget()) << "texts never block hits";
}

TEST_F(WidgetsTest, ThePlainTextWrapperSetsTextAndFadesKeepingTheColour) {
    platform::engine::GameObject& go = world.CreateGameObject("Text", canvasObject);
    platform::ui::RectTransform::Of(go);
    platform::ui::Label& label = go.AddComponent<platform::ui::Label>();
    auto& text = go.AddComponent<UIText>();
    EXPECT_EQ(text.Text(), &label);
    text.SetText("남은 카드");
    EXPECT_EQ(text.text(), "남은 카드");
    EXPECT_EQ(label.Text(), "남은 카드");
    text.SetColor(platform::ui::Color{0.2f, 0.4f, 0.6f, 1});
    // Replaces the alpha alone: 1 becomes 0.25 while red, green and blue stay as set.
    text.Fade(0.25f);
    EXPECT_EQ(label.GetColor(), (platform::ui::Color{0.2f, 0.4f, 0.6f, 0.25f}));

    // The capture has to exist before the component is added, because the error is logged while it
    // is being attached.
    log::LogCapture capture;
    platform::engine::GameObject& bare = world.CreateGameObject("Bare", canvasObject);
    auto& none = bare.AddComponent<UIText>();
    EXPECT_EQ(capture.Count(log::Level::Error, "Text component not found!"), 1);
    // Without a label the setters do nothing, and the getters fall back to an empty text and the
    // clear colour.
    none.SetText("x");
    none.Fade(0.5f);
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.color(), platform::ui::Color::Clear());
}

}  // namespace
}  // namespace cb::ui::test
