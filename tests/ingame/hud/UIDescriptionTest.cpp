// The description popup a tapped intent marker opens: the marker's action's icon, name and
// description under the "next turn" title; a tap on the dim background closes it. A marker that
// shows no action any more opens nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/sceneutils/EngineHelperLookup.h"
#include "domain/creature/IEnemyAction.h"
#include "ingame/hud/UIDescription.h"
#include "ingame/scene/BehavioralProphesy.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/fixtures/CreatureFixture.h"
#include "support/SourceTree.h"
#include "tests/fixtures/InGameHudScene.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/Golden.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

// Drives the description popup through the same route a tap takes in play, with a stub action
// whose texts are fixed so that each expectation can be an exact string. The fixture loads the
// language table, builds the scene, then hangs a marker pool on a canvas and connects its tap
// callback to the popup. A test takes a marker, sets the enemy and the stub action on it, clicks
// its handler and runs frames before it looks for the popup under the popup root. The scene, pool,
// enemy and action are shared by these steps, and the pool has to go before the scene whose world
// it was built on.
class GuardIcon final : public core::IIconSprite {
public:
    std::string_view Name() const override { return "Guard"; }
    std::string_view AtlasAddress() const override { return "Common/EnemyBehavior"; }
};

// An action with no effect on the battle: the perform methods do nothing, and the getters ignore
// the creature and context and return constants.
class GuardAction final : public domain::IEnemyAction {
public:
    void PerformProphesy(domain::Creature&, domain::IBattleContext*) override {}
    void PerformRemoveProphesy(domain::Creature&, domain::BattleSidesFacet*) override {}
    // Already completed, so a caller awaiting it goes straight on.
    platform::async::Task<void> PerformExecuteAsync(domain::Creature&, domain::IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    // Hands out a plain pointer to itself, so the action must outlive the list; the fixture holds
    // it by value for that long.
    void AppendBehaviors(std::vector<domain::IEnemyAction*>& out) override { out.push_back(this); }
    core::IconSpritePtr GetIcon(domain::IBattleContext*) const override { return std::make_shared<GuardIcon>(); }
    std::string GetDisplayScript(domain::Creature&, domain::IBattleContext*) const override { return "8"; }
    std::string DisplayName(domain::IBattleContext*) const override { return "Guard"; }
    std::string Description(domain::IBattleContext*) const override { return "Gains 8 shield."; }
};

// The popup's texts as play shows them: from the game's language table, in English.
class DescriptionTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        // The scene is built once its texts are loaded, as play builds it.
        built_ = std::make_unique<testfixtures::InGameHudScene>(CB_HUD_TEST_PACKAGE);
        // A failure here leaves SetUp with the pool and enemy still null; the test body is then
        // skipped, but TearDown still runs.
        ASSERT_TRUE(Scene().Ready()) << Scene().Error();
        platform::engine::GameObject& layer = Scene().world.CreateGameObject("Markers");
        layer.AddComponent<platform::ui::Canvas>();
        pool_ = std::make_unique<BehavioralProphesyPool>(Scene().world, layer);
        // The callback captures the fixture and looks the scene up at the moment of the tap, so it
        // must not fire once the scene is gone.
        pool_->SetOnTap([this](BehavioralProphesy& marker) { UIDescription::OpenForMarker(Scene().popups, marker, "Next turn"); });
        enemy_ = domain::test::MakeCreature("Sentry");
    }
    // Runs in the reverse order of SetUp: popups close and get two frames while the scene still
    // exists, then the pool goes, then the scene, and the language fixture last.
    void TearDown() override {
        if (built_) {
            Scene().popups.CloseAllPopup();
            Scene().Frames(2);
        }
        pool_.reset();
        built_.reset();
        LocalizationTest::TearDown();
    }
    // A tap on the marker's button, as the event system delivers it.
    static void Tap(BehavioralProphesy& marker) {
        auto* handler = marker.Button().GetGameObject().GetComponent<ui::UIEventHandler>();
        // A failed assertion returns from this helper only; the calling test carries on to its own
        // checks.
        ASSERT_NE(handler, nullptr) << "the marker's icon takes taps";
        platform::ui::PointerEventData click;
        handler->OnPointerClick(click);
    }
    testfixtures::InGameHudScene& Scene() { return *built_; }
    // Gives the first popup component under the root, or null when the key is not open or no such
    // component is found.
    UIDescription* Shown() {
        if (!Scene().popups.IsOpen(UIDescription::Key)) return nullptr;
        for (UIDescription* popup : Scene().popups.Root().GetComponentsInChildren<UIDescription>()) return popup;
        return nullptr;
    }
    // A missing label yields its path, for example "(no label Content/Ex)", so the failed
    // comparison names what was not found.
    std::string TextOf(const UIDescription& popup, const char* path) const {
        const platform::ui::Label* label = core::EngineHelper::FindChildByPath<platform::ui::Label>(&popup.GetGameObject(), path);
        return label ? label->Text() : std::string("(no label ") + path + ")";
    }

    std::unique_ptr<testfixtures::InGameHudScene> built_;
    std::unique_ptr<BehavioralProphesyPool> pool_;
    std::unique_ptr<domain::Creature> enemy_;
    GuardAction guard_;
};

