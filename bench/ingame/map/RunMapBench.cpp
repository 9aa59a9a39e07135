// The run map over a chapter map of 60 rooms (15 rows of 4, each room linked to two above it, 110
// lines), the run standing in the fifth row, drawn by the one frame pass at 1080 x 2160 into a
// software surface. Items are frames; each frame is a world frame and the draw.
//   RunMapFrame       the map scrolls a little every frame (every room and line moves) and is
//                     drawn; bare_ms is the same SDL calls replayed straight through SDL (the
//                     software rasterizer's share, a hardware renderer's in the window), over_bare
//                     the frame over that replay.
//   RunMapWorldFrame  the same frames without the picture: the map's updates and the canvas's
//                     layout and draw list; CPU per frame under 2 ms.
//   RunMapIdleFrame   nothing changes; allocs_per_frame 0 once warm.
// Run: build/bench/ingame/map/ingame_map_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/GeometryRecording.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MysteryOddsState.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "ingame/map/PathFindGuide.h"
#include "ingame/map/PathFindLine.h"
#include "ingame/map/PathFindPoint.h"
#include "ingame/map/UIProceduralMap.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/World.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"

namespace {

using namespace cb;

constexpr int32_t kRows = 15;
constexpr int32_t kColumns = 4;

std::unique_ptr<domain::ProceduralMapSession> SixtyRooms() {
    auto map = std::make_unique<domain::DungeonMap>(1, 2);
    const domain::MapRoomType types[] = {domain::MapRoomType::Monster, domain::MapRoomType::Elite, domain::MapRoomType::Rest,
                                         domain::MapRoomType::Mystery, domain::MapRoomType::Shop,  domain::MapRoomType::Treasure};
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            auto node = std::make_unique<domain::MapNode>(r * kColumns + c, c, r);
            node->SetRoomType(r == kRows - 1 ? domain::MapRoomType::Boss : types[(r * 7 + c * 3) % 6]);
            if (r + 1 < kRows) {
                node->AddConnection((r + 1) * kColumns + c);
                node->AddConnection((r + 1) * kColumns + (c + 1) % kColumns);
            }
            map->AddNode(std::move(node));
        }
    auto session = std::make_unique<domain::ProceduralMapSession>(std::move(map), 0, std::make_shared<domain::MysteryOddsState>());
    for (int32_t r = 0; r < 5; ++r) (void)session->VisitNode(r * kColumns + r % kColumns);
    return session;
}

struct Scene {
    platform::engine::World world;
    domain::RoomIconConfig icons = domain::RoomIconConfig::Load(std::string(CB_PACKAGE_DIR) + "/config/RoomIconConfig.json");
    std::unique_ptr<domain::ProceduralMapSession> session = SixtyRooms();
    ingame::UIProceduralMap* map = nullptr;
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface{1080, 2160, fonts, CB_PACKAGE_DIR};
    platform::render::FrameOptions options;
    FrameTime time;

    Scene() {
        map = &ingame::UIProceduralMap::Create(world, &icons);
        map->UISet(*session, session->GetAvailableNextNodes(), ingame::PathFindMode::Select);
    }
    bool Ready(benchmark::State& state) {
        if (!surface.Ok()) state.SkipWithError(surface.Error().c_str());
        if (map->PointCount() != 60) state.SkipWithError("the map does not hold 60 rooms");
        return surface.Ok() && map->PointCount() == 60;
    }
    void Frame() {
        ++time.FrameCount;
        time.Time += 1.0 / 60.0;
        time.UnscaledTime = time.Time;
        time.DeltaTime = time.UnscaledDeltaTime = 1.0f / 60.0f;
        world.SetTime(time);
        // The map's own frame work (its fade, the scroll view's coasting); the walk over every
        // live component of a whole world tick is the engine's and not what is timed here.
        map->Update();
        map->ScrollView()->Tick(time.UnscaledDeltaTime);
        surface.Draw(world, options);
    }
};

void BM_RunMapFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();  // warms the textures, the glyphs and the labels' layout
    bench::GeometryRecording recording;
    scene.surface.Pass().SetRecorder(&recording);
    scene.Frame();
    scene.surface.Pass().SetRecorder(nullptr);
    double ours = 0, bare = 0;
    int k = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        scene.map->ScrollView()->SetVerticalNormalizedPosition(0.2f + 0.01f * static_cast<float>(k++ % 20));
        const auto t0 = Clock::now();
        scene.Frame();
        const auto t1 = Clock::now();
        recording.Replay(scene.surface.Renderer());
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        ours += o;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["over_bare"] = bare > 0 ? ours / bare : 0;
    state.counters["bare_ms"] = state.iterations() ? bare * 1000 / static_cast<double>(state.iterations()) : 0;
    state.counters["lines"] = static_cast<double>(scene.map->Lines().size());
    state.counters["ms_per_frame"] = state.iterations() ? ours * 1000 / static_cast<double>(state.iterations()) : 0;
}

// The map's own work of a scrolling frame without the picture: the frame's updates and the
// canvas's layout and draw list (what the window's frame costs the CPU besides the renderer).
void BM_RunMapWorldFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();
    platform::ui::Canvas& canvas = *scene.map->GetGameObject().GetComponent<platform::ui::Canvas>();
    int k = 0;
    int64_t rebuilt = 0;
    for (auto _ : state) {
        scene.map->ScrollView()->SetVerticalNormalizedPosition(0.2f + 0.01f * static_cast<float>(k++ % 20));
        scene.map->Update();
        scene.map->ScrollView()->Tick(1.0f / 60.0f);
        if (canvas.Frame()) ++rebuilt;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // Every frame moved the content: each must have rebuilt the draw list.
    state.counters["rebuilt"] = static_cast<double>(rebuilt) / static_cast<double>(state.iterations());
    state.counters["draw_commands"] = static_cast<double>(canvas.DrawList().size());
}

void BM_RunMapIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    bench::ReportFrameAllocations(state, [&] { scene.Frame(); }, 3);
}

}  // namespace

BENCHMARK(BM_RunMapFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunMapWorldFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunMapIdleFrame)->Unit(benchmark::kMillisecond);
