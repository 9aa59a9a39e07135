/*
 * Checks the blink and sweep effects by moving time by hand and reading back the colours and
 * offsets they leave on renderers, skeleton and filter. The blink tests bind the static game clock
 * to a fixed 0.01 s and tick the world directly, so a blink's length can be counted in steps. The
 * sweep tests build a frame loop with a virtual clock and an engine instead, and advance it in
 * seconds. In both, an effect is added after whatever it drives already sits on the object.
 */
#include <gtest/gtest.h>

#include "core/anim/HitEffects.h"
#include "core/clock/GameClock.h"
#include "platform/anim/GradientFilter.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core {
namespace {

struct BlinkStage : ::testing::Test {
    // Members are built in declaration order: the world, then the objects, then their renderers.
    // Moving part above creature would pass a parent that does not exist yet.
    platform::engine::World world;
    platform::engine::GameObject& creature = world.CreateGameObject("Creature");
    platform::engine::GameObject& part = world.CreateGameObject("Arm", &creature);
    platform::anim::SpriteRenderer& body = creature.AddComponent<platform::anim::SpriteRenderer>();
    platform::anim::SpriteRenderer& arm = part.AddComponent<platform::anim::SpriteRenderer>();

    void SetUp() override {
        // The binding is static, so without the reset in TearDown it would carry over into the
        // next test.
        GameClock::Bind(nullptr, [] { return 0.01f; });
        body.SetColor({0.5f, 0.5f, 0.5f, 1});
        part.SetActive(false);  // inactive renderers are collected too
    }
    void TearDown() override { GameClock::ResetStatics(); }
    // One fixed step of 0.01 s.
    void Step() {
        FrameTime t;
        t.DeltaTime = 0.01f;
        world.Tick(t, 1);
    }
};

TEST_F(BlinkStage, HitsDuringABlinkMakeOneBlinkEndingAfterTheLast) {
    // Added here rather than in the fixture because SetUp must have coloured body first: the base
    // colour read below is body's 0.5 grey.
    auto& blink = creature.AddComponent<SpriteBlink>();
    EXPECT_EQ(blink.BaseColor(), (platform::ui::Color{0.5f, 0.5f, 0.5f, 1}));
    blink.Blink();
    EXPECT_EQ(arm.GetColor(), SpriteBlink::BlinkColor);
    for (int i = 0; i < 3; ++i) Step();
    blink.Blink();  // 0.03 s later
    int steps = 0;
    // The cap of 100 turns a blink that never ends into a failed step count instead of a hang.
    while (blink.IsBlinking() && steps < 100) {
        Step();
        ++steps;
        if (blink.IsBlinking()) {
            EXPECT_EQ(body.GetColor(), SpriteBlink::BlinkColor);
        }
    }
    // The second Blink starts the count again: six steps give about 0.06 s and the seventh passes
    // it. Counted from the first Blink, 0.03 s earlier, it would have ended after four.
    EXPECT_EQ(steps, 7);  // ends once more than 0.06 s have been counted
    EXPECT_EQ(body.GetColor(), (platform::ui::Color{0.5f, 0.5f, 0.5f, 1}));
    // With no base colour set, each renderer gets back the colour it had itself, so arm does not
    // take over body's grey.
    EXPECT_EQ(arm.GetColor(), platform::ui::Color::White());
}

TEST_F(BlinkStage, BaseColourChangesWaitForTheBlinkAndReenablingDropsIt) {
    auto& blink = creature.AddComponent<SpriteBlink>();
    blink.Blink();
    // A base colour set during a blink is held back, then given to both renderers when the blink
    // ends, in place of their separate earlier colours.
    blink.SetBaseColor({1, 0, 0, 1});
    EXPECT_EQ(body.GetColor(), SpriteBlink::BlinkColor);
    for (int i = 0; i < 8; ++i) Step();
    EXPECT_EQ(body.GetColor(), (platform::ui::Color{1, 0, 0, 1}));
    EXPECT_EQ(arm.GetColor(), (platform::ui::Color{1, 0, 0, 1}));

    blink.Blink();
    // Going inactive and active again ends the blink without a single step, and the colour shown
    // is the base colour, not the blink colour.
    creature.SetActive(false);
    creature.SetActive(true);
    EXPECT_FALSE(blink.IsBlinking());
    EXPECT_EQ(body.GetColor(), (platform::ui::Color{1, 0, 0, 1}));

    // With no renderer to read a colour from, the base colour falls back to white.
    auto& empty = world.CreateGameObject("Empty").AddComponent<SpriteBlink>();
    EXPECT_EQ(empty.BaseColor(), platform::ui::Color::White());
}

TEST_F(BlinkStage, SkeletonBlinkSetsTheDarkTintForItsTime) {
    platform::engine::GameObject& hero = world.CreateGameObject("Hero");
    auto& skeleton = hero.AddComponent<platform::anim::SkeletonAnimation>();
    auto& blink = hero.AddComponent<SkeletonMaterialBlink>();
    EXPECT_EQ(skeleton.MaterialColor("_Black"), (platform::ui::Color{0, 0, 0, 0}));
    blink.Blink();
    EXPECT_EQ(skeleton.MaterialColor("_Black"), (platform::ui::Color{1, 1, 1, 0}));
    // Seven steps of 0.01 s, the same length as the sprite blink, after which the tint is back at
    // zero.
    for (int i = 0; i < 7; ++i) Step();
    EXPECT_FALSE(blink.IsBlinking());
    EXPECT_EQ(skeleton.MaterialColor("_Black"), (platform::ui::Color{0, 0, 0, 0}));
    blink.SetColor({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(skeleton.MaterialColor("_Color"), (platform::ui::Color{0.2f, 0.4f, 0.6f, 1}));
}

struct GlintStage : ::testing::Test {
    platform::loop::FrameLoop frames;
    // The clock and the engine take references to frames and world, so those must be declared
    // before them and outlive them.
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::engine::GameObject& card = world.CreateGameObject("Card");
    platform::anim::UiMaterial& material = card.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::GradientSweep);
    platform::anim::GradientFilter& filter = card.AddComponent<platform::anim::GradientFilter>();
    GlintController& glint = card.AddComponent<GlintController>();
};

TEST_F(GlintStage, LoopingSweepRestartsAndStops) {
    EXPECT_FALSE(filter.Enabled());  // nothing shows before the first Play
    glint.Stop();                    // without a sweep: only disables
    EXPECT_FALSE(filter.Enabled());
    glint.SetLoop(true);
    glint.Play();
    EXPECT_TRUE(filter.Enabled());
    EXPECT_EQ(material.GetFloat("_Offset"), -1);
    clock.AdvanceSeconds(0.3);
    EXPECT_GT(filter.Offset(), -1);
    glint.Play();  // restarts at once; one loop goes on
    EXPECT_EQ(filter.Offset(), -1);
    // The second Play restarts the sweep at once, so 0.6 s later it is 0.1 s into the next pass
    // and still in the lower half of the range from -1 to 1.
    clock.AdvanceSeconds(0.6);
    EXPECT_LT(filter.Offset(), 0.0f);  // restarted again at 0.5 s by the one remaining loop
    glint.Stop();
    EXPECT_FALSE(filter.Enabled());
    EXPECT_FALSE(glint.IsRunning());
    clock.AdvanceSeconds(1);
}

TEST_F(GlintStage, PlayActivatesAnInactiveObjectAndAOneShotStaysShown) {
    card.SetActive(false);
    glint.Play();
    EXPECT_TRUE(card.ActiveSelf());
    // Two seconds are well past one sweep. Without looping the offset rests at its end value 1 and
    // the filter stays enabled until something stops it.
    clock.AdvanceSeconds(2);
    EXPECT_TRUE(filter.Enabled());
    EXPECT_EQ(filter.Offset(), 1);
}

}  // namespace
}  // namespace cb::core
