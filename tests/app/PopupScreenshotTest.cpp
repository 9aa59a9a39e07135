// The framework's popups as `cardbattle render --popup` draws them: opened through the popup
// service from a copy of the shipped documents and language table, their text keys drawn as the
// table's texts, compared with screenshot goldens (tests/app/golden; CB_UPDATE_GOLDENS=1
// rewrites them).

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/Component.h"
#include "platform/render/Screenshot.h"
#include "tests/fixtures/render/Golden.h"
#include "ui/framework/IUIService.h"

namespace cb::app {
namespace {

// The framework's popups, each drawn with the texts of its keys in the language table.
const std::vector<std::string>& PopupKeys() {
    // Each name is used three ways: as the argument given to `render --popup`, as the name of the
    // PNG, and after "popup_" as the name of the golden. A key added here therefore needs a
    // document and a golden of its own. "UIToast", for example, is compared with the golden
    // "popup_UIToast".
    static const std::vector<std::string> keys{"UIYesNoMessage", "UIOkMessage", "YesNoToggleMessage", "UIInfo", "UIDungeonResume", "UIToast"};
    return keys;
}

// Each test works on its own copy of the content, so it can add documents to Common without
// touching the source tree. The process id keeps parallel test processes apart. Tests within one
// process reuse the same path, which is why TearDown has to remove it.
class PopupScreenshotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("cb_popup_shots_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::filesystem::path content = testsupport::SourcePath("content");
        for (const char* folder : {"Common", "Ui", "text"})
            std::filesystem::copy(content / folder, dir / folder, std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Runs the command inside the test process and returns its exit code. Both pointers are
    // written unconditionally and must not be null. Each call replaces the earlier text, so an
    // assertion sees the output of the last call only.
    int Render(std::vector<std::string> args, std::string* out, std::string* err) {
        log::LogCapture quiet;
        args.insert(args.begin(), "render");
        args.push_back("--content");
        args.push_back(dir.string());
        std::ostringstream o, e;
        const int code = app::Run(args, o, e);
        *out = o.str();
        *err = e.str();
        return code;
    }
};

TEST_F(PopupScreenshotTest, EachPopupOpensThroughTheServiceAndMatchesItsGolden) {
    for (const std::string& key : PopupKeys()) {
        SCOPED_TRACE(key);
        const std::string png = (dir / (key + ".png")).string();
        std::string out, err;
        // Past the opening clip, so the popup stands at its full size.
        ASSERT_EQ(Render({key, "--popup", "--out", png, "--size", "540x1080", "--time", "0.5"}, &out, &err), 0) << err;
        // A picture alone would not show how the popup came to be drawn. This line of output ties
        // it to being opened on a layer.
        EXPECT_NE(out.find("popup " + key + " opened on the Middle layer (sorting order 1000)"), std::string::npos) << out;
        const auto pixels = platform::render::LoadPng(png);
        ASSERT_TRUE(pixels);
        // CheckGolden reports a match as an empty string, so on a mismatch the text it returns
        // appears in the failure message.
        EXPECT_EQ(platform::render::test::CheckGolden(*pixels, "popup_" + key, 24, 0.002, "tests/app/golden"), "");
    }
}

// The same popup in Korean: its own golden, and not the English picture.
TEST_F(PopupScreenshotTest, ThePopupTextsFollowTheLanguageAsked) {
    std::string out, err;
    const std::string korean = (dir / "ko.png").string();
    const std::string english = (dir / "en.png").string();
    ASSERT_EQ(Render({"UIYesNoMessage", "--popup", "--out", korean, "--size", "540x1080", "--time", "0.5", "--lang", "ko-KR"}, &out, &err), 0)
        << err;
    ASSERT_EQ(Render({"UIYesNoMessage", "--popup", "--out", english, "--size", "540x1080", "--time", "0.5"}, &out, &err), 0) << err;
    const auto koPixels = platform::render::LoadPng(korean);
    const auto enPixels = platform::render::LoadPng(english);
    ASSERT_TRUE(koPixels && enPixels);
    EXPECT_EQ(platform::render::test::CheckGolden(*koPixels, "popup_UIYesNoMessage_ko-KR", 24, 0.002, "tests/app/golden"), "");
    // Goldens can be rewritten from whatever is drawn, so matching one does not prove that the
    // language changed anything. Both pictures share size and time, which leaves the language as
    // the only difference between the two calls.
    EXPECT_NE(koPixels->rgba, enPixels->rgba);
    // The Korean PNG from the first call still exists here, so a refused language is recognised by
    // exit code and message, not by a missing file.
    EXPECT_EQ(Render({"UIYesNoMessage", "--popup", "--out", korean, "--lang", "fr-FR"}, &out, &err), 2);
    EXPECT_NE(err.find("--lang: 'fr-FR' is not a language of the table"), std::string::npos) << err;
}

TEST_F(PopupScreenshotTest, AKeyWithoutADocumentOpensNothingAndSaysSo) {
    const std::string png = (dir / "none.png").string();
    std::string out, err;
    EXPECT_EQ(Render({"UINoSuchPopup", "--popup", "--out", png, "--size", "20x20"}, &out, &err), 2);
    EXPECT_NE(err.find("The popup \"UINoSuchPopup\" could not be created"), std::string::npos) << err;
    EXPECT_EQ(out.find("opened on"), std::string::npos) << out;
    EXPECT_NE(out.find("1 content errors"), std::string::npos) << out;
}

TEST_F(PopupScreenshotTest, ADocumentWithErrorsIsStillOpenedAndTheErrorsNameTheFile) {
    // The stream is a temporary, closed and flushed at the end of this statement, so the document
    // is complete on disk before Render reads it. The bad colour sits in the second component,
    // hence index 1 in the path expected below.
    std::ofstream(dir / "Common" / "UIBroken.json")
        << R"({"root": {"name": "UIBroken", "components": [{"$type": "UIPopup"}, {"$type": "Image", "color": "nope"}]}})";
    const std::string png = (dir / "broken.png").string();
    std::string out, err;
    EXPECT_EQ(Render({"UIBroken", "--popup", "--out", png, "--size", "20x20"}, &out, &err), 2);
    EXPECT_NE(err.find("Common/UIBroken.json: /root/components/1/color: not a colour"), std::string::npos) << err;
    EXPECT_NE(out.find("popup UIBroken opened on the Middle layer"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(png));
}

// Notes, each frame, whether a popup service is bound to the access point screens' helpers use.
struct ServiceProbe : platform::engine::Component {
    // The component is created from the document, so the test never holds the instance. Static
    // counters are how it reads the result afterwards.
    static inline int boundFrames = 0;
    static inline int unboundFrames = 0;
    // Both counters are ints, so the conditional yields the chosen variable itself and the
    // increment lands on it.
    void Update() override { ++(ui::UIServiceAccess::Get() ? boundFrames : unboundFrames); }
};

TEST_F(PopupScreenshotTest, ThePopupServiceIsBoundToItsAccessPointWhileTheFramesRun) {
    // The type name has to be registered before the document that uses it is built. An empty
    // string means that registration succeeded.
    ASSERT_EQ(platform::assets::RegisterPrefabComponent<ServiceProbe>("ServiceProbe"), "");
    std::ofstream(dir / "Common" / "UIProbe.json")
        << R"({"root": {"name": "UIProbe", "components": [{"$type": "UIPopup"}, {"$type": "ServiceProbe"}]}})";
    // The counters outlive a single run, so they start from zero here.
    ServiceProbe::boundFrames = ServiceProbe::unboundFrames = 0;
    std::string out, err;
    ASSERT_EQ(Render({"UIProbe", "--popup", "--out", (dir / "probe.png").string(), "--size", "20x20", "--time", "0.1"}, &out, &err), 0)
        << err;
    // Without this check the next one would also pass if Update had never run.
    EXPECT_GT(ServiceProbe::boundFrames, 0);
    EXPECT_EQ(ServiceProbe::unboundFrames, 0);
    EXPECT_FALSE(ui::UIServiceAccess::IsBound()) << "left bound to a service that is gone";
}

}  // namespace
}  // namespace cb::app
