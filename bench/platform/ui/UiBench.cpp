// A screen of 2,000 UI objects (200 panels of a background, a label and eight icons):
//   UiFrame2000     a canvas frame after one change (one icon's colour): the draw list rebuilt;
//                   items are frames; should stay under 1 ms.
//   UiIdleFrame     a frame with nothing changed; allocs_per_frame should be 0.
//   RenderScreen2000  that screen drawn at 1080 x 2160 with the software renderer; under 100 ms,
//                   over_bare (against the same SDL calls made directly from prepared vertices
//                   and textures) under 1.15.
// Run: build/bench/platform/ui/platform_ui_bench

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace cb;

// Builds a canvas of 200 panels and times three things on it: a canvas frame after one icon
// changes colour, a frame with no change, and a full draw through the software renderer. The
// constructor lays the panels out in 5 columns and 40 rows and runs one canvas frame, so the first
// build of the draw list falls outside every measurement. It keeps pointers to the 1,600 icon
// images, which live in the world the struct owns, so that a benchmark can recolour them directly.
// The render benchmark also copies the canvas's vertices and replays its draw commands straight
// through SDL, which gives the time to compare against.
struct Screen {
    platform::engine::World world;
    platform::ui::Canvas* canvas = nullptr;
    std::vector<platform::ui::Image*> icons;
    int objects = 0;

    Screen() {
        platform::engine::GameObject& root = world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(root);
        canvas = &root.AddComponent<platform::ui::Canvas>();
        canvas->SetScreenSize({1080, 2160});
        // The root is not created by Make, so it is counted here. The total is 1 + 200 * (1 panel
        // + 1 label + 8 icons) = 2001.
        objects = 1;
        for (int p = 0; p < 200; ++p) {
            // Column is p % 5 and row is p / 5: panel 7 lands at x = -440 + 2 * 220 = 0 and y =
            // 1000 - 50 = 950. Rows are 50 apart while panels are 100 high, so neighbouring rows
            // overlap and are drawn over each other.
            platform::engine::GameObject& panel = Make(root, "Panel", {200, 100}, {-440.0f + 220.0f * static_cast<float>(p % 5), 1000.0f - 50.0f * static_cast<float>(p / 5)});
            panel.AddComponent<platform::ui::Image>().SetColor({0.2f, 0.25f, 0.35f, 1});
            platform::engine::GameObject& text = Make(panel, "Text", {190, 30}, {0, 30});
            auto& label = text.AddComponent<platform::ui::Label>();
            label.SetFontSize(20);
            label.SetText("Panel " + std::to_string(p));
            for (int i = 0; i < 8; ++i) {
                // Icons are 20 wide at a pitch of 22, from x = -80 to 74, which keeps all eight
                // inside the 200-wide panel.
                platform::engine::GameObject& icon = Make(panel, "Icon", {20, 20}, {-80.0f + 22.0f * static_cast<float>(i), -20});
                auto& image = icon.AddComponent<platform::ui::Image>();
                image.SetColor({0.3f + 0.08f * static_cast<float>(i), 0.6f, 0.9f, 1});
                icons.push_back(&image);
            }
        }
        canvas->Frame();
    }
    platform::engine::GameObject& Make(platform::engine::GameObject& parent, const char* name, Vector2 size, Vector2 pos) {
        platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
        auto& rt = platform::ui::RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        ++objects;
        return go;
    }
};

