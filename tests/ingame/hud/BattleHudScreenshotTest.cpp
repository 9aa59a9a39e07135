// The battle HUD drawn on the in-game scene at a first turn, compared with screenshot goldens
// (tests/ingame/hud/golden; CB_UPDATE_GOLDENS=1 rewrites them deliberately).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ingame/hud/PlayerShieldView.h"
#include "ingame/hud/TurnBanner.h"
#include "domain/creature/Stats.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/InGameHudScene.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

constexpr const char* kGoldens = "tests/ingame/hud/golden";

// The HUD as play shows it: its texts from the game's language table, in English.
class BattleHudScreens : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
    }
};

// Each bar stands under its creature's card and is shown only while it holds an icon.
TEST(BattleHudScene, TheBarsStandUnderTheirCardsAndOnlyWithIcons) {
    testfixtures::InGameHudScene scene(CB_HUD_TEST_PACKAGE);
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    scene.FirstTurn();
    scene.Frame();
    const auto bars = scene.hud->Bars();
    ASSERT_EQ(bars.size(), 6u);
    int shown = 0;
    for (BuffBar* bar : bars) {
        const CreatureCard* card = scene.view->CardOf(*bar->BoundCreature());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(bar->GetGameObject().ActiveSelf(), !bar->Icons().empty());
        if (bar->Icons().empty()) continue;
        ++shown;
        const Vector2 at = platform::ui::RectTransform::Of(bar->GetGameObject()).AnchoredPosition();
        const Vector2 cardAt = platform::ui::RectTransform::Of(*card->Root).AnchoredPosition();
        EXPECT_FLOAT_EQ(at.x, cardAt.x);
        EXPECT_FLOAT_EQ(at.y, cardAt.y - InGameSceneView::CardHeight * 0.5f - BattleHud::BarGap);
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(bars[0]->Icons().size(), 3u);

    // The creature hiding its overhead interface (as it tells its bar) hides its bar, though its
    // card stands, until it shows it again.
    bars[0]->SetVisible(false);
    scene.Frame();
    EXPECT_FALSE(bars[0]->GetGameObject().ActiveSelf());
    EXPECT_TRUE(bars[3]->GetGameObject().ActiveSelf());
    bars[0]->SetVisible(true);
    scene.Frame();
    EXPECT_TRUE(bars[0]->GetGameObject().ActiveSelf());
}

TEST_F(BattleHudScreens, AFirstTurnWithBuffsMatchesItsGolden) {
    testfixtures::InGameHudScene scene(CB_HUD_TEST_PACKAGE);
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    scene.FirstTurn();
    scene.Frame();
    EXPECT_EQ(platform::render::test::CheckGolden(scene.surface.ReadPixels(), "hud_first_turn_buffs", 24, 0.002, kGoldens), "");
    // A stack spent and a buff ended: the counts and the row follow.
    domain::Buff& barrier = *scene.held[1];
    barrier.Internal_SetStack(3);
    scene.field.hero.OnChangeStackBuff.Raise(barrier, 3);
    scene.field.hero.OnEndBuff.Raise(*scene.held[0]);
    scene.field.enemies[2].OnEndBuff.Raise(*scene.held[4]);
    scene.Frame();
    EXPECT_EQ(platform::render::test::CheckGolden(scene.surface.ReadPixels(), "hud_buffs_spent", 24, 0.002, kGoldens), "");
}

// The relic bar below the back button, its counter shown on the relic that has one.
TEST(BattleHudScene, TheRelicBarShowsTheRunsRelicsWithTheirCounters) {
    testfixtures::InGameHudScene scene(CB_HUD_TEST_PACKAGE);
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    scene.FirstTurn();
    scene.Frame();
    const auto& buttons = scene.hud->Relics()->Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(scene.hud->Relics()->GetGameObject().ActiveSelf());
    EXPECT_EQ(buttons[0]->Badge()->Text(), "");
    EXPECT_EQ(buttons[1]->Badge()->Text(), "2");
    EXPECT_EQ(buttons[1]->Icon()->GetSprite().address, "Common/Relic/WarDrum");
}

// Every HUD widget shown at once (the bars, the relic bar, the turn banner, the shield and stat
// panels, the special stack, a toast, the log popup with its rows): no label on screen shows a
// raw text key.
TEST_F(BattleHudScreens, NoWidgetShowsARawTextKey) {
    testfixtures::InGameHudScene scene(CB_HUD_TEST_PACKAGE);
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    scene.FirstTurn();
    scene.hud->Banner()->Refresh(1);
    scene.field.hero.GetStats()->SetDefaultValue("Shield", 7);
    scene.hud->Shield()->Initialize(&scene.field.hero);
    scene.hud->Toasts()->Bind(&scene.log);
    scene.log.WriteFirstTurn();
    ASSERT_FALSE(scene.hud->Toasts()->Active().empty());
    ingame::UILog* popup = scene.OpenLog();
    ASSERT_NE(popup, nullptr);
    scene.Frames(30);
    ASSERT_FALSE(popup->ShownRows().empty());
    int shown = 0;
    for (const platform::engine::GameObject* root : {&scene.view->GetGameObject(), &popup->GetGameObject()})
        for (const platform::ui::Label* label : root->GetComponentsInChildren<platform::ui::Label>()) {
            if (label->Text().empty()) continue;
            ++shown;
            EXPECT_EQ(label->Text().find("Code."), std::string::npos) << label->GetGameObject().Name() << ": " << label->Text();
        }
    // The scene's own labels, the HUD's and the popup's rows were all looked at.
    EXPECT_GT(shown, 25);
}

// The first turn with the battle log open over it: the turn's divider, a card use with its
// damage, a buff with its icon, a shield and a heal with their sprites.
TEST_F(BattleHudScreens, TheLogPopupOpenMatchesItsGolden) {
    testfixtures::InGameHudScene scene(CB_HUD_TEST_PACKAGE);
    ASSERT_TRUE(scene.Ready()) << scene.Error();
    scene.FirstTurn();
    scene.log.WriteFirstTurn();
    ingame::UILog* popup = scene.OpenLog();
    ASSERT_NE(popup, nullptr);
    scene.Frames(30);
    EXPECT_EQ(popup->ShownRows().size(), 5u);
    EXPECT_FALSE(popup->IsEmptyShown());
    scene.Frame();
    EXPECT_EQ(platform::render::test::CheckGolden(scene.surface.ReadPixels(), "hud_log_open", 24, 0.002, kGoldens), "");
}

}  // namespace
}  // namespace cb::ingame
