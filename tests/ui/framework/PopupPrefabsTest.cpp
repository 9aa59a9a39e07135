// The framework's popups as shipped in content/Common: each builds from its document with every
// UI class finding the parts it binds.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/anim/AniController.h"
#include "managers/assets/PackagedContent.h"
#include "managers/scene/ISceneTransition.h"
#include "platform/anim/Tween.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Label.h"
#include "support/SourceTree.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIDungeonResume.h"
#include "ui/framework/UIInfo.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UISceneFade.h"
#include "ui/framework/UIToast.h"
#include "ui/framework/UIWidgets.h"
#include "ui/framework/UIYesNoMessage.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::ui::test {
namespace {

// The shipped documents, read as the game reads them.
std::optional<std::string> ReadContent(const std::string& address) {
    // Built on the first call and then shared by all tests in the process, so the content folder
    // is opened once.
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

// Lives on the heap because the built objects belong to the world inside it, which must not move
// or go while a test still uses build.root. A test therefore keeps the returned pointer for as
// long as it touches the popup.
struct Built {
    platform::engine::World world;
    platform::assets::PrefabBuild build;
    std::vector<std::string> problems;  // "<file>: <what>", bind errors and document errors
};

// Builds Common/<key> and gathers what went wrong, each naming the file.
std::unique_ptr<Built> BuildPopup(const std::string& key) {
    auto out = std::make_unique<Built>();
    const std::string file = "Common/" + key + ".json";
    // Must be in place before the build: bind errors are not among build.errors and show up in the
    // log alone.
    log::LogCapture capture;
    out->build = platform::assets::BuildPrefab(out->world, "Common/" + key, platform::assets::PrefabContext{ReadContent, nullptr});
    for (const auto& e : out->build.errors) out->problems.push_back(e.Text());
    // Other log lines are left out on purpose, so unrelated warnings do not fail a popup. The
    // message does not name the document, hence the file in front, as in "Common/UIInfo.json:
    // ...".
    for (const log::Entry& e : capture.Entries())
        if (e.Message.find("UIBase Bind Error") != std::string::npos || e.Message.find("UIBase Get Error") != std::string::npos)
            out->problems.push_back(file + ": " + e.Message);
    return out;
}

TEST(PopupPrefabsTest, EveryUiClassWithADocumentBindsAllItsParts) {
    // Several tests in this process register the same components, and each expects an empty list
    // back, so registering again has to be harmless.
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    std::vector<std::string> withDocument;
    for (const std::string& name : UiPrefabComponentNames()) {
        // A class without a document is passed over here, but a popup whose file has gone missing
        // is still caught: its name is then absent from the list compared at the end. That
        // comparison is also sensitive to order, which comes from UiPrefabComponentNames.
        if (!std::filesystem::exists(testsupport::SourcePath("content/Common/" + name + ".json"))) continue;
        withDocument.push_back(name);
        const auto built = BuildPopup(name);
        // Failures are added without stopping, so one run lists the problems of all documents.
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
    // The document holds the popup class and a Yes button but neither the description nor the No
    // button. Binding goes on after the first missing part, which is why both are reported and why
    // the part that is there must not be.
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
    // Children are taken by index, so the names are checked as well: if the document's order
    // changes, the test says so instead of reading the wrong object.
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
        // The lookup above leaves null when no child has the name. Stopping here gives the
        // button's name instead of a crash on the next line.
        ASSERT_NE(button, nullptr) << name;
        auto* ui = button->GetComponent<UIButton>();
        ASSERT_NE(ui, nullptr) << name;
        ASSERT_NE(ui->AniController(), nullptr) << name;
        // Any length above 0 will do, so the clips can be retimed without touching this test.
        for (const char* clip : {"PointDown", "PointUp", "Pressed"}) EXPECT_GT(ui->AniController()->GetClipLength(clip), 0.0f) << name << " " << clip;
    }
    auto* popup = yesNo->build.root->GetComponent<UIYesNoMessage>();
    ASSERT_NE(popup->AniController(), nullptr);
    for (const char* clip : {"Open", "Close"}) EXPECT_GT(popup->AniController()->GetClipLength(clip), 0.0f) << clip;
}

TEST(PopupPrefabsTest, TheShippedSceneCoverFadesInToCoverAndOutToRevealOnUnscaledTime) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    for (const char* address : {"Title/UISceneFade"}) {
        SCOPED_TRACE(address);
        platform::engine::World world;
        platform::assets::PrefabBuild build = platform::assets::BuildPrefab(world, address, platform::assets::PrefabContext{ReadContent, nullptr});
        ASSERT_TRUE(build.errors.empty()) << build.errors.front().Text();
        // The cover is driven through ISceneTransition, the interface it offers for scene changes.
        // The concrete UISceneFade is fetched only to hand it a tween manager.
        auto* cover = build.root->GetComponent<managers::ISceneTransition>();
        auto* fade = build.root->GetComponent<UISceneFade>();
        auto* group = build.root->GetComponent<platform::ui::CanvasGroup>();
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(fade, nullptr);
        ASSERT_NE(group, nullptr);
        // A manager of the test's own, moved on by hand, makes the timing exact: nothing advances
        // between two Update calls.
        platform::anim::TweenManager tweens;
        fade->SetTweens(&tweens);
        int covered = 0, revealed = 0;
        Subscription c = cover->OnCovered().Subscribe([&] { ++covered; });
        Subscription r = cover->OnRevealed().Subscribe([&] { ++revealed; });
        EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);

        cover->Cover();
        EXPECT_TRUE(cover->IsCovering());
        // The first argument is scaled time and stays 0 throughout; the second is unscaled. After
        // 0.2 s the cover is not complete, after 0.4 s it is, so a fade on scaled time would never
        // get there.
        tweens.Update(0.0f, 0.2f);  // a paused game: no scaled time passes
        EXPECT_EQ(covered, 0);
        tweens.Update(0.0f, 0.2f);
        EXPECT_EQ(covered, 1);
        EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

        // Covering lasts past the covered event and through the whole reveal, and ends together
        // with the revealed event. Code that waits for a clear screen can rely on either.
        cover->Reveal();
        EXPECT_TRUE(cover->IsCovering());  // until the screen is clear
        tweens.Update(0.0f, 0.4f);
        EXPECT_EQ(revealed, 1);
        EXPECT_FALSE(cover->IsCovering());
        EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);

