// The in-game scene ("Common/InGame" with its creature cards) and the battle HUD over it drawn by
// the one frame pass at 1080 x 2160 into a software surface, the field holding the hero, two
// buddies and three enemies. Items are frames; each frame is a world frame (the cards' motions,
// the HUD's tweens, the stage's effects, the views' and the HUD's mirror of the field and the
// run) and the draw.
//   InGameFrame      one enemy's HP changes every frame (its label is rebuilt, it plays its hit
//                    motion and blinks, the others idle) and twenty damage numbers are in flight
//                    over the enemies (one more each time one ends); CPU per frame (the
//                    thread's) under 4 ms; over_bare (against the same SDL calls, recorded from
//                    the pass once and replayed straight through SDL) under 1.3.
//   InGameIdleFrame  nothing changes; allocs_per_frame 0 once warm.
//   InGameFloatingFrame  only the twenty numbers in flight move (the pools warm); allocs_per_frame
//                    0 once warm.
// In each, one thrown projectile and one timeline effect (its flash on, its particles streaming)
// stay in flight on the stage's effect layer the whole run, and the camera's impulse and shake
// run out.
// Run: build/bench/ingame/scene/ingame_scene_bench

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/GeometryRecording.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureFloatingSpawner.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/scene/StageOverlay.h"
#include "ingame/stage/BattleCameraView.h"
#include "ingame/stage/CombatEffects.h"
#include "ingame/stage/StageEffects.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/assets/Prefab.h"
#include "platform/async/Task.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "tests/fixtures/InGameHudScene.h"
#include "ui/framework/PrefabComponents.h"

namespace {

using namespace cb;

// The damage numbers in flight in the frames that have them.
constexpr size_t Numbers = 20;

// A projectile thrown over the whole benchmark, and a timeline as long, with its flash shown
// and its particles streaming from the start.
constexpr const char* kBenchProjectile = R"({"kind": "Projectile",
  "projectile": {"path": "Grenade", "duration": 600, "arcHeight": 220, "start": {"anchor": "Top"},
                 "size": [40, 40], "color": [1, 0.78, 0.32, 1]}})";
constexpr const char* kBenchTimeline = R"({"kind": "Timeline", "playDuration": 600, "position": [0, 380],
  "flash": {"color": [1, 0.45, 0.15, 0.45], "size": [640, 200]},
  "particles": {"duration": 600, "rate": 90, "lifetimeMin": 0.3, "lifetimeMax": 0.6, "speedMin": 80, "speedMax": 240,
                "angleMin": 60, "angleMax": 120, "startSize": 22, "endSize": 6,
                "startColor": [1, 0.75, 0.2, 1], "endColor": [0.9, 0.2, 0.05, 0]},
  "timeline": {"duration": 600,
               "tracks": [{"kind": "Activation", "binding": "Flash", "items": [{"start": 0, "duration": 600}]},
                          {"kind": "Particle", "binding": "Particles", "items": [{"start": 0, "duration": 600}]}],
               "markers": [{"time": 300, "name": "Hit"}]}})";

// The in-game scene of the HUD's screenshots: the field (the hero, two buddies, three enemies)
// with their cards, and the battle HUD at a first turn (the buff bars with five buffs, the relic
// bar with two relics, the stat panel, a charged special stack, the log button), with the stage's
// effects over it.
struct Scene {
    // The effects' waits are timers of this loop, never stepped: the plays stay in flight.
    platform::loop::FrameLoop loop{60};
    testfixtures::InGameHudScene hud{CB_HUD_CONTENT_DIR};
    std::string error;

