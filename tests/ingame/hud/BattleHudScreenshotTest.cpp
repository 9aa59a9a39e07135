// The battle HUD drawn on the in-game scene at a first turn, compared with screenshot goldens
// (tests/ingame/hud/golden; CB_UPDATE_GOLDENS=1 rewrites them deliberately).

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/InGameHudScene.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

constexpr const char* kGoldens = "tests/ingame/hud/golden";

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

TEST(BattleHudScene, AFirstTurnWithBuffsMatchesItsGolden) {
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

}  // namespace
}  // namespace cb::ingame
