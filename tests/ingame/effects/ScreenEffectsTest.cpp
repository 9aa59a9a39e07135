/*
 * Checks the screen-effect components of the battle against real engine objects, with time moved
 * only by explicit tween updates. The vignette tests drive a handler through tweens bound to the
 * fixture's own manager and read the intensity back from the volume's vignette. The driver tests
 * put a driver beside a UI material on a card and read the shader properties it writes. The last
 * test looks for the particles that a played effect leaves in a child's emitter.
 */
#include <gtest/gtest.h>

#include "ingame/effects/ScreenEffects.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/UiMaterial.h"
#include "platform/anim/Vignette.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

// Tweens holds a pointer to this fixture's manager between SetUp and TearDown, so Reset has to
// come before the manager is destroyed. The volume reference is initialised from world and must
// stay declared after it.
struct VignetteStage : ::testing::Test {
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    platform::anim::PostProcessVolume& volume = world.CreateGameObject("Volume").AddComponent<platform::anim::PostProcessVolume>();
    void SetUp() override { platform::anim::Tweens::Bind(&tweens); }
    void TearDown() override { platform::anim::Tweens::Reset(); }
};

TEST_F(VignetteStage, TheNewestCallWinsFromTheIntensityReached) {
    platform::anim::Vignette& v = volume.AddVignette();
    VignetteHandler handler;
    handler.Initialize(&volume);
    handler.SetIntensity(0.5f, 0.07f);
    // Half of the 0.07 s tween. The checks use bounds instead of 0.25, so they hold whatever the
    // easing curve.
    tweens.Update(0.035f, 0.035f);
    const float reached = v.Intensity();
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 0.5f);
    handler.SetIntensity(0, 0.4f);
    tweens.Update(0, 0);  // the new tween starts where the first one was stopped
    EXPECT_FLOAT_EQ(v.Intensity(), reached);
    tweens.Update(0.1f, 0.1f);
    EXPECT_LT(v.Intensity(), reached);
    // The second call replaces the first tween; with both alive they would write the same
    // intensity in turn.
    EXPECT_EQ(tweens.RunningCount(), 1);

    handler.Cleanup();
    EXPECT_EQ(v.Intensity(), 0);
    tweens.Update(1, 1);
    EXPECT_EQ(v.Intensity(), 0);
}

TEST_F(VignetteStage, WithoutAVignetteEveryCallDoesNothing) {
    VignetteHandler none;
    none.Initialize(nullptr);
    none.SetIntensity(0.5f, 0.1f);
    none.Cleanup();
    VignetteHandler empty;
    empty.Initialize(&volume);  // a volume whose profile has no vignette
    empty.SetIntensity(0.5f, 0.1f);
    EXPECT_EQ(empty.Vignette(), nullptr);
    EXPECT_EQ(tweens.RunningCount(), 0);
}

// The card measures 200 by 100, so its width divided by height gives the aspect of 2 that the
// dissolve test expects.
struct DriverStage : ::testing::Test {
    platform::engine::World world;
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    platform::engine::GameObject& card = world.CreateGameObject("Card");
    void SetUp() override {
        platform::ui::RectTransform::Of(canvas);
        canvas.AddComponent<platform::ui::Canvas>();
        card.SetParent(&canvas);
        platform::ui::RectTransform::Of(card).SetSizeDelta({200, 100});
        card.AddComponent<platform::ui::Image>();
    }
};

TEST_F(DriverStage, DissolveForwardsThresholdAndAspectOnlyWhenChanged) {
    auto& m = card.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::Dissolve);
    auto& d = card.AddComponent<UIDissolveDriver>();
    // Already written when the driver is added, before the first explicit Apply.
    EXPECT_EQ(m.GetFloat("_Aspect"), 2);
    d.SetThreshold(0.5f);
    d.Apply();
    EXPECT_EQ(m.GetFloat("_Threshold"), 0.5f);
    // An equal version after a second Apply shows that unchanged values cause no write to the
    // material.
    const uint64_t version = m.Version();
    d.Apply();
    EXPECT_EQ(m.Version(), version);
    platform::ui::RectTransform::Of(card).SetSizeDelta({200, 0});
    d.Apply();
    EXPECT_EQ(m.GetFloat("_Aspect"), 2);  // a zero height is not written
    card.SetActive(false);
    EXPECT_EQ(m.GetFloat("_Threshold"), 0);
    EXPECT_NE(UIDissolveDriver::ThresholdId, UIDissolveDriver::AspectId);
}

TEST_F(DriverStage, WipeShowsTheGraphicFullyAfterReenabling) {
    auto& m = card.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::Wipe);
    auto& w = card.AddComponent<UIWipeDriver>();
    w.SetProgress(0.3f);
    w.SetDirection(90);
    w.Apply();
    EXPECT_EQ(m.GetFloat("_Progress"), 0.3f);
    EXPECT_EQ(m.GetFloat("_Direction"), 90);
    card.SetActive(false);
    card.SetActive(true);
    EXPECT_EQ(m.GetFloat("_Progress"), 1);
    EXPECT_EQ(w.Progress(), 1);
}

TEST_F(DriverStage, AGraphicWithoutTheMaterialOrPropertyIsLeftAlone) {
    auto& d = card.AddComponent<UIDissolveDriver>();
    d.SetThreshold(0.7f);
    d.Apply();  // no material at all
    // The material arrives after the driver and has no threshold property; Apply must neither
    // create one nor disturb the glow.
    auto& m = card.AddComponent<platform::anim::UiMaterial>(platform::anim::MaterialEffect::Glow);
    d.Apply();
    EXPECT_FALSE(m.HasFloat("_Threshold"));
    EXPECT_EQ(m.GetFloat("_GlowStrength"), 1);
}

TEST(UIParticleEffectTest, PlayStartsItsEmitter) {
    platform::engine::World world;
    platform::engine::GameObject& fx = world.CreateGameObject("CardFx");
    platform::anim::ParticleSettings s;
    s.bursts = {{0, 12}};
    auto& emitter = world.CreateGameObject("Burst", &fx).AddComponent<platform::anim::ParticleEmitter>(s, 9);
    auto& effect = fx.AddComponent<UIParticleEffect>();
    // The emitter sits on a child object, and its burst of 12 at time 0 is out without any world
    // step.
    effect.Play();
    EXPECT_EQ(emitter.Particles().size(), 12u);
}

}  // namespace
}  // namespace cb::ingame