TEST_F(DescriptionTest, ATappedMarkerDescribesItsActionAndTheDimClosesIt) {
    BehavioralProphesy& marker = pool_->Take();
    marker.Set(*enemy_, guard_, 0, 1);
    Tap(marker);
    Scene().Frames(30);
    UIDescription* popup = Shown();
    ASSERT_NE(popup, nullptr) << "the tap opens the description";
    EXPECT_EQ(TextOf(*popup, "Content/DisplayName"), "Guard");
    EXPECT_EQ(TextOf(*popup, "Content/Description"), "Gains 8 shield.");
    EXPECT_EQ(TextOf(*popup, "Content/Ex"), "Next turn");
    const auto* icon = core::EngineHelper::FindChildByPath<platform::ui::Image>(&popup->GetGameObject(), "Content/Icon");
    ASSERT_NE(icon, nullptr);
    // The stub icon's atlas address and name joined by a slash: "Common/EnemyBehavior" and
    // "Guard".
    EXPECT_EQ(icon->GetSprite().address, "Common/EnemyBehavior/Guard");
    EXPECT_TRUE(icon->GetGameObject().ActiveSelf());
    // As the window shows it over the stage.
    popup->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
    // One more frame, so that the pixels read next are drawn at the new screen size.
    Scene().Frame();
    EXPECT_EQ(platform::render::test::CheckGolden(Scene().surface.ReadPixels(), "hud_description_open", 24, 0.002, "tests/ingame/hud/golden"), "");

    auto* dim = core::EngineHelper::FindChildByPath<ui::UIEventHandler>(&popup->GetGameObject(), "Dim");
    ASSERT_NE(dim, nullptr);
    platform::ui::PointerEventData click;
    dim->OnPointerClick(click);
    Scene().Frames(60);
    EXPECT_FALSE(Scene().popups.IsOpen(UIDescription::Key)) << "a tap on the dim background closes it";
}

TEST_F(DescriptionTest, AMarkerBackInItsPoolOpensNothing) {
    BehavioralProphesy& marker = pool_->Take();
    marker.Set(*enemy_, guard_, 0, 1);
    marker.Release();
    Tap(marker);
    // Waits as long as the test in which the popup does open, so a late opening would be caught
    // too.
    Scene().Frames(30);
    EXPECT_FALSE(Scene().popups.IsOpen(UIDescription::Key));
    // Shown again, the same marker opens its new action's description.
    marker.Set(*enemy_, guard_, 0, 1);
    // The same handler now opens the popup, which shows that the earlier silence came from the
    // release and not from a dead button.
    Tap(marker);
    Scene().Frames(30);
    EXPECT_TRUE(Scene().popups.IsOpen(UIDescription::Key));
}

}  // namespace
}  // namespace cb::ingame
