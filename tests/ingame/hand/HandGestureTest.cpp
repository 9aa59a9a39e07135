// The hand's gestures in a real battle on a virtual clock: synthetic pointer events through the
// toolkit's event system, the frames stepped one by one.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/UIArrowLine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"

namespace cb::ingame {
namespace {

using domain::HandCardMode;

// Each test gets a new battle on the same seed, so hand and enemies start out alike and no test
// sees another's plays.
class HandGestureTest : public ::testing::Test {
protected:
    // Slime and Goblin; the whole deck is the first hand: three Strikes (cost 1) and the
    // unaffordable Heavy.
    HandGestureTest() : battle(testsupport::SourcePath("content"), 11, {{"Slime", 200}, {"Goblin", 200}}, {"Strike", "Strike", "Strike", "Heavy"}) {}
    // The checks sit here because a fatal assertion cannot be used in a constructor; if one fails,
    // the test body is not run.
    void SetUp() override {
        ASSERT_EQ(battle.problem, "");
        battle.Start();
        ASSERT_TRUE(battle.WaitForInput()) << "the hero's first turn";
    }

    // Returns the first match in the view's order, so with three Strikes in hand it is one of
    // several. Faces that show no card are skipped, and null means the code is not shown.
    HandCardControl* Face(std::string_view code) const {
        for (HandCardControl* c : battle.zone->Cards())
            if (c->ShownCard() && c->ShownCard()->CodeName().view() == code) return c;
        return nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle.clock.StepFrame();
    }
    // Reads the table and not the faces, so a card counts as played when the battle has taken it,
    // whatever is still animating.
    int32_t HandCount() { return battle.Table().Sort().Count(); }
    // Moves the pointer in the given number of frames, one step a frame.
    void Glide(int id, Vector2 from, Vector2 to, int steps) {
        // Starts at 1, so the first move already leaves the start point and the last lands on the
        // end point. The frame after each move lets the hand react to every step: 200 px in 4
        // steps is 50 px a frame.
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            battle.events.PointerMove(id, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            Frames(1);
        }
    }

