// The iris cover of room changes and the wave dissolve: their shapes (screenshot goldens in
// tests/ui/framework/golden; CB_UPDATE_GOLDENS=1 rewrites them), their timings on a stepped
// tween manager (unscaled time, as a paused game still changes rooms), the events that end
// them, restarts, and a cover destroyed while it plays.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "managers/assets/PackagedContent.h"
#include "managers/scene/ISceneTransition.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/anim/UiMaterial.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UISceneIris.h"
#include "ui/framework/WaveDissolveReveal.h"

namespace cb::ui::test {
namespace {

// Width over height is 0.5, the aspect the iris tests pass to OpenedProgress.
constexpr int CoverShotW = 270, CoverShotH = 540;
const char* const CoverGoldenFolder = "tests/ui/framework/golden";

// The packaged content is opened on the first call and shared by later ones. Prefab contexts take
// this function as their document reader.
std::optional<std::string> ReadCoverContent(const std::string& address) {
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

TEST(UISceneIrisTest, TheOpeningFollowsTheScreensShape) {
    struct Case {
        Vector2 rect, screen;
        float aspect;
    } cases[] = {
        {{1080, 1920}, {0, 0}, 0.5625f},    // a portrait phone
        {{1080, 2160}, {270, 540}, 0.5f},   // the rectangle wins over the screen
        {{1080, 0}, {1920, 1080}, 1920.0f / 1080.0f},  // no rectangle yet: the screen
        {{0, 0}, {1920, 0.5f}, 1.7777f},    // nor a screen
    };
    // The rectangle is used when it has a usable size, then the screen, then a fixed 1.7777. In
    // the last case the rectangle is empty and the screen only half a unit high, so neither is
    // used.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UISceneIris::AspectOf(c.rect, c.screen), c.aspect) << c.rect.x << "x" << c.rect.y;
    // 1080 x 1920 with the default rim: 0.1 + sqrt(0.5625^2 + 1) / 2 + 0.02.
    EXPECT_NEAR(UISceneIris::OpenedProgress(0.5625f, 0.1f), 0.6937f, 1e-4f);
    // The closed end lies below zero by the rim plus 0.02: -(0.1 + 0.02) = -0.12, and with no rim
    // just -0.02.
    EXPECT_FLOAT_EQ(UISceneIris::ClosedProgress(0.1f), -0.12f);
    EXPECT_FLOAT_EQ(UISceneIris::ClosedProgress(0.0f), -0.02f);
}

class SceneCoversTest : public ::testing::Test {
protected:
    // Resetting the shared tween binding before and after each test keeps one test's manager from
    // reaching another. The test without a tween manager relies on it.
    void SetUp() override {
        ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
        platform::anim::Tweens::Reset();
    }
    void TearDown() override { platform::anim::Tweens::Reset(); }

    // The shipped iris over a screen with a few coloured boxes, laid out for the picture.
    UISceneIris& BuildIris() {
        // The boxes come first, so that the iris has something to hide.
        Screen();
        build_ = platform::assets::BuildPrefab(world_, "Title/UISceneIris", platform::assets::PrefabContext{ReadCoverContent, nullptr});
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(build_.errors.empty()) << build_.errors.front().Text();
        // The canvas gets the size of the picture, which makes the aspect 270 / 540 = 0.5.
        build_.root->GetComponent<platform::ui::Canvas>()->SetScreenSize({CoverShotW, CoverShotH});
        auto* iris = build_.root->GetComponent<UISceneIris>();
        EXPECT_NE(iris, nullptr);
        // Binds the fixture's own manager, so the cover moves only when a test calls Advance.
        iris->SetTweens(&tweens_);
        return *iris;
    }
    testfixtures::WidgetScreen& Screen() {
        // Built on the first call and returned as it is afterwards, so helpers and tests can call
        // this in any order without adding the boxes twice.
        if (!screen_) {
            screen_.emplace(world_, CoverShotW, CoverShotH);
            screen_->Box("Red", nullptr, {-70, 170}, {100, 120}, platform::ui::Color{0.85f, 0.25f, 0.2f, 1});
            screen_->Box("Green", nullptr, {70, 0}, {110, 110}, platform::ui::Color{0.25f, 0.75f, 0.35f, 1});
            screen_->Box("Blue", nullptr, {-40, -180}, {160, 90}, platform::ui::Color{0.25f, 0.45f, 0.9f, 1});
        }
        return *screen_;
    }
    // Renders the world as it stands now and advances no time, so two calls with no change between
    // them can be compared pixel for pixel.
    platform::render::Pixels Shot() {
        platform::render::Fonts fonts;
        platform::render::RenderOptions o;
        o.width = CoverShotW;
        o.height = CoverShotH;
        o.contentDir = testsupport::SourcePath("content");
        o.placeholders = true;
        return platform::render::RenderToPixels(world_, fonts, o).pixels;
    }
    // The result is text that tests compare with an empty string, so a mismatch is printed with
    // the failure.
    std::string Check(const std::string& name) { return platform::render::test::CheckGolden(Shot(), name, 24, 0.002, CoverGoldenFolder); }
    // Unscaled seconds only: scaled time stands still, as in a paused game.
    void Advance(float seconds) { tweens_.Update(0.0f, seconds); }
    // Reads the value the shader gets, not a copy kept by the iris. The iris must have a material.
    float Progress(const UISceneIris& iris) const { return iris.Material()->GetFloat("_Progress"); }

    platform::engine::World world_;
    platform::anim::TweenManager tweens_;
    std::optional<testfixtures::WidgetScreen> screen_;
    platform::assets::PrefabBuild build_;
};

// The whole close and open cycle on a 1.3 s duration. Each half is stopped 0.01 s before its end,
// to show that the event is not early, and again 0.01 s after it.
TEST_F(SceneCoversTest, TheIrisStartsOpenAndClosesOverItsDurationBeforeReportingCovered) {
    UISceneIris& iris = BuildIris();
    ASSERT_NE(iris.Material(), nullptr);
    const float smooth = iris.Smooth();
    EXPECT_FLOAT_EQ(smooth, 0.1f);
    const float opened = UISceneIris::OpenedProgress(0.5f, smooth), closed = UISceneIris::ClosedProgress(smooth);
    EXPECT_FLOAT_EQ(Progress(iris), opened);
    EXPECT_EQ(iris.Material()->GetVector("_Center"), (Vector2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(iris.Material()->GetFloat("_Aspect"), 0.5f);
    // Wide open the screen shows as if there were no cover.
    const platform::render::Pixels open = Shot();
    // Switching the cover off gives the bare screen to compare with; an open iris must match it
    // exactly, with no trace of its rim.
    build_.root->SetActive(false);
    EXPECT_EQ(Shot().rgba, open.rgba);
    build_.root->SetActive(true);

    int covered = 0, revealed = 0;
    Subscription c = iris.OnCovered().Subscribe([&] { ++covered; });
    Subscription r = iris.OnRevealed().Subscribe([&] { ++revealed; });
    iris.Cover();
    EXPECT_EQ(build_.root->GetComponent<platform::ui::Canvas>()->SortingOrder(), UISceneIris::CoverSortingOrder);
    // Starting to close is not yet covering: the flag turns true only when the screen is fully
    // hidden.
    EXPECT_FALSE(iris.IsCovering());
    Advance(0.5f);
    EXPECT_EQ(Check("iris_cover_0.5s"), "");
    Advance(0.15f);  // half way: the in-out cubic is at its middle
    // With a rim of 0.1 and an aspect of 0.5 the ends are about 0.679 and -0.12, so the middle is
    // about 0.28.
    EXPECT_NEAR(Progress(iris), (opened + closed) / 2, 1e-4f);
    EXPECT_EQ(Check("iris_cover_0.65s"), "");
    // 0.5 + 0.15 + 0.64 = 1.29 s, just short of the 1.3 s duration.
    Advance(0.64f);
    EXPECT_EQ(covered, 0);
    EXPECT_FALSE(iris.IsCovering());
    EXPECT_TRUE(iris.HasActiveTween());
    // Now 1.31 s: the event has come once, the flag is set and the tween is gone.
    Advance(0.02f);
    EXPECT_EQ(covered, 1);
    EXPECT_TRUE(iris.IsCovering());
    EXPECT_FALSE(iris.HasActiveTween());
    EXPECT_FLOAT_EQ(Progress(iris), closed);
    // Closed, not a pixel of the screen shows, its corners and rim included.
    for (uint32_t px : Shot().rgba) ASSERT_EQ(px & 0xFFFFFF00u, 0u);

    iris.Reveal();
    EXPECT_FALSE(iris.IsCovering());  // at once, before the opening shows
    Advance(0.55f);
    EXPECT_EQ(Check("iris_reveal_0.55s"), "");
    // 0.55 + 0.74 = 1.29 s again, now for the opening, which takes as long as the closing.
    Advance(0.74f);
    EXPECT_EQ(revealed, 0);
    Advance(0.02f);
    EXPECT_EQ(revealed, 1);
    // Opening must not raise the covered event a second time.
    EXPECT_EQ(covered, 1);
    EXPECT_FLOAT_EQ(Progress(iris), opened);
    EXPECT_EQ(Shot().rgba, open.rgba);
}

// Each new request drops the running one and jumps to its own starting end. The dropped request
// never reports, so of the three made here only the last leaves an event.
TEST_F(SceneCoversTest, AnInterruptedIrisRestartsFromTheOtherEndAndReportsOnlyTheLastRequest) {
    UISceneIris& iris = BuildIris();
    const float opened = UISceneIris::OpenedProgress(0.5f, iris.Smooth()), closed = UISceneIris::ClosedProgress(iris.Smooth());
    std::vector<std::string> events;
    Subscription c = iris.OnCovered().Subscribe([&] { events.push_back("covered"); });
    Subscription r = iris.OnRevealed().Subscribe([&] { events.push_back("revealed"); });

    iris.Cover();
    Advance(0.4f);
    iris.Reveal();  // from fully closed, not from where the cover was
    EXPECT_FLOAT_EQ(Progress(iris), closed);
    Advance(0.6f);
    iris.Cover();  // from fully open
    EXPECT_FLOAT_EQ(Progress(iris), opened);
    // The last cover needs its full 1.3 s from here, as it began fully open and took over no
    // progress from the interrupted ones.
    Advance(1.31f);
    EXPECT_EQ(events, (std::vector<std::string>{"covered"}));
    EXPECT_TRUE(iris.IsCovering());
}

// Nobody may be left waiting for an event that cannot come: with nothing to animate, or nothing to
// animate with, Cover and Reveal finish inside the call. No time is advanced in this test.
TEST_F(SceneCoversTest, AnIrisWithoutAMaterialOrATweenManagerReportsAtOnce) {
    platform::engine::GameObject& go = world_.CreateGameObject("Bare");
    log::LogCapture quiet;  // it logs the image it lacks
    auto& iris = go.AddComponent<UISceneIris>();
    EXPECT_EQ(iris.Material(), nullptr);
    // Even without a material the rim width has a usable value, the default 0.1.
    EXPECT_FLOAT_EQ(iris.Smooth(), 0.1f);
    std::vector<std::string> events;
    Subscription c = iris.OnCovered().Subscribe([&] { events.push_back("covered"); });
    Subscription r = iris.OnRevealed().Subscribe([&] { events.push_back("revealed"); });
    iris.Cover();
    EXPECT_TRUE(iris.IsCovering());
    iris.Reveal();
    EXPECT_FALSE(iris.IsCovering());
    EXPECT_EQ(events, (std::vector<std::string>{"covered", "revealed"}));

    // A material but no tween manager bound: it jumps to its ends.
    platform::assets::PrefabBuild build =
        platform::assets::BuildPrefab(world_, "Title/UISceneIris", platform::assets::PrefabContext{ReadCoverContent, nullptr});
    auto* shipped = build.root->GetComponent<UISceneIris>();
    ASSERT_NE(shipped, nullptr);
    int covered = 0;
    Subscription s = shipped->OnCovered().Subscribe([&] { ++covered; });
    // SetTweens is not called on this one and SetUp has reset the shared binding, so the iris
    // finds no manager and goes straight to its closed end.
    shipped->Cover();
    EXPECT_EQ(covered, 1);
    EXPECT_FLOAT_EQ(shipped->Material()->GetFloat("_Progress"), UISceneIris::ClosedProgress(shipped->Smooth()));
}

TEST_F(SceneCoversTest, AnIrisDestroyedWhileClosingStopsWithoutReporting) {
    UISceneIris& iris = BuildIris();
    int covered = 0, revealed = 0;
    Subscription c = iris.OnCovered().Subscribe([&] { ++covered; });
    Subscription r = iris.OnRevealed().Subscribe([&] { ++revealed; });
    iris.Cover();
    // 0.6 s of 1.3 s, so the tween is still running when the object goes.
    Advance(0.6f);
    ASSERT_TRUE(iris.HasActiveTween());
    world_.Destroy(*build_.root);
    // The frame is ended before the checks, so that the destruction has been carried out by then.
    world_.EndFrame();
    EXPECT_EQ(tweens_.RunningCount(), 0);
    Advance(2.0f);  // nothing left to write into the freed material
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(revealed, 0);
}

// ---- the wave dissolve ----

class WaveDissolveTest : public SceneCoversTest {
protected:
    // A full-screen panel over the boxes, dissolving to show them.
    WaveDissolveReveal& Panel(bool startCleared, bool withMaterial = false) {
        // The boxes have to exist before the panel, which is created after them and covers them.
        Screen();
        platform::engine::GameObject& go = Screen().Box("Panel", nullptr, {0, 0}, {CoverShotW, CoverShotH});
        go.SetActive(false);  // wakes once its settings are in, as a document's would
        go.AddComponent<platform::ui::Image>().SetColor({0.4f, 0.22f, 0.5f, 1});
        // Starts with a different effect, so a test can see the dissolve take over this material
        // and switch its effect.
        if (withMaterial) go.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::Glow).SetEffectColor({1, 0.8f, 0.3f, 1});
        auto& wave = go.AddComponent<WaveDissolveReveal>();
        // Set while the object is inactive, because the starting state is applied when the
        // component wakes.
        wave.SetStartCleared(startCleared);
        wave.SetTweens(&tweens_);
        go.SetActive(true);
        // Holds the latest panel only; a second call replaces it, so a test that needs the earlier
        // one must keep its own pointer.
        panel_ = &go;
        return wave;
    }
    platform::engine::GameObject* panel_ = nullptr;
};

// Runs reveal, cover, an interrupted cover and a last cover on one panel. Progress 0 is the whole
// panel and 1 the cleared one, and both ends are compared with pictures taken beforehand.
TEST_F(WaveDissolveTest, ARevealDissolvesThePanelAlongARisingWaveAndACoverBringsItBack) {
    WaveDissolveReveal& wave = Panel(false);
    ASSERT_NE(wave.Material(), nullptr);
    EXPECT_EQ(wave.Material()->Effect(), platform::anim::MaterialEffect::WaveDissolve);
    EXPECT_FLOAT_EQ(wave.Material()->GetFloat("_Progress"), 0.0f);
    const platform::render::Pixels whole = Shot();
    panel_->SetActive(false);
    const platform::render::Pixels bare = Shot();
    panel_->SetActive(true);
    // If the panel made no visible difference, the picture comparisons below would prove nothing,
    // so the test stops here.
    ASSERT_NE(whole.rgba, bare.rgba);

    platform::anim::Tween reveal = wave.Reveal();
    EXPECT_TRUE(reveal.IsActive());
    EXPECT_FLOAT_EQ(reveal.Duration(), WaveDissolveReveal::DefaultDuration);
    tweens_.Update(0.25f, 0.25f);
    EXPECT_EQ(Check("wave_reveal_0.25s"), "");
    tweens_.Update(0.15f, 0.15f);  // half way: the in-out sine is at its middle
    EXPECT_NEAR(wave.Material()->GetFloat("_Progress"), 0.5f, 1e-4f);
    EXPECT_EQ(Check("wave_reveal_0.4s"), "");
    // 0.25 + 0.15 + 0.39 = 0.79 s, just before the end; the next step makes 0.81 s and completes
    // it.
    tweens_.Update(0.39f, 0.39f);
    EXPECT_TRUE(reveal.IsActive());
    tweens_.Update(0.02f, 0.02f);
    EXPECT_TRUE(reveal.IsComplete());
    EXPECT_EQ(Shot().rgba, bare.rgba);

    platform::anim::Tween cover = wave.Cover();
    tweens_.Update(0.3f, 0.3f);
    platform::anim::Tween again = wave.Reveal();  // the cover stops where it is
    EXPECT_FALSE(cover.IsActive());
    // Neither active nor complete: the cover was stopped, not finished early.
    EXPECT_FALSE(cover.IsComplete());
    // Unlike the iris, a new request goes on from the present progress. It is strictly between the
    // ends, as the cover had only 0.3 s to run.
    const float from = wave.Material()->GetFloat("_Progress");
    EXPECT_GT(from, 0.0f);
    EXPECT_LT(from, 1.0f);
    // Running only the rest of the way does not lengthen it: 0.81 s is still enough to finish.
    tweens_.Update(0.81f, 0.81f);
    EXPECT_TRUE(again.IsComplete());
    wave.Cover();
    tweens_.Update(0.81f, 0.81f);
    EXPECT_EQ(Shot().rgba, whole.rgba);
}

TEST_F(WaveDissolveTest, AStartClearedPanelStartsFullyRevealed) {
    WaveDissolveReveal& wave = Panel(true);
    EXPECT_TRUE(wave.StartCleared());
    EXPECT_FLOAT_EQ(wave.Material()->GetFloat("_Progress"), 1.0f);
    const platform::render::Pixels cleared = Shot();
    // A cleared panel must look the same as no panel at all.
    panel_->SetActive(false);
    EXPECT_EQ(Shot().rgba, cleared.rgba);
}

// The component owns a UiMaterial only if it had to add it. One already on the object is borrowed,
// switched to the dissolve effect and left in place when the component is destroyed.
TEST_F(WaveDissolveTest, ItTakesTheGraphicsOwnMaterialAndRemovesOnlyOneItAdded) {
    WaveDissolveReveal& authored = Panel(false, true);
    platform::anim::UiMaterial* material = panel_->GetComponent<platform::anim::UiMaterial>();
    EXPECT_EQ(authored.Material(), material);
    EXPECT_EQ(material->Effect(), platform::anim::MaterialEffect::WaveDissolve);
    // Only the component is destroyed; the panel object lives on, so its material can still be
    // looked up.
    world_.Destroy(authored);
    world_.EndFrame();
    EXPECT_EQ(panel_->GetComponent<platform::anim::UiMaterial>(), material);

    WaveDissolveReveal& added = Panel(false);
    platform::engine::GameObject* go = panel_;
    ASSERT_NE(go->GetComponent<platform::anim::UiMaterial>(), nullptr);
    platform::anim::Tween reveal = added.Reveal();
    tweens_.Update(0.3f, 0.3f);
    world_.Destroy(added);  // destroyed mid-way: its tween ends with it, silently
    world_.EndFrame();
    EXPECT_FALSE(reveal.IsActive());
    EXPECT_FALSE(reveal.IsComplete());
    // This panel came without a material, so the one found above was added by the component and
    // has to go with it.
    EXPECT_EQ(go->GetComponent<platform::anim::UiMaterial>(), nullptr);
    tweens_.Update(1.0f, 1.0f);
    EXPECT_EQ(tweens_.RunningCount(), 0);
}

// Clip events reach the component by function name through the animator on the same object. No
// clip is played here; the events are raised by hand.
TEST_F(WaveDissolveTest, AnAnimationsClipEventsStartTheRevealAndTheCover) {
    Screen();
    platform::engine::GameObject& go = Screen().Box("Panel", nullptr, {0, 0}, {CoverShotW, CoverShotH});
    go.SetActive(false);
    go.AddComponent<platform::ui::Image>();
    auto& animator = go.AddComponent<platform::anim::Animator>();
    auto& wave = go.AddComponent<WaveDissolveReveal>();
    wave.SetTweens(&tweens_);
    go.SetActive(true);
    platform::anim::AnimationClip clip;
    clip.name = "Show";
    // The function name is the only thing that differs between the calls.
    auto raise = [&](const char* function) { animator.ClipEvents.Raise(clip, platform::anim::ClipEvent{0.1f, function, ""}); };

    // A name that merely contains "Reveal" must not match, so no tween starts.
    raise("PlayRevealSfx");  // not its event
    EXPECT_EQ(tweens_.RunningCount(), 0);
    raise("Reveal");
    // 0.81 s is just past the duration, so each direction has reached its end when it is read.
    tweens_.Update(0.81f, 0.81f);
    EXPECT_FLOAT_EQ(wave.Material()->GetFloat("_Progress"), 1.0f);
    raise("Cover");
    tweens_.Update(0.81f, 0.81f);
    EXPECT_FLOAT_EQ(wave.Material()->GetFloat("_Progress"), 0.0f);
}

TEST_F(WaveDissolveTest, WithoutAGraphicItHasNothingToDissolve) {
    platform::engine::GameObject& go = world_.CreateGameObject("NoGraphic");
    auto& wave = go.AddComponent<WaveDissolveReveal>();
    wave.SetTweens(&tweens_);
    EXPECT_EQ(wave.Material(), nullptr);
    // Reveal still returns a tween that callers can query; it is simply not active.
    EXPECT_FALSE(wave.Reveal().IsActive());
    // The attempt must not leave a material behind on an object that has nothing to draw.
    EXPECT_EQ(go.GetComponent<platform::anim::UiMaterial>(), nullptr);
}

}  // namespace
}  // namespace cb::ui::test
