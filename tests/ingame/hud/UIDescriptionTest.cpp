// The description popup a tapped intent marker opens: the marker's action's icon, name and
// description under the "next turn" title; a tap on the dim background closes it. A marker that
// shows no action any more opens nothing.

#include <gtest/gtest.h>

#include <memory>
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
#include "tests/fixtures/InGameHudScene.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

class GuardIcon final : public core::IIconSprite {
public:
    std::string_view Name() const override { return "Guard"; }
    std::string_view AtlasAddress() const override { return "Common/EnemyBehavior"; }
};

class GuardAction final : public domain::IEnemyAction {
public:
    void PerformProphesy(domain::Creature&, domain::IBattleContext*) override {}
    void PerformRemoveProphesy(domain::Creature&, domain::BattleSidesFacet*) override {}
    platform::async::Task<void> PerformExecuteAsync(domain::Creature&, domain::IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    void AppendBehaviors(std::vector<domain::IEnemyAction*>& out) override { out.push_back(this); }
    core::IconSpritePtr GetIcon(domain::IBattleContext*) const override { return std::make_shared<GuardIcon>(); }
    std::string GetDisplayScript(domain::Creature&, domain::IBattleContext*) const override { return "8"; }
    std::string DisplayName(domain::IBattleContext*) const override { return "Guard"; }
    std::string Description(domain::IBattleContext*) const override { return "Gains 8 shield."; }
};

class DescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready()) << scene_.Error();
        platform::engine::GameObject& layer = scene_.world.CreateGameObject("Markers");
        layer.AddComponent<platform::ui::Canvas>();
        pool_ = std::make_unique<BehavioralProphesyPool>(scene_.world, layer);
        pool_->SetOnTap([this](BehavioralProphesy& marker) { UIDescription::OpenForMarker(scene_.popups, marker, "Next turn"); });
        enemy_ = domain::test::MakeCreature("Sentry");
    }
    void TearDown() override {
        scene_.popups.CloseAllPopup();
        scene_.Frames(2);
    }
    // A tap on the marker's button, as the event system delivers it.
    static void Tap(BehavioralProphesy& marker) {
        auto* handler = marker.Button().GetGameObject().GetComponent<ui::UIEventHandler>();
        ASSERT_NE(handler, nullptr) << "the marker's icon takes taps";
        platform::ui::PointerEventData click;
        handler->OnPointerClick(click);
    }
    UIDescription* Shown() {
        if (!scene_.popups.IsOpen(UIDescription::Key)) return nullptr;
        for (UIDescription* popup : scene_.popups.Root().GetComponentsInChildren<UIDescription>()) return popup;
        return nullptr;
    }
    std::string TextOf(const UIDescription& popup, const char* path) const {
        const platform::ui::Label* label = core::EngineHelper::FindChildByPath<platform::ui::Label>(&popup.GetGameObject(), path);
        return label ? label->Text() : std::string("(no label ") + path + ")";
    }

    testfixtures::InGameHudScene scene_{CB_HUD_TEST_PACKAGE};
    std::unique_ptr<BehavioralProphesyPool> pool_;
    std::unique_ptr<domain::Creature> enemy_;
    GuardAction guard_;
};

TEST_F(DescriptionTest, ATappedMarkerDescribesItsActionAndTheDimClosesIt) {
    BehavioralProphesy& marker = pool_->Take();
    marker.Set(*enemy_, guard_, 0, 1);
    Tap(marker);
    scene_.Frames(30);
    UIDescription* popup = Shown();
    ASSERT_NE(popup, nullptr) << "the tap opens the description";
    EXPECT_EQ(TextOf(*popup, "Content/DisplayName"), "Guard");
    EXPECT_EQ(TextOf(*popup, "Content/Description"), "Gains 8 shield.");
    EXPECT_EQ(TextOf(*popup, "Content/Ex"), "Next turn");
    const auto* icon = core::EngineHelper::FindChildByPath<platform::ui::Image>(&popup->GetGameObject(), "Content/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSprite().address, "Common/EnemyBehavior/Guard");
    EXPECT_TRUE(icon->GetGameObject().ActiveSelf());

    auto* dim = core::EngineHelper::FindChildByPath<ui::UIEventHandler>(&popup->GetGameObject(), "Dim");
    ASSERT_NE(dim, nullptr);
    platform::ui::PointerEventData click;
    dim->OnPointerClick(click);
    scene_.Frames(60);
    EXPECT_FALSE(scene_.popups.IsOpen(UIDescription::Key)) << "a tap on the dim background closes it";
}

TEST_F(DescriptionTest, AMarkerBackInItsPoolOpensNothing) {
    BehavioralProphesy& marker = pool_->Take();
    marker.Set(*enemy_, guard_, 0, 1);
    marker.Release();
    Tap(marker);
    scene_.Frames(30);
    EXPECT_FALSE(scene_.popups.IsOpen(UIDescription::Key));
    // Shown again, the same marker opens its new action's description.
    marker.Set(*enemy_, guard_, 0, 1);
    Tap(marker);
    scene_.Frames(30);
    EXPECT_TRUE(scene_.popups.IsOpen(UIDescription::Key));
}

}  // namespace
}  // namespace cb::ingame
