// The prologue's frames at 1080p: the player decodes the HEVC file on a 30-frames-a-second clock
// into its pixel buffer and the frame pass draws the raw image full screen into a software
// surface at 1080 x 2160. Items are frames.
//   PrologueFrame1080  process CPU time a frame (decoding threads included) for decode and
//                      draw; under 4 ms. decode_ms and draw_ms split it.
// The film is encoded once at set-up with the content build's own encoder (2 s, 1080 x 1920).
// Run: build/bench/platform/video/platform_video_bench

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "VideoMake.h"
#include "platform/engine/World.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"

namespace {

using namespace cb;
namespace fs = std::filesystem;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const fs::path& Film() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / ("cb_prologue_bench_" + std::to_string(::getpid()) + ".mp4");
        content::VideoDocument doc;
        doc.frameRate = 30;
        doc.seconds = 2.0;
        std::string error;
        if (!content::EncodeVideo(doc, {"film.mp4", "libx265", 1080, 1920, 30}, p, error)) return fs::path();
        return p;
    }();
    return path;
}

void BM_PrologueFrame1080(benchmark::State& state) {
    if (Film().empty()) {
        state.SkipWithError("the film could not be encoded");
        return;
    }
    platform::engine::World world;
    platform::engine::GameObject& root = world.CreateGameObject("Screen");
    platform::ui::RectTransform::Of(root);
    root.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
    platform::engine::GameObject& surfaceGo = world.CreateGameObject("VideoSurface", &root);
    platform::ui::RectTransform::Of(surfaceGo).SetSizeDelta({1080, 1920});
    auto& surface = surfaceGo.AddComponent<platform::ui::RawImage>();
    auto pixels = std::make_shared<platform::ui::PixelBuffer>();
    surface.SetTexture(pixels);
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame frame{1080, 2160, fonts, ""};
    if (!frame.Ok()) {
        state.SkipWithError(frame.Error().c_str());
        return;
    }
    platform::video::VideoPlayer player;
    player.SetTargetTexture(pixels);
    auto open = [&] {
        player.SetUrl(Film().string());
        player.Prepare();
        player.Update(0);
        player.Play();
    };
    open();
    double decode = 0, draw = 0;
    for (auto _ : state) {
        if (!player.IsPlaying()) {
            state.PauseTiming();
            open();
            state.ResumeTiming();
        }
        const double t0 = ProcessCpuSeconds();
        player.Update(1.0 / 30.0);
        const double t1 = ProcessCpuSeconds();
        frame.Draw(world);
        const double t2 = ProcessCpuSeconds();
        decode += t1 - t0;
        draw += t2 - t1;
        state.SetIterationTime(t2 - t0);
    }
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["decode_ms"] = decode * 1000 / n;
    state.counters["draw_ms"] = draw * 1000 / n;
    state.counters["cpu_ms_per_frame"] = (decode + draw) * 1000 / n;
}

}  // namespace

BENCHMARK(BM_PrologueFrame1080)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_PrologueFrame1080)->Name("BM_PrologueFrame1080_long")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2400);
