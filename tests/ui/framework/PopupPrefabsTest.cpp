// The framework's popups as shipped in content/Common: each builds from its document with every
// UI class finding the parts it binds.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/anim/AniController.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "support/SourceTree.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIDungeonResume.h"
#include "ui/framework/UIInfo.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIToast.h"
#include "ui/framework/UIWidgets.h"
#include "ui/framework/UIYesNoMessage.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::ui::test {
namespace {

// The shipped documents, read as the game reads them.
std::optional<std::string> ReadContent(const std::string& address) {
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

struct Built {
    platform::engine::World world;
    platform::assets::PrefabBuild build;
    std::vector<std::string> problems;  // "<file>: <what>", bind errors and document errors
};

// Builds Common/<key> and gathers what went wrong, each naming the file.
std::unique_ptr<Built> BuildPopup(const std::string& key) {
    auto out = std::make_unique<Built>();
    const std::string file = "Common/" + key + ".json";
    log::LogCapture capture;
    out->build = platform::assets::BuildPrefab(out->world, "Common/" + key, platform::assets::PrefabContext{ReadContent, nullptr});
    for (const auto& e : out->build.errors) out->problems.push_back(e.Text());
    for (const log::Entry& e : capture.Entries())
        if (e.Message.find("UIBase Bind Error") != std::string::npos || e.Message.find("UIBase Get Error") != std::string::npos)
            out->problems.push_back(file + ": " + e.Message);
    return out;
}

TEST(PopupPrefabsTest, EveryUiClassWithADocumentBindsAllItsParts) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    std::vector<std::string> withDocument;
    for (const std::string& name : UiPrefabComponentNames()) {
        if (!std::filesystem::exists(testsupport::SourcePath("content/Common/" + name + ".json"))) continue;
        withDocument.push_back(name);
        const auto built = BuildPopup(name);
        for (const std::string& p : built->problems) ADD_FAILURE() << p;
        EXPECT_EQ(built->build.root->Name(), name);
    }
    // The popups the service opens by key all ship.
    EXPECT_EQ(withDocument, (std::vector<std::string>{UIToast::Key, UIYesNoMessage::Key, UIOkMessage::Key, YesNoToggleMessage::Key, UIInfo::Key, UIDungeonResume::Key}));
}

TEST(PopupPrefabsTest, AMissingPartIsReportedWithItsPath) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    platform::engine::World world;
    log::LogCapture capture;
    platform::assets::BuildPrefabText(world, "Test/Bare", R"({"root": {"name": "Bare", "components": [{"$type": "UIYesNoMessage"}],
        "children": [{"name": "Content", "children": [{"name": "Yes", "components": [{"$type": "UIButton"}]}]}]}})",
                            platform::assets::PrefabContext{});
    EXPECT_EQ(capture.Count(log::Level::Error, "UIBase Bind Error\nT : Label\nPath : Content/Description"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "UIBase Bind Error\nT : UIButton\nPath : Content/No"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "Path : Content/Yes"), 0);
}

TEST(PopupPrefabsTest, BuiltPopupsWorkThroughTheirBoundParts) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    const auto yesNo = BuildPopup(UIYesNoMessage::Key);
    auto* message = yesNo->build.root->GetComponent<UIYesNoMessage>();
    ASSERT_NE(message, nullptr);
    message->UISet("계속할까요?", "예", std::nullopt, [] {});
    // The dim stays put while the animated content holds the parts.
    platform::engine::GameObject* content = yesNo->build.root->Child(1);
    ASSERT_EQ(content->Name(), "Content");
    const auto* description = content->Child(1)->GetComponent<platform::ui::Label>();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(content->Child(1)->Name(), "Description");
    EXPECT_EQ(description->Text(), "계속할까요?");
    EXPECT_NE(message->Animator(), nullptr);

    // Every button carries the press clips its class plays.
    for (const char* name : {"Yes", "No"}) {
        platform::engine::GameObject* button = nullptr;
        for (int i = 0; i < content->ChildCount(); ++i)
            if (content->Child(i)->Name() == name) button = content->Child(i);
        ASSERT_NE(button, nullptr) << name;
        auto* ui = button->GetComponent<UIButton>();
        ASSERT_NE(ui, nullptr) << name;
        ASSERT_NE(ui->AniController(), nullptr) << name;
        for (const char* clip : {"PointDown", "PointUp", "Pressed"}) EXPECT_GT(ui->AniController()->GetClipLength(clip), 0.0f) << name << " " << clip;
    }
    auto* popup = yesNo->build.root->GetComponent<UIYesNoMessage>();
    ASSERT_NE(popup->AniController(), nullptr);
    for (const char* clip : {"Open", "Close"}) EXPECT_GT(popup->AniController()->GetClipLength(clip), 0.0f) << clip;
}

}  // namespace
}  // namespace cb::ui::test
