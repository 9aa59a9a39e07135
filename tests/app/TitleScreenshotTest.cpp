// The title scene's document as `cardbattle render` draws it: the look once the boot is ready
// (full bar, the step text, "touch to start"), in Korean and in English, against its goldens
// (tests/app/golden; CB_UPDATE_GOLDENS=1 rewrites them).

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/base/Log.h"
#include "platform/render/Screenshot.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

// Calls app::Run in process with the arguments of the render command, reads the PNG it writes back
// into pixels and compares them with the stored image for each language. SetUp copies the content
// folders into a temporary directory, which also receives the images and is removed afterwards.
class TitleScreenshotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("cb_title_shots_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::filesystem::path content = testsupport::SourcePath("content");
        // The render sees these three folders only, so a title that starts using content from
        // another one needs it added here.
        for (const char* folder : {"Title", "Ui", "text"})
            std::filesystem::copy(content / folder, dir / folder, std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::optional<platform::render::Pixels> Render(const std::string& language, std::string* err) {
        log::LogCapture quiet;
        const std::string png = (dir / ("title_" + language + ".png")).string();
        std::vector<std::string> args{"render", "Title/Title", "--out", png, "--size", "540x1080", "--content", dir.string(), "--lang", language};
        std::ostringstream o, e;
        const int code = app::Run(args, o, e);
        *err = e.str();
        // The error text is handed over before this return, so the caller can print it.
        if (code != 0) return std::nullopt;
        return platform::render::LoadPng(png);
    }
};

TEST_F(TitleScreenshotTest, TheTitleMatchesItsGoldenInEachLanguage) {
    std::string err;
    const auto korean = Render("ko-KR", &err);
    ASSERT_TRUE(korean) << err;
    EXPECT_EQ(platform::render::test::CheckGolden(*korean, "title_ko-KR", 24, 0.002, "tests/app/golden"), "");
    const auto english = Render("en-US", &err);
    ASSERT_TRUE(english) << err;
    EXPECT_EQ(platform::render::test::CheckGolden(*english, "title_en-US", 24, 0.002, "tests/app/golden"), "");
    // Fails if the language argument has no effect, even when both stored images were rewritten
    // from the same wrong picture.
    EXPECT_NE(korean->rgba, english->rgba);
}

}  // namespace
}  // namespace cb::app
