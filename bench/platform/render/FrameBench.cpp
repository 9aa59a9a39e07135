// The one frame pass over a synthetic in-game frame at 1080 x 2160 into a software surface:
// a full-screen background sprite, six card-shaped tinted creature sprites each with a name and
// an HP label, a HUD canvas (a top bar with two labels, five hand cards with their costs) and an
// overlay canvas (a button). Items are frames.
//   InGameFramePass  one frame in which one creature's HP text changes (its canvas is rebuilt);
//                    CPU per frame under 4 ms; over_bare (against the same SDL calls, recorded
//                    from the pass once and replayed straight through SDL) under 1.3.
//   InGameIdleFrame  a frame with nothing changed; allocs_per_frame 0 once warm.
// Run: build/bench/platform/render/platform_render_bench

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/GeometryRecording.h"
#include "platform/anim/Camera.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/engine/World.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace cb;
namespace engine = platform::engine;
namespace ui = platform::ui;
namespace anim = platform::anim;
namespace render = platform::render;

struct InGameFrame {
    engine::World world;
    std::vector<ui::Label*> hp;

    InGameFrame() {
        engine::GameObject& cam = world.CreateGameObject("Camera");
        auto& camera = cam.AddComponent<anim::OrthographicCamera>();
        camera.SetScreenSize({1080, 2160});
        camera.SetOrthographicSize(10.8f);
        Sprite("Background", {0, 0}, {10.8f, 21.6f}, {0.25f, 0.3f, 0.4f, 1}, -10);
        ui::Canvas& creatures = Canvas("Creatures", 0);
        for (int i = 0; i < 6; ++i) {
            const float x = -3.2f + 3.2f * static_cast<float>(i % 3), y = i < 3 ? 3.0f : -2.0f;
            Sprite("Creature", {x, y}, {2.4f, 3.4f}, {0.6f + 0.06f * static_cast<float>(i), 0.5f, 0.4f, 1}, i);
            const Vector2 px{x * 100, y * 100};
            Text(creatures.GetGameObject(), "Creature " + std::to_string(i), {px.x, px.y + 200}, 28);
            hp.push_back(&Text(creatures.GetGameObject(), "HP 30/30", {px.x, px.y - 200}, 24));
        }
        ui::Canvas& hud = Canvas("Hud", 1);
        Panel(hud.GetGameObject(), {1080, 140}, {0, 1010}, {0.1f, 0.1f, 0.15f, 0.9f});
        Text(hud.GetGameObject(), "Floor 3", {-380, 1010}, 32);
        Text(hud.GetGameObject(), "Gold 120", {380, 1010}, 32);
        for (int i = 0; i < 5; ++i) {
            const Vector2 at{-400.0f + 200.0f * static_cast<float>(i), -850};
            Panel(hud.GetGameObject(), {180, 260}, at, {0.9f, 0.85f, 0.7f, 1});
            Text(hud.GetGameObject(), std::to_string(i + 1), {at.x - 60, at.y + 100}, 30);
        }
        ui::Canvas& overlay = Canvas("Overlay", 5);
        Panel(overlay.GetGameObject(), {220, 90}, {400, -600}, {0.8f, 0.2f, 0.2f, 1});
        Text(overlay.GetGameObject(), "End turn", {400, -600}, 30);
    }
    void Sprite(const char* name, Vector2 at, Vector2 size, ui::Color color, int order) {
        engine::GameObject& go = world.CreateGameObject(name);
        go.GetTransform().SetPosition({at.x, at.y, 0});
        auto& s = go.AddComponent<anim::SpriteRenderer>();
        s.SetSize(size);
        s.SetColor(color);
        s.SetSortingOrder(order);
    }
    ui::Canvas& Canvas(const char* name, int order) {
        engine::GameObject& go = world.CreateGameObject(name);
        ui::RectTransform::Of(go);
        auto& c = go.AddComponent<ui::Canvas>();
        c.SetScreenSize({1080, 2160});
        c.SetSortingOrder(order);
        return c;
    }
    engine::GameObject& Ui(engine::GameObject& parent, Vector2 size, Vector2 at) {
        engine::GameObject& go = world.CreateGameObject("Ui", &parent);
        auto& rt = ui::RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return go;
    }
    void Panel(engine::GameObject& parent, Vector2 size, Vector2 at, ui::Color color) {
        Ui(parent, size, at).AddComponent<ui::Image>().SetColor(color);
    }
    ui::Label& Text(engine::GameObject& parent, std::string text, Vector2 at, float size) {
        auto& label = Ui(parent, {240, 50}, at).AddComponent<ui::Label>();
        label.SetFontSize(size);
        label.SetText(std::move(text));
        return label;
    }
};

// The frame and the software surface it is drawn into, at the reference resolution.
struct Bench {
    InGameFrame frame;
    render::Fonts fonts;
    render::SurfaceFrame surface{1080, 2160, fonts, ""};
    bool Ready(benchmark::State& state) {
        if (!surface.Ok()) state.SkipWithError(surface.Error().c_str());
        return surface.Ok();
    }
};

void BM_InGameFramePass(benchmark::State& state) {
    Bench b;
    if (!b.Ready(state)) return;
    InGameFrame& frame = b.frame;
    render::SurfaceFrame& surface = b.surface;
    surface.Draw(frame.world);  // warms the textures, the glyphs and the labels' layout
    bench::GeometryRecording recording;
    surface.Pass().SetRecorder(&recording);
    surface.Draw(frame.world);
    surface.Pass().SetRecorder(nullptr);
    double ours = 0, bare = 0;
    int k = 0;
    using Clock = std::chrono::steady_clock;
    const std::string texts[2] = {"HP 29/30", "HP 30/30"};
    for (auto _ : state) {
        frame.hp[static_cast<size_t>(k % 6)]->SetText(texts[(k / 6) % 2]);
        ++k;
        const auto t0 = Clock::now();
        surface.Draw(frame.world);
        const auto t1 = Clock::now();
        recording.Replay(surface.Renderer());
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        ours += o;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["over_bare"] = bare > 0 ? ours / bare : 0;
    state.counters["geometry_calls"] = surface.Pass().GeometryCalls();
    state.counters["ms_per_frame"] = state.iterations() ? ours * 1000 / static_cast<double>(state.iterations()) : 0;
}

void BM_InGameIdleFrame(benchmark::State& state) {
    Bench b;
    if (!b.Ready(state)) return;
    InGameFrame& frame = b.frame;
    render::SurfaceFrame& surface = b.surface;
    bench::ReportFrameAllocations(state, [&] { surface.Draw(frame.world); }, 3);
}

}  // namespace

BENCHMARK(BM_InGameFramePass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameIdleFrame)->Unit(benchmark::kMillisecond);