    Scene() {
        if (!hud.Ready()) {
            error = hud.Error();
            return;
        }
        const managers::PackagedContent motions(CB_CONTENT_DIR);
        const auto load = [&motions](const std::string& address) { return motions.ReadDocument(address); };
        if (const std::string failed = hud.view->LoadMotions(load); !failed.empty()) error = failed;
        hud.FirstTurn();
        stage = &hud.view->GetGameObject().AddComponent<ingame::BattleStageView>(*hud.view);
        FrameTime first;
        hud.world.Tick(first);  // wakes the stage
        StartEffects();
    }
    void StartEffects() {
        for (const auto& [key, text] : {std::pair{"BenchProjectile", kBenchProjectile}, std::pair{"BenchTimeline", kBenchTimeline}}) {
            Result<ingame::EffectDocument> doc = ingame::ParseEffectDocument(text, key);
            if (!doc.Ok()) {
                error = doc.Error;
                return;
            }
            stage->Effects().AddDocument(key, std::move(doc.Value));
            platform::async::Task<domain::EffectInstance> made = stage->Effects().InstantiateEffectAsync(key, {});
            domain::ICombatEffect* effect = made.Result().Effect;
            plays.push_back(effect->PlayAsync(&hud.field.hero, {&hud.field.enemies[1]}, 1, {}, {}));
        }
        stage->Camera().Shake(false);
        stage->Camera().Brain().GenerateImpulse({0.08f, 0.08f}, 0.3f);
    }
    bool Ready(benchmark::State& state) {
        if (!error.empty()) state.SkipWithError(error.c_str());
        return error.empty();
    }
    // A frame at 60 per second: the cards' motions, the HUD's tweens and the stage's effects
    // advance, the views and the HUD mirror the field and the run, then the draw. The parts are
    // advanced here rather than by a whole world tick, whose walk over the live components is the
    // engine's and not what is timed.
    void Frame() {
        ++time.FrameCount;
        time.Time += 1.0 / 60.0;
        time.UnscaledTime = time.Time;
        time.DeltaTime = time.UnscaledDeltaTime = 1.0f / 60.0f;
        hud.world.SetTime(time);
        if (animators.empty())
            for (const ingame::CreatureCard* card : hud.view->ShownCards()) animators.push_back(&card->Stage->Animator());
        for (platform::anim::Animator* animator : animators) animator->Advance(time.DeltaTime);
        stage->Advance(time.DeltaTime, time.UnscaledDeltaTime);
        hud.view->Refresh();
        hud.hud->Relics()->Update();
        hud.hud->SpecialStacks()->Update();
        hud.hud->Toasts()->Update();
        hud.hud->LateUpdate();
        hud.hud->Relics()->Mirror(hud.relics);
        hud.surface.Draw(hud.world, options);
    }
    platform::render::SurfaceFrame& Surface() { return hud.surface; }
    // Keeps that many numbers in flight over the enemies: a new one (of a kind and size by
    // turn, a critical one now and then) for each that ended.
    void KeepNumbers(size_t count) {
        const ingame::StageOverlay* overlay = hud.view->Overlay();
        if (!overlay) return;
        for (size_t flying = overlay->Floats().InFlight(); flying < count; ++flying) {
            domain::Enemy& target = hud.field.enemies[static_cast<size_t>(told % 3)];
            // Mostly below a thousand, as hits are; now and then a short-unit one ("1.26K").
            const int32_t value = told % 10 == 9 ? 1000 + (told * 37) % 9000 : 3 + (told * 37) % 400;
            const auto kind = static_cast<domain::DamageKind>(told % 5);
            if (told % 7 == 0) domain::CreatureFloatingSpawner::SpawnCriticalDamage(&target, value, kind);
            else domain::CreatureFloatingSpawner::SpawnDamage(&target, value, kind);
            ++told;
        }
    }
    size_t NumbersInFlight() const { return hud.view->Overlay() ? hud.view->Overlay()->Floats().InFlight() : 0; }
    // In flight while the effects are: the projectile and the timeline.
    bool EffectsInFlight() const {
        const auto* projectile = stage->Effects().FindLive<ingame::ProjectileEffect>();
        return projectile && projectile->FlyingCount() == 1 && stage->Effects().FindLive<ingame::TimelineEffect>();
    }
    int32_t told = 0;
    ingame::BattleStageView* stage = nullptr;
    std::vector<platform::async::Task<void>> plays;
    FrameTime time;
    std::vector<platform::anim::Animator*> animators;
    platform::render::FrameOptions options{ingame::InGameSceneView::Background()};
};

void BM_InGameFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    scene.KeepNumbers(Numbers);
    scene.Frame();  // warms the textures, the glyphs and the labels' layout
    bench::GeometryRecording recording;
    scene.Surface().Pass().SetRecorder(&recording);
    scene.Frame();
    scene.Surface().Pass().SetRecorder(nullptr);
    double ours = 0, bare = 0;
    int k = 0;
    // The frame's CPU time on this thread: a machine busy with other work stretches the wall
    // time of a frame, not the work the frame does.
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        scene.hud.field.enemies[static_cast<size_t>(k % 3)].SetCurrentHp(static_cast<float>(40 - (k / 3) % 2));
        ++k;
        scene.KeepNumbers(Numbers);
        const double t0 = threadSeconds();
        scene.Frame();
        const double t1 = threadSeconds();
        recording.Replay(scene.Surface().Renderer());
        const double t2 = threadSeconds();
        const double o = t1 - t0;
        ours += o;
        bare += t2 - t1;
        state.SetIterationTime(o);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["over_bare"] = bare > 0 ? ours / bare : 0;
    state.counters["cards"] = static_cast<double>(scene.hud.view->ShownCards().size());
    state.counters["numbers"] = static_cast<double>(scene.NumbersInFlight());
    state.counters["effects_in_flight"] = scene.EffectsInFlight() ? 2 : 0;
    state.counters["ms_per_frame"] = state.iterations() ? ours * 1000 / static_cast<double>(state.iterations()) : 0;
}

void BM_InGameFloatingFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    // Warm: the pool holds more texts than are ever in flight at once, every motion has played.
    if (ingame::StageOverlay* overlay = scene.hud.view->Overlay()) overlay->Floats().Warm(Numbers + 8);
    for (int i = 0; i < 240; ++i) {
        scene.KeepNumbers(Numbers);
        scene.Frame();
    }
    bench::ReportFrameAllocations(state, [&] {
        scene.KeepNumbers(Numbers);
        scene.Frame();
    }, 3);
    state.counters["numbers"] = static_cast<double>(scene.NumbersInFlight());
}

void BM_InGameIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    bench::ReportFrameAllocations(state, [&] { scene.Frame(); }, 3);
    state.counters["effects_in_flight"] = scene.EffectsInFlight() ? 2 : 0;
}

}  // namespace

BENCHMARK(BM_InGameFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameIdleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameFloatingFrame)->Unit(benchmark::kMillisecond);
