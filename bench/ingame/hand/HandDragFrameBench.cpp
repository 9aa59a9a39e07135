// One frame of the battle hand on screen while a card is dragged with the aiming arrow: ten
// cards in the hand (the shipped card face), the hero's input open in a real battle on a
// virtual clock, the pointer swaying sideways above the use line so that the card and the
// arrow move every frame. Items are frames.
//   HandDragFrame       the hand's frame: its gestures, the aim, the arrow's curve and both
//                       meshes, the faces' motions (the pointer is moved through the event
//                       system before each frame, outside the count); CPU per frame under
//                       2 ms, allocs_per_frame 0.
//   HandDragLoopFrame   the frame loop's whole frame with the pointer's move (the engine's
//                       walk over the live components and its raycast, the battle idle), for
//                       scale; its allocations are the engine's.
//   HandDragFrameDrawn  the loop's frame and its draw at 1080 x 2160 into a software surface
//                       (the hand's canvas alone), for scale.
// Run: build/bench/ingame/hand/ingame_hand_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/UIArrowLine.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "tests/fixtures/HandBattle.h"

namespace {

using namespace cb;

struct Drag {
    Drag() : battle(CB_CONTENT_DIR, 5, {{"Slime", 5000}, {"Goblin", 5000}, {"Orc", 5000}},
                    {"Strike", "Jab", "Strike", "Jab", "Strike", "Jab", "Strike", "Jab", "Strike", "Jab"}) {
        // The whole deck of ten in the first hand: the turn's draw and more.
        battle.onOpen = [](battle::UICardHands& table) { table.Sort().SetPendingExtraDraw(6); };
        if (!battle.problem.empty()) error = battle.problem;
        battle.Start();
        if (!battle.WaitForInput()) error = "the hero's turn did not come";
        if (!error.empty()) return;
        // Every face has flown in from the pile (ten cards, 0.15 s apart).
        for (int i = 0; i < 60; ++i) battle.clock.StepFrame();
        if (battle.zone->Cards().size() != 10) error = "the hand holds " + std::to_string(battle.zone->Cards().size()) + " cards";
        // The last face: the others are partly under their right neighbours.
        ingame::HandCardControl* face = battle.zone->Cards().back();
        const Vector2 at = face->Position();
        battle.events.PointerDown(0, at);
        battle.clock.StepFrame();
        for (int i = 1; i <= 8; ++i) {
            battle.events.PointerMove(0, {at.x, at.y + 100.0f * static_cast<float>(i)});
            battle.clock.StepFrame();
        }
        if (face->Mode() != domain::HandCardMode::Use) error = "the card is not dragged";
        if (!battle.zone->Arrow()->GetGameObject().ActiveInHierarchy()) error = "no arrow";
        time = battle.world.Time();
    }
    bool Ready(benchmark::State& state) {
        if (!error.empty()) state.SkipWithError(error.c_str());
        return error.empty();
    }
    // The pointer sways 20 px to and fro above the line, 4 px a frame: the card and the arrow
    // move every frame while the aim stays on one enemy. (A frame where the aim steps to another
    // enemy also moves the card's preview marks, which the card domain allocates for.)
    void MovePointer() {
        x += step;
        if (x > 510 || x < 490) step = -step;
        battle.events.PointerMove(0, {x, 1300});
    }
    // The hand's own frame at 60 per second, as the world's update runs it, and the arrow's
    // meshes as the draw asks for them.
    void HandFrame() {
        time.FrameCount += 1;
        time.Time += 1.0 / 60.0;
        time.UnscaledTime = time.Time;
        time.DeltaTime = time.UnscaledDeltaTime = 1.0f / 60.0f;
        battle.world.SetTime(time);
        battle.zone->Update();
        (void)battle.zone->Arrow()->Mesh();
        (void)battle.zone->ArrowHead()->Mesh();
    }
    void LoopFrame() {
        MovePointer();
        battle.clock.StepFrame();
    }
    FrameTime time;
    ingame::test::HandBattle battle;
    std::string error;
    float x = 500, step = 4;
};

void BM_HandDragFrame(benchmark::State& state) {
    Drag drag;
    if (!drag.Ready(state)) return;
    for (int i = 0; i < 64; ++i) {
        drag.MovePointer();
        drag.HandFrame();
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drag.MovePointer();
        state.ResumeTiming();
        const int64_t before = bench::Allocations();
        drag.HandFrame();
        allocations += bench::Allocations() - before;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["cards"] = static_cast<double>(drag.battle.zone->Cards().size());
    state.counters["arrow_quads"] = static_cast<double>(drag.battle.zone->Arrow()->QuadCount());
    state.counters["dragged"] = drag.battle.zone->Cards().back()->Mode() == domain::HandCardMode::Use ? 1 : 0;
}

void BM_HandDragLoopFrame(benchmark::State& state) {
    Drag drag;
    if (!drag.Ready(state)) return;
    bench::ReportFrameAllocations(state, [&] { drag.LoopFrame(); }, 64);
}

void BM_HandDragFrameDrawn(benchmark::State& state) {
    Drag drag;
    if (!drag.Ready(state)) return;
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface{1080, 2160, fonts, CB_CONTENT_DIR};
    if (!surface.Ok()) {
        state.SkipWithError(surface.Error().c_str());
        return;
    }
    platform::render::FrameOptions options{};
    bench::ReportFrameAllocations(state, [&] {
        drag.LoopFrame();
        surface.Draw(drag.battle.world, options);
    }, 64);
}

}  // namespace

BENCHMARK(BM_HandDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandDragLoopFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandDragFrameDrawn)->Unit(benchmark::kMillisecond);
