// The auto-turn banner over a real battle's card table on a virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/table/UICardHands.h"
#include "ingame/hand/AutoTurnView.h"
#include "ingame/hand/HandZoneView.h"
#include "support/SourceTree.h"
#include "text/language/ExtensionLocalization.h"
#include "tests/fixtures/HandBattle.h"

namespace cb::ingame {
namespace {

// Puts the banner view on the hand zone's object next to the turn end button, and starts the
// battle only after the view has its table source. The source is a callback, so the table is
// looked up when the view asks for it. The ten frames at the end last a third of a second, longer
// than a fade, so each test starts from settled alphas.
class AutoTurnViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(battle.problem, "");
        view = &battle.zone->GetGameObject().AddComponent<AutoTurnView>(battle.zone->TurnEndButton());
        view->SetTableSource([this] { return &battle.Table(); });
        battle.Start();
        ASSERT_TRUE(battle.WaitForInput());
        Frames(10);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle.clock.StepFrame();
    }

    test::HandBattle battle{testsupport::SourcePath("content"), 2, {{"Slime", 300}}, {"Strike", "Jab", "Strike"}};
    AutoTurnView* view = nullptr;
};

TEST_F(AutoTurnViewTest, ShowAndHideCrossFadeOnceAndOnlyOnAChange) {
    ASSERT_FALSE(view->IsShown()) << "the hero's own turn shows the button";
    EXPECT_EQ(view->BannerAlpha(), 0.0f);
    EXPECT_EQ(view->ButtonAlpha(), 1.0f);
    // Counted relative to this value, since the battle's start may have caused fades of its own.
    const int before = view->CrossFades();
    view->Show("first");
    view->Show("second");
    EXPECT_EQ(view->CrossFades(), before + 1) << "the second Show only changes the text";
    EXPECT_EQ(view->Text(), "second");
    Frames(10);
    EXPECT_FLOAT_EQ(view->BannerAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(view->ButtonAlpha(), 0.0f);
    view->Hide();
    view->Hide();
    EXPECT_EQ(view->CrossFades(), before + 2) << "Hide while hidden does nothing";
    Frames(10);
    EXPECT_FLOAT_EQ(view->BannerAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(view->ButtonAlpha(), 1.0f);
    view->Show("again");
    // The reset sets both alphas at once, with no frame in between, and adds nothing to the count:
    // Show, Hide, Show and the Show after the reset make the four.
    view->ResetImmediate();
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(view->BannerAlpha(), 0.0f);
    EXPECT_EQ(view->ButtonAlpha(), 1.0f);
    view->Show("after reset");
    EXPECT_EQ(view->CrossFades(), before + 4) << "Show after a reset cross-fades again";
}

TEST_F(AutoTurnViewTest, TheFadeTakesAQuarterSecondWhateverTheGameSpeed) {
    struct Case {
        float timeScale;
    };
    for (const Case c : {Case{1.0f}, Case{4.0f}, Case{0.25f}}) {
        SCOPED_TRACE(c.timeScale);
        // Each case must start from a hidden banner, otherwise Show would only change the text and
        // no fade would run.
        view->ResetImmediate();
        battle.frames.SetTimeScale(c.timeScale);
        view->Show("x");
        Frames(4);  // 4/30 s of real time
        // Four frames give 0.133 s, and 0.133 / 0.25 is about 0.53 at every time scale. Scaled
        // time would finish the fade early at 4 and reach only about 0.13 at 0.25.
        EXPECT_NEAR(view->BannerAlpha(), (4.0f / 30.0f) / AutoTurnView::FadeSeconds, 0.02f);
        Frames(4);  // past 0.25 s
        EXPECT_FLOAT_EQ(view->BannerAlpha(), 1.0f);
    }
    battle.frames.SetTimeScale(1.0f);
}

TEST_F(AutoTurnViewTest, ItFollowsTheTablesPhase) {
    battle::UICardHands& table = battle.Table();
    struct Step {
        battle::AutoTurnPhase phase;
        const char* buddy;
        bool shown;
        const char* text;
    };
    // Buddy comes first so that the Enemy step has a shown banner to hide. A null text means that
    // the wording is not checked while the banner is hidden.
    const Step steps[] = {
        {battle::AutoTurnPhase::Buddy, "Mira", true, "Code.AutoTurn.Buddy"},
        {battle::AutoTurnPhase::Enemy, "", false, nullptr},
        {battle::AutoTurnPhase::Player, "", false, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.phase));
        table.EnterAutoTurnPhase(s.phase, s.buddy);
        // The view takes up the new phase within one frame; IsShown changes at once, while the
        // alphas would still be fading.
        Frames(1);
        EXPECT_EQ(view->IsShown(), s.shown);
        if (s.text) {
            EXPECT_EQ(view->Text(), text::ExtensionLocalization::LocalizeFormat(s.text, std::string(s.buddy)));
        }
    }
}

}  // namespace
}  // namespace cb::ingame