void BM_UiFrame2000(benchmark::State& state) {
    Screen screen;
    size_t k = 0;
    for (auto _ : state) {
        // Every frame one icon takes the other of two colours.
        platform::ui::Image& icon = *screen.icons[k % screen.icons.size()];
        // Red is 1 during the first pass over the icons and 0 during the second, then alternates:
        // with 1,600 icons, k = 0 gives 1 and k = 1600 returns to icon 0 with 0. Starting reds lie
        // between 0.3 and 0.86, so even the first pass sets a new colour and no frame is
        // accidentally idle.
        icon.SetColor({static_cast<float>((k / screen.icons.size() + 1) % 2), 0.5f, 0.5f, 1});
        ++k;
        benchmark::DoNotOptimize(screen.canvas->Frame());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["objects"] = screen.objects;
    state.counters["draw_commands"] = static_cast<double>(screen.canvas->DrawList().size());
    // Read beside the iteration count, this shows whether the changes really led to rebuilds.
    state.counters["rebuilds"] = static_cast<double>(screen.canvas->Generation());
}

void BM_UiIdleFrame(benchmark::State& state) {
    Screen screen;
    bench::ReportFrameAllocations(state, [&] { benchmark::DoNotOptimize(screen.canvas->Frame()); });
}

void BM_RenderScreen2000(benchmark::State& state) {
    Screen screen;
    platform::render::Fonts fonts;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2160, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    platform::render::UiRenderer ui(renderer, fonts, "");
    ui.Draw(screen.world);  // warms the glyph cache and lays the labels out with the fonts
    // The bare calls: the same vertices, already converted, and the textures already found.
    const platform::ui::Canvas& canvas = *screen.canvas;
    // Copied only after the warming draw, because laying the labels out with the real fonts can
    // change their vertices.
    std::vector<SDL_Vertex> vertices;
    // Canvas y grows upwards and SDL's grows downwards, so y = 2000 becomes 160. Colour channels
    // are expected in 0 to 1 and are truncated to bytes: 0.25 * 255 = 63.75 is stored as 63.
    for (const platform::ui::UiVertex& v : canvas.DrawVertices())
        vertices.push_back({{v.position.x, 2160.0f - v.position.y},
                            {static_cast<Uint8>(v.color.r * 255), static_cast<Uint8>(v.color.g * 255), static_cast<Uint8>(v.color.b * 255),
                             static_cast<Uint8>(v.color.a * 255)},
                            {v.uv.x, v.uv.y}});
    // One entry per draw command in list order, so textures[i] belongs to list[i] in the replay.
    std::vector<SDL_Texture*> textures;
    for (const platform::ui::DrawCommand& cmd : canvas.DrawList()) textures.push_back(ui.Texture(cmd.texture));
    // Points into the canvas's own index storage, so it holds only while the canvas is not
    // rebuilt; nothing in the loop below changes the screen. The cast relies on the indices being
    // as wide as int, the type SDL_RenderGeometry takes.
    const int* indices = reinterpret_cast<const int*>(canvas.DrawIndices().data());
    double ours = 0, bare = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const auto t0 = Clock::now();
        ui.Draw(screen.world);
        const auto t1 = Clock::now();
        // Gives the replay a cleared target as well; both clears are called outside the two
        // measured intervals.
        SDL_RenderClear(renderer);
        const auto t2 = Clock::now();
        // SDL blends geometry that has no texture by the renderer's draw mode, so the mode must be
        // set for translucent plain shapes to blend.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        const auto& list = canvas.DrawList();
        // Each call passes the whole vertex array; firstIndex and indexCount pick out the
        // command's part of it.
        for (size_t i = 0; i < list.size(); ++i)
            SDL_RenderGeometry(renderer, textures[i], vertices.data(), static_cast<int>(vertices.size()), indices + list[i].firstIndex,
                               static_cast<int>(list[i].indexCount));
        const auto t3 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        ours += o;
        bare += std::chrono::duration<double>(t3 - t2).count();
        // Only the renderer's own draw is reported as the iteration's time; the replay counts
        // solely towards the ratio.
        state.SetIterationTime(o);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // A value of 1.1 means the renderer takes 10% longer than the bare SDL calls. The test avoids
    // dividing by zero when no replay time was recorded.
    state.counters["over_bare"] = bare > 0 ? ours / bare : 0;
    state.counters["geometry_calls"] = ui.GeometryCalls();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_UiFrame2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiIdleFrame)->Unit(benchmark::kMicrosecond);
// Manual time is required here: without it the library would use its own clock and include the
// clears and the replay.
BENCHMARK(BM_RenderScreen2000)->UseManualTime()->Unit(benchmark::kMillisecond);
