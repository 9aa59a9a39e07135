// Opening the window to its first drawn frame, as the program does it: SDL's video started, the
// fonts made, the window and renderer created, one frame of a screen with a label (so a font
// opens and glyphs are made) drawn and presented. Items are windows opened; the video driver is
// whatever SDL picks (set SDL_VIDEODRIVER=dummy to run without a display). The goal for the
// whole process is under 300 ms; first_frame_ms is the shell's own measure of its part.
// Run: build/bench/platform/window/platform_window_bench

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/DesktopShell.h"

namespace {

using namespace cb;

void BM_WindowOpenToFirstFrame(benchmark::State& state) {
    double firstFrame = 0;
    for (auto _ : state) {
        platform::loop::FrameLoop loop;
        platform::engine::World world;
        platform::engine::GameObject& root = world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(root);
        root.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
        platform::engine::GameObject& text = world.CreateGameObject("Title", &root);
        platform::ui::RectTransform::Of(text).SetSizeDelta({600, 80});
        auto& label = text.AddComponent<platform::ui::Label>();
        label.SetFontSize(48);
        label.SetText("Card Battle");
        platform::render::Fonts fonts;
        platform::window::ShellOptions options;
        auto shell = platform::window::DesktopShell::Open(loop, world, fonts, options);
        if (!shell.Ok()) {
            state.SkipWithError(shell.Error.c_str());
            return;
        }
        shell.Value->RunFrames(1);
        firstFrame += shell.Value->FirstFrameSeconds().value_or(0);
        shell.Value.reset();
        // The next window starts SDL's video again, as a new process would.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["first_frame_ms"] = firstFrame * 1000 / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_WindowOpenToFirstFrame)->Unit(benchmark::kMillisecond);
