// The framework's popups as `cardbattle render --popup` draws them: opened through the popup
// service from a copy of the shipped documents whose text keys are replaced by Korean fixture
// texts, compared with screenshot goldens (tests/app/golden; CB_UPDATE_GOLDENS=1 rewrites them).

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

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Fixture {
    std::string key;
    std::vector<std::pair<std::string, std::string>> texts;  // "Code." key -> fixture text
};

const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures{
        {"UIYesNoMessage",
         {{"Code.Common.YesNoDescription", "던전을 포기하시겠습니까?\n획득한 보상은 사라집니다."},
          {"Code.Common.Yes", "예"},
          {"Code.Common.No", "아니오"}}},
        {"UIOkMessage", {{"Code.Common.OkDescription", "서버 점검 중입니다.\n잠시 후 다시 접속해 주세요."}, {"Code.Common.Ok", "확인"}}},
        {"YesNoToggleMessage",
         {{"Code.Common.YesNoToggleTitle", "남은 카드가 있습니다"},
          {"Code.Common.YesNoToggleMessage", "사용할 수 있는 카드가 남아 있습니다.\n턴을 종료할까요?"},
          {"Code.Common.DontShowAgain", "다시 보지 않기"},
          {"Code.Common.Cancel", "취소"},
          {"Code.Common.Ok", "확인"}}},
        {"UIInfo", {{"Code.Common.RelicName", "불꽃의 반지"}, {"Code.Common.RelicDescription", "전투 시작 시 힘을 2 얻습니다."}}},
        {"UIDungeonResume",
         {{"Code.Common.DungeonResumeTitle", "진행 중인 던전이 있습니다"},
          {"Code.Common.DungeonResume", "이어하기"},
          {"Code.Common.DungeonAbort", "포기하기"}}},
        {"UIToast", {{"Code.Common.Toast", "우편함에 보상이 도착했습니다."}}},
    };
    return fixtures;
}

class PopupScreenshotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("cb_popup_shots_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::filesystem::path content = testsupport::SourcePath("content");
        for (const char* folder : {"Common", "Ui"})
            std::filesystem::copy(content / folder, dir / folder, std::filesystem::copy_options::recursive);
        for (const Fixture& f : Fixtures()) {
            const std::filesystem::path file = dir / "Common" / (f.key + ".json");
            std::string text = ReadFile(file);
            for (const auto& [code, korean] : f.texts) {
                const std::string quoted = "\"" + code + "\"";
                const size_t at = text.find(quoted);
                ASSERT_NE(at, std::string::npos) << file << " has no text " << code;
                std::string escaped;
                for (char c : korean) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
                text.replace(at, quoted.size(), "\"" + escaped + "\"");
            }
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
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
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.key);
        const std::string png = (dir / (f.key + ".png")).string();
        std::string out, err;
        // Past the opening clip, so the popup stands at its full size.
        ASSERT_EQ(Render({f.key, "--popup", "--out", png, "--size", "540x1080", "--time", "0.5"}, &out, &err), 0) << err;
        EXPECT_NE(out.find("popup " + f.key + " opened on the Middle layer (sorting order 1000)"), std::string::npos) << out;
        const auto pixels = render::LoadPng(png);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(render::test::CheckGolden(*pixels, "popup_" + f.key, 24, 0.002, "tests/app/golden"), "");
    }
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
struct ServiceProbe : engine::Component {
    static inline int boundFrames = 0;
    static inline int unboundFrames = 0;
    void Update() override { ++(ui::UIServiceAccess::Get() ? boundFrames : unboundFrames); }
};

TEST_F(PopupScreenshotTest, ThePopupServiceIsBoundToItsAccessPointWhileTheFramesRun) {
    ASSERT_EQ(assets::RegisterPrefabComponent<ServiceProbe>("ServiceProbe"), "");
    std::ofstream(dir / "Common" / "UIProbe.json")
        << R"({"root": {"name": "UIProbe", "components": [{"$type": "UIPopup"}, {"$type": "ServiceProbe"}]}})";
    ServiceProbe::boundFrames = ServiceProbe::unboundFrames = 0;
    std::string out, err;
    ASSERT_EQ(Render({"UIProbe", "--popup", "--out", (dir / "probe.png").string(), "--size", "20x20", "--time", "0.1"}, &out, &err), 0)
        << err;
    EXPECT_GT(ServiceProbe::boundFrames, 0);
    EXPECT_EQ(ServiceProbe::unboundFrames, 0);
    EXPECT_FALSE(ui::UIServiceAccess::IsBound()) << "left bound to a service that is gone";
}

}  // namespace
}  // namespace cb::app
