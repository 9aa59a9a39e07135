/*
 * Checks the visual effects by stepping them with fixed times: particle emitters, their quads on a
 * canvas, the camera brain with its virtual cameras and shakes, and the vignette. Emitters and the
 * brain are mostly stepped directly, so the expected counts and positions can be worked out by
 * hand, while the canvas test goes through a world tick. Destroyed objects are checked after
 * EndFrame, which completes the destruction.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "platform/anim/Camera.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/UiParticleGraphic.h"
#include "platform/anim/Vignette.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::anim {
namespace {

// One run emits 50 particles: 10 + 20 from the bursts and 40 x 0.5 = 20 from the rate. The ranges
// for lifetime and speed give the random stream something to vary.
ParticleSettings Sparks() {
    ParticleSettings s;
    s.duration = 0.5f;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.8f;
    s.speedMin = 1;
    s.speedMax = 4;
    s.gravity = {0, -9.8f};
    s.rate = 40;
    s.bursts = {{0, 10}, {0.3f, 20}};
    s.startSize = 0.2f;
    s.endSize = 0;
    s.startColor = {1, 1, 0, 1};
    s.endColor = {1, 0, 0, 0};
    return s;
}

// Folds position, size and alpha of the living particles into one number, frame by frame. It works
// on the bits of the floats, so a difference in the last bit or in the order of the particles
// changes the result.
uint64_t HashOf60Frames(ParticleEmitter& e) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    e.Play();
    for (int frame = 0; frame < 60; ++frame) {
        e.Simulate(1.0f / 60);
        for (const Particle& p : e.Particles()) {
            mix(p.position.x);
            mix(p.position.y);
            mix(p.size);
            mix(p.color.a);
        }
    }
    return h;
}

TEST(ParticleTest, OneSeedGivesTheSameParticles) {
    engine::World world;
    auto& a = world.CreateGameObject("A").AddComponent<ParticleEmitter>(Sparks(), 42);
    auto& b = world.CreateGameObject("B").AddComponent<ParticleEmitter>(Sparks(), 42);
    auto& c = world.CreateGameObject("C").AddComponent<ParticleEmitter>(Sparks(), 43);
    const uint64_t ha = HashOf60Frames(a);
    EXPECT_EQ(ha, HashOf60Frames(b));
    EXPECT_NE(ha, HashOf60Frames(c));
    // The emitter has already run for a second here. Play must drop what is left of that run and
    // start again from the seed, or the hashes would differ.
    EXPECT_EQ(ha, HashOf60Frames(a));  // replaying restarts the stream
}

TEST(ParticleTest, BurstsRateAndLifetimes) {
    engine::World world;
    ParticleSettings s = Sparks();
    // Lives of 10 s outlast the counting steps, so the numbers below show emission alone.
    s.lifetimeMin = s.lifetimeMax = 10;
    auto& e = world.CreateGameObject("E").AddComponent<ParticleEmitter>(s, 7);
    e.Play();
    // Play emits the burst at time 0 itself, before any Simulate.
    EXPECT_EQ(e.Particles().size(), 10u);  // the burst at 0
    e.Simulate(0.25f);
    EXPECT_EQ(e.Particles().size(), 20u);  // + 40/s x 0.25
    e.Simulate(0.1f);                      // crosses the burst at 0.3
    // At 0.35 s the rate has given 40 x 0.35 = 14, and the two bursts 30.
    EXPECT_EQ(e.Particles().size(), 44u);
    e.Simulate(5);  // the rate stops at the duration's end
    EXPECT_EQ(e.Particles().size(), 50u);
    // Playing ends with the emission, while the 50 particles are still there. IsAlive turns false
    // once they are gone too.
    EXPECT_FALSE(e.IsPlaying());
    e.Simulate(11);  // all lives ended
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleTest, StopActionsAndChildren) {
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Root");
    ParticleSettings s;
    s.bursts = {{0, 3}};
    s.duration = 0.1f;
    s.lifetimeMin = s.lifetimeMax = 0.2f;
    s.stopAction = StopAction::Destroy;
    auto& parent = root.AddComponent<ParticleEmitter>(s, 1);
    s.stopAction = StopAction::Disable;
    engine::GameObject& child = world.CreateGameObject("Child", &root);
    auto& kid = child.AddComponent<ParticleEmitter>(s, 2);
    parent.Play();
    EXPECT_EQ(kid.Particles().size(), 3u);
    // The first play reached the child, and this stop must reach it as well and remove its
    // particles at once.
    parent.Stop(true, true);
    EXPECT_TRUE(kid.Particles().empty());
    parent.Play();
    // One second is well past the 0.1 s of emission and 0.2 s of life, so the child's stop action
    // runs and switches its object off.
    kid.Simulate(1);
    EXPECT_FALSE(child.ActiveSelf());
    // Taken before the destruction, because the plain reference root must not be used after it.
    engine::Ref<engine::GameObject> ref(root);
    parent.Simulate(1);
    world.EndFrame();
    EXPECT_TRUE(ref.IsDestroyed());
}

TEST(ParticleTest, ParticlesOnACanvasBecomeQuads) {
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Canvas");
    ui::RectTransform::Of(root);
    root.AddComponent<ui::Canvas>();
    engine::GameObject& fx = world.CreateGameObject("Fx", &root);
    ui::RectTransform::Of(fx);
    ParticleSettings s;
    s.bursts = {{0, 5}};
    s.startSize = 10;
    s.endSize = 10;
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    auto& e = fx.AddComponent<ParticleEmitter>(s, 3);
    auto& g = fx.AddComponent<UiParticleGraphic>();
    e.Play();
    FrameTime t;
    t.DeltaTime = 0.1f;
    world.Tick(t);
    // Five particles with four corners each.
    EXPECT_EQ(g.Mesh().Vertices().size(), 20u);
    EXPECT_FALSE(g.RaycastTarget());
    // Six more ticks bring the time to 0.7 s, past the 0.5 s lives. The mesh must then be rebuilt
    // empty and not keep its last quads.
    for (int i = 0; i < 6; ++i) world.Tick(t);
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_TRUE(g.Mesh().Vertices().empty());
}

TEST(CameraTest, PrioritiesSwitchCamerasAndGroupsAreFramed) {
    engine::World world;
    engine::GameObject& eye = world.CreateGameObject("Camera");
    auto& cam = eye.AddComponent<OrthographicCamera>();
    cam.SetScreenSize({1000, 1000});
    auto& brain = eye.AddComponent<CameraBrain>();
    engine::GameObject& a = world.CreateGameObject("VcamA");
    a.GetTransform().SetPosition({1, 0, -10});
    auto& va = a.AddComponent<VirtualCamera>();
    va.SetOrthographicSize(4);
    engine::GameObject& b = world.CreateGameObject("VcamB");
    auto& vb = b.AddComponent<VirtualCamera>();
    vb.SetPriority(5);
    engine::GameObject& t1 = world.CreateGameObject("T1");
    engine::GameObject& t2 = world.CreateGameObject("T2");
    t1.GetTransform().SetPosition({2, 2, 0});
    t2.GetTransform().SetPosition({6, 4, 0});
    vb.TargetGroup() = {{engine::Ref<engine::GameObject>(t1), 1}, {engine::Ref<engine::GameObject>(t2), 3}};

    brain.Step(0.016f);
    // A priority of 5 loses to the one va has by default; 20 beats it below. The switch is
    // complete within one step, with no blend.
    EXPECT_EQ(brain.Live(), &va);
    EXPECT_EQ(eye.GetTransform().Position(), (Vector3{1, 0, -10}));
    EXPECT_EQ(cam.OrthographicSize(), 4);
    vb.SetPriority(20);
    brain.Step(0.016f);
    EXPECT_EQ(brain.Live(), &vb);
    // The weighted mean of the targets: x = (2 x 1 + 6 x 3) / 4 = 5 and y = (2 x 1 + 4 x 3) / 4 =
    // 3.5. The z stays that of the virtual camera.
    EXPECT_EQ(eye.GetTransform().Position(), (Vector3{5, 3.5f, 0}));
    world.Destroy(t2);
    world.EndFrame();
    brain.Step(0.016f);
    // The destroyed target drops out along with its weight, which leaves the position of T1.
    EXPECT_EQ(eye.GetTransform().Position(), (Vector3{2, 2, 0}));
    // An inactive camera doesn't compete, even with the higher priority.
    b.SetActive(false);
    brain.Step(0.016f);
    EXPECT_EQ(brain.Live(), &va);

    // World and screen points round-trip; y runs down on the screen.
    const Vector2 s = cam.WorldToScreenPoint({2, 1, 0});
    // Size 4 is half the visible height, so 1000 pixels show 8 units, 125 pixels each. The point
    // lies one unit right of and one above the camera at (1, 0).
    EXPECT_FLOAT_EQ(s.x, 500 + 125);
    EXPECT_FLOAT_EQ(s.y, 500 - 125);
    const Vector3 w = cam.ScreenToWorldPoint(s);
    EXPECT_FLOAT_EQ(w.x, 2);
    EXPECT_FLOAT_EQ(w.y, 1);
}

TEST(CameraTest, ShakesDecayToZeroAndLeaveTheCameraWhereItWas) {
    engine::World world;
    engine::GameObject& eye = world.CreateGameObject("Camera");
    eye.GetTransform().SetPosition({3, 4, -10});
    eye.AddComponent<OrthographicCamera>();
    auto& brain = eye.AddComponent<CameraBrain>();
    brain.GenerateImpulse({0.5f, 0.2f}, 0.3f, 20);
    brain.GenerateImpulse({0.1f, 0}, 0.1f, 30);
    float peak = 0;
    float late = 0;
    // 30 steps of 0.0125 s make 0.375 s, longer than both impulses.
    for (int i = 0; i < 30; ++i) {
        brain.Step(0.0125f);
        const float off = std::abs(brain.ShakeOffset().x);
        peak = std::max(peak, off);
        if (i >= 22) late = std::max(late, off);  // the last quarter of the longer impulse
    }
    EXPECT_GT(peak, 0.2f);
    // The 0.1 s impulse is over by then, so at most a quarter of the 0.5 push may remain, 0.125,
    // plus a little for rounding.
    EXPECT_LT(late, 0.5f * 0.25f + 1e-4f);
    EXPECT_EQ(brain.ImpulseCount(), 0);
    EXPECT_EQ(brain.ShakeOffset().x, 0);
    // No virtual camera exists here to set the position, so the shake must take back its own
    // offset.
    EXPECT_EQ(eye.GetTransform().Position(), (Vector3{3, 4, -10}));
}

TEST(VignetteTest, TweenedIntensityDarkensEdgesOnly) {
    TweenManager tweens;
    Vignette v;
    EXPECT_EQ(v.DarknessAt(0, 0), 0);
    DOVignette(v, 0.5f, 0.07f, &tweens);
    tweens.Update(0.07f, 0.07f);
    EXPECT_FLOAT_EQ(v.Intensity(), 0.5f);
    // Positions run from 0 to 1 across the screen: (0.5, 0.5) is the centre and (0, 0) a corner.
    EXPECT_EQ(v.DarknessAt(0.5f, 0.5f), 0);
    EXPECT_GT(v.DarknessAt(0, 0), 0.45f);
    DOVignette(v, 0, 0.4f, &tweens);
    // Only the fade-out is counted, because the first tween has already finished. Killing it also
    // keeps it from writing over the value set next.
    EXPECT_EQ(tweens.KillTarget(&v), 1);
    v.SetIntensity(3);
    // Intensity is clamped, so 3 becomes 1.
    EXPECT_EQ(v.Intensity(), 1);
}

}  // namespace
}  // namespace cb::platform::anim