    test::HandBattle battle;
};

TEST_F(HandGestureTest, APressBecomesADragOnlyPastTheDeadZoneWithinTheUpwardCone) {
    struct Case {
        const char* name;
        Vector2 travel;
        HandCardMode mode;
        bool pressKept;
    };
    // The dead zone ends between 21 and 22 px. The cone is measured from straight up: 50 across
    // and 30 up is atan(50 / 30) = 59.0 degrees, 52 across is 60.02. Travel past the dead zone but
    // outside the cone gives the press up for good.
    const Case cases[] = {
        {"21 px straight up stays a press", {0, 21}, HandCardMode::Origin, true},
        {"22 px straight up is a drag", {0, 22}, HandCardMode::Use, true},
        {"30 up and 50 sideways is within 60 degrees", {50, 30}, HandCardMode::Use, true},
        {"30 up and 52 sideways is outside the cone", {52, 30}, HandCardMode::Origin, false},
        {"22 px straight down abandons the press", {0, -22}, HandCardMode::Origin, false},
        {"22 px sideways abandons the press", {-22, 0}, HandCardMode::Origin, false},
    };
    // Taken once for all cases, since none of them may play a card.
    const int32_t before = HandCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up anew for each case, after the previous one has put its card back.
        HandCardControl* face = Face("Strike");
        ASSERT_NE(face, nullptr);
        const Vector2 at = face->Position();
        battle.events.PointerDown(0, at);
        Frames(1);
        battle.events.PointerMove(0, {at.x + c.travel.x, at.y + c.travel.y});
        Frames(1);
        EXPECT_EQ(face->Mode(), c.mode);
        EXPECT_EQ(face->Card()->Mode(), c.mode) << "the headless card took the same mode";
        // A press that became a drag still counts as down; an abandoned one does not, although the
        // pointer has not been released.
        EXPECT_EQ(face->PtrDown(), c.pressKept);
        // The table counts drags itself, so it must agree with the view about which presses became
        // one.
        EXPECT_EQ(battle.Table().DragCount(), c.mode == HandCardMode::Use ? 1 : 0);
        // Released below the use line: back to rest, never played.
        battle.events.PointerUp(0, {at.x + c.travel.x, at.y + c.travel.y});
        // Half a second for the card to travel back before its position is compared.
        Frames(15);
        EXPECT_EQ(face->Mode(), HandCardMode::Origin);
        EXPECT_FALSE(face->PtrDown());
        EXPECT_EQ(HandCount(), before);
        EXPECT_NEAR(face->Position().y, face->RestPosition().y, 0.5f) << "back in its slot";
    }
}

TEST_F(HandGestureTest, HoldingStillOpensThePreviewAndDraggingItUpPastTheLinePlaysIt) {
    HandCardControl* face = Face("Strike");
    ASSERT_NE(face, nullptr);
    const Vector2 at = face->Position();
    battle.events.PointerDown(0, at);
    Frames(8);  // 0.27 s
    EXPECT_EQ(face->Mode(), HandCardMode::Origin);
    // The gauge already runs while the card still rests; the hold has not yet reached its 0.3 s.
    EXPECT_TRUE(face->States().Origin().GaugeRunning());
    Frames(2);  // past 0.3 s
    EXPECT_EQ(face->Mode(), HandCardMode::View);
    EXPECT_GT(face->Scale(), 1.1f) << "lifted and enlarged";

    // Still below the line: a release returns it without playing.
    const int32_t before = HandCount();
    // Released at the press point, so this shows that a preview alone does not play the card.
    battle.events.PointerUp(0, at);
    Frames(15);
    EXPECT_EQ(face->Mode(), HandCardMode::Origin);
    EXPECT_EQ(HandCount(), before);

    // Previewed again, then dragged above the line: Use, and the release plays it.
    battle.events.PointerDown(0, at);
    // The hold is counted afresh: ten frames from the new press are 0.33 s, enough for a second
    // preview.
    Frames(10);
    ASSERT_EQ(face->Mode(), HandCardMode::View);
    // Enemies keep the room's order, so index 1 is the Goblin, drawn at x 500.
    domain::Creature* goblin = battle.Enemies().Enemies[1].get();
    const float hp = goblin->CurrentHp();
    // From a preview the drag goes straight into Use; the target is read before the release, so
    // the play can be tied to it.
    Glide(0, at, battle.ScreenOf(*goblin), 6);
    EXPECT_EQ(face->Mode(), HandCardMode::Use);
    EXPECT_EQ(battle.Table().TargetEnemy(), goblin);
    battle.events.PointerUp(0, battle.ScreenOf(*goblin));
    Frames(30);
    EXPECT_EQ(HandCount(), before - 1);
    // Compared as less than the earlier value, so the test does not depend on the exact damage.
    EXPECT_LT(goblin->CurrentHp(), hp);
}

TEST_F(HandGestureTest, ADragAimsTheArrowAtTheSteppedEnemyAndReleasingAboveTheLinePlaysOnIt) {
    HandCardControl* face = Face("Strike");
    ASSERT_NE(face, nullptr);
    const Vector2 at = face->Position();
    domain::Creature* slime = battle.Enemies().Enemies[0].get();
    domain::Creature* goblin = battle.Enemies().Enemies[1].get();
    // 350 is the midpoint between the two enemies. Further right, the drag would start on the
    // goblin and the steps below would not begin from the slime.
    ASSERT_LT(at.x, 350) << "the card rests nearer the slime (x 200) than the goblin (x 500)";
    battle.events.PointerDown(0, at);
    Frames(1);
    Glide(0, at, {at.x, 1200}, 8);  // straight up: the aim starts at the nearest enemy
    ASSERT_EQ(face->Mode(), HandCardMode::Use);
    // The enemy is chosen by x alone here: the pointer stops at y 1200, well below the enemies at
    // 1500.
    EXPECT_EQ(battle.Table().TargetEnemy(), slime);
    ASSERT_NE(battle.zone->Arrow(), nullptr);
    EXPECT_TRUE(battle.zone->Arrow()->GetGameObject().ActiveInHierarchy());
    // The arrow ends on the enemy's own point and not under the pointer.
    EXPECT_NEAR(battle.zone->Arrow()->EndPoint().x, 200, 0.5f);
    EXPECT_NEAR(battle.zone->Arrow()->EndPoint().y, 1500, 0.5f);
    EXPECT_NEAR(battle.zone->ArrowHead()->Tip().x, 200, 0.5f) << "the head's tip on the target";
    EXPECT_GT(battle.zone->Arrow()->QuadCount() + battle.zone->Arrow()->TotalLength(), 0.0f);
    EXPECT_TRUE(battle.zone->UseLine()->ActiveSelf()) << "the use line shows while dragging";
    // One step is 6% of the screen (64.8 px); the aim moves once the pointer is 0.6 step on.
    Glide(0, {at.x, 1200}, {at.x + 30, 1200}, 3);
    EXPECT_EQ(battle.Table().TargetEnemy(), slime) << "0.46 step: the aim holds";
    // Goes on from where the last glide stopped, so the travel adds up to 45 px. The switch comes
    // at 0.6 x 64.8 = 38.9 px; these 15 px alone would not reach it.
    Glide(0, {at.x + 30, 1200}, {at.x + 45, 1200}, 2);
    EXPECT_EQ(battle.Table().TargetEnemy(), goblin) << "0.69 step: the next enemy";
    EXPECT_NEAR(battle.zone->Arrow()->EndPoint().x, 500, 0.5f);

    // Both values are taken after aiming and before the release, so any change below comes from
    // the play.
    const float hp = goblin->CurrentHp(), slimeHp = slime->CurrentHp();
    const int32_t before = HandCount();
    battle.events.PointerUp(0, {at.x + 45, 1200});
    Frames(30);
    EXPECT_EQ(HandCount(), before - 1);
    EXPECT_LT(goblin->CurrentHp(), hp);
    // Exact equality is right here: a one-target card must leave the other enemy untouched.
    EXPECT_EQ(slime->CurrentHp(), slimeHp);
    EXPECT_FALSE(battle.zone->Arrow()->GetGameObject().ActiveInHierarchy()) << "the arrow goes with the drag";
    EXPECT_FALSE(battle.zone->UseLine()->ActiveSelf());
    EXPECT_EQ(battle.Table().DragCount(), 0);
}

TEST_F(HandGestureTest, AReleaseExactlyOnTheUseLineReturnsTheCard) {
    HandCardControl* face = Face("Strike");
    ASSERT_NE(face, nullptr);
    const Vector2 at = face->Position();
    // Asks the view for the line instead of repeating a number, so the test follows the layout.
    const float line = battle.zone->UseThresholdY();
    battle.events.PointerDown(0, at);
    Frames(1);
    Glide(0, at, {at.x, line}, 6);
    // Use mode is reached without crossing the line, so the mode alone does not decide whether a
    // release plays the card.
    ASSERT_EQ(face->Mode(), HandCardMode::Use);
    const int32_t before = HandCount();
    // Mana is compared as well as the hand, so a card that was paid for and then returned would be
    // noticed.
    const int32_t mana = battle.Table().Mana().CurrentMana();
    battle.events.PointerUp(0, {at.x, line});
    Frames(15);
    EXPECT_EQ(HandCount(), before);
    EXPECT_EQ(battle.Table().Mana().CurrentMana(), mana);
    EXPECT_EQ(face->Mode(), HandCardMode::Origin);
    // One pixel above: played.
    battle.events.PointerDown(0, face->Position());
    Frames(1);
    Glide(0, face->Position(), {at.x, line + 1}, 6);
    battle.events.PointerUp(0, {at.x, line + 1});
    Frames(15);
    // Together with the first half this fixes the rule as strictly above: y equal to the line
    // returns the card, one pixel more plays it.
    EXPECT_EQ(HandCount(), before - 1);
}

TEST_F(HandGestureTest, AnUnaffordableCardIsNeitherDraggedNorPreviewedAndSaysWhy) {
    HandCardControl* heavy = Face("Heavy");
    ASSERT_NE(heavy, nullptr) << "the seed deals the Heavy card in the first hand";
    // Heavy costs 9, more than the hero can pay in the first turn, and its face shows that before
    // it is touched.
    EXPECT_TRUE(heavy->IsGray());
    const Vector2 at = heavy->Position();
    battle.events.PointerDown(0, at);
    Frames(1);
    // The press is refused as it goes down, so the later moves have no drag to start.
    EXPECT_FALSE(heavy->PtrDown());
    EXPECT_EQ(battle.zone->HintKey(), HandZoneView::NotEnoughManaKey);
    Glide(0, at, {at.x, 1500}, 6);
    // With the frames before them these make 19, about 0.63 s of holding, twice what opens a
    // preview on a payable card.
    Frames(12);  // longer than a long press
    EXPECT_EQ(heavy->Mode(), HandCardMode::Origin);
    const int32_t before = HandCount();
    battle.events.PointerUp(0, {at.x, 1500});
    Frames(5);
    EXPECT_EQ(HandCount(), before);
    // About 2.3 s more, after which the hint's text must be empty and not merely faint.
    Frames(70);
    EXPECT_EQ(battle.zone->HintText(), "") << "the hint fades";
}

TEST_F(HandGestureTest, ASecondPointerNeitherTakesAnotherCardNorEndsTheFirstDrag) {
    const auto& faces = battle.zone->Cards();
    HandCardControl* first = nullptr;
    HandCardControl* second = nullptr;
    for (HandCardControl* c : faces) {
        // Passes over empty faces and the Heavy card: the second card must be playable, or its
        // refusal would prove nothing about the second pointer.
        if (!c->ShownCard() || c->ShownCard()->CodeName().view() != "Strike") continue;
        if (!first) {
            first = c;
        } else {
            second = c;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both positions are read before any press, because a dragged card leaves its slot.
    const Vector2 a = first->Position(), b = second->Position();
    battle.events.PointerDown(0, a);
    Frames(1);
    Glide(0, a, {a.x, a.y + 200}, 4);
    // The first drag has to be under way here; otherwise the second pointer would simply be the
    // first to take a card.
    ASSERT_EQ(first->Mode(), HandCardMode::Use);
    // A second finger presses another card and drags it up: nothing happens to it.
    battle.events.PointerDown(1, b);
    Frames(1);
    Glide(1, b, {b.x, b.y + 200}, 4);
    EXPECT_FALSE(second->PtrDown());
    EXPECT_EQ(second->Mode(), HandCardMode::Origin);
    // Its release above the line plays nothing and leaves the first drag going.
    const int32_t before = HandCount();
    // High enough that the first pointer's release there would play a card, so this shows that
    // releases are matched to the pointer that took the card.
    battle.events.PointerUp(1, {b.x, b.y + 800});
    Frames(3);
    EXPECT_EQ(HandCount(), before);
    EXPECT_EQ(first->Mode(), HandCardMode::Use);
    EXPECT_TRUE(first->PtrDown());
    // Carries on with the first pointer to the slime's point; one card fewer at the end shows its
    // drag survived the other pointer.
    battle.events.PointerMove(0, {200, 1500});
    Frames(3);
    battle.events.PointerUp(0, {200, 1500});
    Frames(15);
    EXPECT_EQ(HandCount(), before - 1);
}

TEST_F(HandGestureTest, LosingFocusDropsTheDragWithoutPlaying) {
    HandCardControl* face = Face("Strike");
    ASSERT_NE(face, nullptr);
    const Vector2 at = face->Position();
    battle.events.PointerDown(0, at);
    Frames(1);
    // Ends above the use line, where a release would play the card, so the loss of focus is what
    // prevents it.
    Glide(0, at, {200, 1500}, 6);
    ASSERT_EQ(face->Mode(), HandCardMode::Use);
    const int32_t before = HandCount();
    // Focus is lost through the frame loop, with no pointer event sent: the hand has to drop the
    // drag by itself, and within one frame.
    battle.frames.SetFocus(false);
    Frames(1);
    EXPECT_EQ(face->Mode(), HandCardMode::Origin);
    EXPECT_FALSE(face->PtrDown());
    EXPECT_EQ(battle.Table().DragCount(), 0);
    battle.frames.SetFocus(true);
    // The pointer is still down as far as the event system was told, so its release does arrive
    // and must find no drag to finish.
    battle.events.PointerUp(0, {200, 1500});
    Frames(15);
    EXPECT_EQ(HandCount(), before) << "the release after the focus came back plays nothing";
}

TEST_F(HandGestureTest, TheTurnEndButtonAsksTheTableWhichEndsTheTurnAsItsQuestionIsAnswered) {
    platform::engine::GameObject* button = battle.zone->TurnEndButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(battle.Table().IsTurnEndButtonOn());
    // The anchored position serves directly as a pointer position, as the button is tapped where
    // it is laid out.
    const Vector2 center = platform::ui::RectTransform::Of(*button).AnchoredPosition();
    run::HeadlessBattleContext& context = battle.Context();
    // The turn counter shows whether a turn ended; the question counter below shows whether the
    // table was asked. Both are needed, because a declined question changes just the second.
    const int32_t round = context.BattleHandler()->TurnCount();
    // Cards are still playable: the table asks first. Declined, the turn goes on.
    context.CardTablePrompt().Answer = {false, false};
    battle.events.Tap(0, center);
    Frames(2);
    EXPECT_EQ(context.CardTablePrompt().Questions, 1);
    EXPECT_EQ(context.BattleHandler()->TurnCount(), round);
    EXPECT_TRUE(context.BattleHandler()->IsManualAllyTurn());
    // A press on a card's face passes the button by: no turn end.
    HandCardControl* face = Face("Strike");
    ASSERT_NE(face, nullptr);
    // A tap without travel leaves the card in hand, so the cards stay playable and the next tap on
    // the button is asked about again.
    battle.events.Tap(0, face->Position());
    Frames(2);
    EXPECT_EQ(context.CardTablePrompt().Questions, 1);
    // Confirmed, the turn ends (the enemies act at once headless, and the next turn begins).
    context.CardTablePrompt().Answer = {true, false};
    // Read just before the tap, so that the difference is this turn's change alone.
    const int32_t turns = battle.person.turns;
    battle.events.Tap(0, center);
    Frames(2);
    EXPECT_EQ(context.CardTablePrompt().Questions, 2);
    EXPECT_EQ(context.BattleHandler()->TurnCount(), round + 1);
    // The counter rises when the hero's next turn starts, so the enemies' turn has come and gone
    // within these two frames.
    EXPECT_EQ(battle.person.turns, turns + 1);
}

}  // namespace
}  // namespace cb::ingame