        // A reveal that interrupts a cover ends it without reporting it covered.
        cover->Cover();
        // At 0.1 s the cover is still on its way, since the first round was not done at 0.2 s. The
        // reveal replaces it, so covered stays at the 1 from the first round while revealed goes
        // to 2.
        tweens.Update(0.0f, 0.1f);
        cover->Reveal();
        tweens.Update(0.0f, 0.4f);
        EXPECT_EQ(covered, 1);
        EXPECT_EQ(revealed, 2);
    }
}

TEST(PopupPrefabsTest, ACoverWithNothingToPlayReportsAtOnce) {
    // Clears the process-wide tweens, so a manager set by an earlier test cannot play this fade.
    // The object has no CanvasGroup either.
    platform::anim::Tweens::Reset();
    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("Bare");
    auto& fade = go.AddComponent<UISceneFade>();
    std::vector<std::string> events;
    Subscription c = fade.OnCovered().Subscribe([&] { events.push_back("covered"); });
    Subscription r = fade.OnRevealed().Subscribe([&] { events.push_back("revealed"); });
    // With nothing to play, the covered event comes inside the call. Subscribers must therefore be
    // in place before Cover, and whoever waits for the event is not left hanging.
    fade.Cover();
    EXPECT_TRUE(fade.IsCovering());
    fade.Reveal();
    EXPECT_FALSE(fade.IsCovering());
    // Compares the whole list, so the order is fixed and neither event may come twice.
    EXPECT_EQ(events, (std::vector<std::string>{"covered", "revealed"}));
}

TEST(PopupPrefabsTest, ACoverTakesEveryPointerHitWhileItIsUpEvenBeforeItHasFadedIn) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    platform::engine::World world;
    platform::engine::GameObject& screen = world.CreateGameObject("Screen");
    platform::ui::RectTransform::Of(screen);
    screen.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
    platform::engine::GameObject& button = world.CreateGameObject("Button", &screen);
    platform::ui::RectTransform::Of(button).SetSizeDelta({400, 400});
    button.AddComponent<platform::ui::Image>();

    platform::ui::EventSystem events(world);
    // The baseline: without a cover, the middle of the 1080 x 2160 screen hits the 400 x 400
    // button, so a different hit later is due to the cover.
    ASSERT_EQ(events.Raycast({540, 1080}).gameObject, &button);
    // Each pair gives a cover and the name of the image in it that must take the hit.
    for (const auto& [address, image] : {std::pair{"Title/UISceneFade", "Black"}, std::pair{"Title/UISceneIris", "Iris"}}) {
        SCOPED_TRACE(address);
        platform::assets::PrefabBuild build = platform::assets::BuildPrefab(world, address, platform::assets::PrefabContext{ReadContent, nullptr});
        // The cover has a canvas of its own, which needs the same size as the screen's for the
        // point to mean the same place in both. Cover is not called: being active is enough to
        // block.
        build.root->GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
        // Still transparent (the fade at alpha 0, the iris wide open): the screen behind is
        // visible but no longer reachable.
        const platform::ui::RaycastHit hit = events.Raycast({540, 1080});
        ASSERT_NE(hit.gameObject, nullptr);
        EXPECT_EQ(hit.gameObject->Name(), image);
        // Both covers are built in one world, so hiding the first also keeps it from taking the
        // second one's hit.
        build.root->SetActive(false);  // a hidden iris lets the screen be used again
        EXPECT_EQ(events.Raycast({540, 1080}).gameObject, &button);
    }
}

}  // namespace
}  // namespace cb::ui::test
