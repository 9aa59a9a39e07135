// The in-game scene ("Common/InGame" with its creature cards) and the battle HUD over it drawn by
// the one frame pass at 1080 x 2160 into a software surface, the field holding the hero, two
// buddies and three enemies. Items are frames; each frame is a world frame (the cards' motions,
// the HUD's tweens, the views' and the HUD's mirror of the field and the run) and the draw.
//   InGameFrame      one enemy's HP changes every frame (its label is rebuilt, it plays its hit
//                    motion and blinks, the others idle); CPU per frame (the thread's)
//                    under 4 ms; over_bare (against the same SDL calls, recorded from the pass
//                    once and replayed straight through SDL) under 1.3.
//   InGameIdleFrame  nothing changes; allocs_per_frame 0 once warm.
// Run: build/bench/ingame/scene/ingame_scene_bench

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/GeometryRecording.h"
#include "tests/fixtures/InGameHudScene.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"
#include "ingame/scene/InGameSceneView.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/PrefabComponents.h"

namespace {

using namespace cb;

// The in-game scene of the HUD's screenshots: the field (the hero, two buddies, three enemies)
// with their cards, and the battle HUD at a first turn (the buff bars with five buffs, the relic
// bar with two relics, the stat panel, a charged special stack, the log button).
struct Scene {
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
    }
    bool Ready(benchmark::State& state) {
        if (!error.empty()) state.SkipWithError(error.c_str());
        return error.empty();
    }
    // A frame at 60 per second: the cards' motions and the HUD's tweens advance, the views and the
    // HUD mirror the field and the run, then the draw. The parts are advanced here rather than by a
    // whole world tick, whose walk over the live components is the engine's and not what is timed.
    void Frame() {
        ++time.FrameCount;
        time.Time += 1.0 / 60.0;
        time.UnscaledTime = time.Time;
        time.DeltaTime = time.UnscaledDeltaTime = 1.0f / 60.0f;
        hud.world.SetTime(time);
        if (animators.empty())
            for (const ingame::CreatureCard* card : hud.view->ShownCards()) animators.push_back(&card->Stage->Animator());
        for (platform::anim::Animator* animator : animators) animator->Advance(time.DeltaTime);
        hud.view->Refresh();
        hud.hud->Relics()->Update();
        hud.hud->SpecialStacks()->Update();
        hud.hud->Toasts()->Update();
        hud.hud->LateUpdate();
        hud.hud->Relics()->Mirror(hud.relics);
        hud.surface.Draw(hud.world, options);
    }
    platform::render::SurfaceFrame& Surface() { return hud.surface; }
    FrameTime time;
    std::vector<platform::anim::Animator*> animators;
    platform::render::FrameOptions options{ingame::InGameSceneView::Background()};
};

void BM_InGameFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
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
    state.counters["ms_per_frame"] = state.iterations() ? ours * 1000 / static_cast<double>(state.iterations()) : 0;
}

void BM_InGameIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    bench::ReportFrameAllocations(state, [&] { scene.Frame(); }, 3);
}

}  // namespace

BENCHMARK(BM_InGameFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameIdleFrame)->Unit(benchmark::kMillisecond);
