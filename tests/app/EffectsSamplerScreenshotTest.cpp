// The battle screen's effects as content/Samples/EffectsSampler.json shows them through
// `cardbattle render`: the dissolve, wipe, glow, sweep and outline materials on canvas graphics,
// driven by their animator, and a UI particle burst, compared with screenshot goldens
// (tests/app/golden; CB_UPDATE_GOLDENS=1 rewrites them).

#include <filesystem>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/base/Log.h"
#include "platform/render/Screenshot.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

class EffectsSamplerScreenshotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("cb_effects_shots_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The sampler at a time, from the source content folder.
    std::optional<platform::render::Pixels> RenderAt(const std::string& time) {
        log::LogCapture quiet;
        const std::string png = (dir / ("fx_" + time + ".png")).string();
        std::ostringstream out, err;
        const int code = app::Run({"render", "Samples/EffectsSampler", "--content", testsupport::SourcePath("content"), "--out", png,
                                   "--size", "540x720", "--time", time},
                                  out, err);
        EXPECT_EQ(code, 0) << err.str();
        EXPECT_NE(out.str().find("0 content errors"), std::string::npos) << out.str() << err.str();
        return platform::render::LoadPng(png);
    }
};

// Before the burst (0.2 s) the particle tile is empty and the dissolve has barely begun; at
// 0.5 s the burst is out and the wipe has taken half its tile.
TEST_F(EffectsSamplerScreenshotTest, TheEffectsPlayOverTimeAndMatchTheirGoldens) {
    const auto early = RenderAt("0.2");
    const auto mid = RenderAt("0.5");
    ASSERT_TRUE(early && mid);
    EXPECT_EQ(platform::render::test::CheckGolden(*early, "effects_screen_0.2s", 24, 0.002, "tests/app/golden"), "");
    EXPECT_EQ(platform::render::test::CheckGolden(*mid, "effects_screen_0.5s", 24, 0.002, "tests/app/golden"), "");
    const auto litPixels = [](const platform::render::Pixels& p, int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) lit += ((p.At(x, y) >> 24) & 0xFF) > 0xB0 ? 1 : 0;  // red channel
        return lit;
    };
    // The particle tile (right column, bottom row): nothing before the burst, particles after.
    EXPECT_EQ(litPixels(*early, 320, 500, 480, 640), 0);
    EXPECT_GT(litPixels(*mid, 320, 500, 480, 640), 20);
    // The wipe tile's right half (top right): the tile's green before, the backdrop after.
    EXPECT_EQ(early->At(440, 140), mid->At(330, 140));
    EXPECT_NE(mid->At(440, 140), mid->At(330, 140));
}

}  // namespace
}  // namespace cb::app
