// The hand's flights and last looks in a real battle on a virtual clock: trail cards, the
// looks of cards leaving the hand as the table decided, cards joining it from their source,
// the use line's fade and the auto-play toggle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "battle/autodrive/AutoPlayController.h"
#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "domain/card/Card.h"
#include "ingame/card/TrailCard.h"
#include "ingame/hand/AutoPlayView.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/UseLineView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"

namespace cb::ingame {
namespace {

using domain::HandCardMode;

// Each test gets its own battle, already at the hero's first input, so the hand is dealt before
// the body runs. Nothing moves until a test steps frames, which is why positions and alphas can be
// checked at an exact frame.
class HandMotionTest : public ::testing::Test {
protected:
    // Strike is in the deck twice, so a lookup by code can still find a copy after one has left
    // the hand.
    HandMotionTest() : battle(testsupport::SourcePath("content"), 11, {{"Slime", 400}, {"Goblin", 400}}, {"Strike", "Jab", "Strike", "Heavy"}) {}
    // A fatal failure here makes gtest skip the test body, so no test goes on with a battle that
    // failed to load or never reached the hero's turn.
    void SetUp() override {
        ASSERT_EQ(battle.problem, "");
        battle.Start();
        ASSERT_TRUE(battle.WaitForInput()) << "the hero's first turn";
    }
    // The frame counts in the tests assume 30 frames a second: 0.2 s is six frames, 0.3 s is nine.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle.clock.StepFrame();
    }
    // Gives the first match in row order, or null. With two Strikes in hand it can't tell them
    // apart, so a test that follows one particular card must compare domain card pointers instead.
    HandCardControl* Face(std::string_view code) const {
        for (HandCardControl* c : battle.zone->Cards())
            if (c->ShownCard() && c->ShownCard()->CodeName().view() == code) return c;
        return nullptr;
    }
    // Null when no face shows the code, and also when the face found holds no hand card.
    battle::HandCard* Card(std::string_view code) {
        HandCardControl* face = Face(code);
        return face ? face->Card() : nullptr;
    }
    // Counts the layer's children, so a trail is included until its object has really been
    // destroyed, not just until it arrives.
    int Trails() const { return static_cast<int>(battle.zone->TrailLayer()->ChildCount()); }

    test::HandBattle battle;
};

TEST_F(HandMotionTest, ATrailCardFliesAnArcAndGoesAfterItsWakeFades) {
    struct Case {
        const char* name;
        Vector2 from, to;
        float fade;
        // Frames after arrival the object is still there.
        int lingers;
    };
    const Case cases[] = {
        {"to itself: rises half the arc's height and comes back", {300, 300}, {300, 300}, 0.0f, 0},
        {"across, no wake fade: gone in the frame it arrives", {100, 200}, {900, 200}, 0.0f, 0},
        {"across, a 0.2 s wake fade keeps it six frames", {100, 200}, {900, 200}, 0.2f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Trails();
        TrailCard& trail = battle.zone->LaunchTrail(c.from, c.to, 1.0f);
        // Set after the launch but before the first frame, so it is in force long before the
        // arrival that starts the fade.
        trail.trailFadeTime = c.fade;
        float peak = c.from.y;
        int frames = 0;
        // The limit of 20 frames ends the loop even if a trail never arrives; the check on the
        // frame count then reports it.
        while (trail.IsFlying() && frames < 20) {
            Frames(1);
            ++frames;
            // Once the count has fallen back the trail object is gone, and reading its position
            // through the reference would touch a destroyed object.
            if (Trails() == before) break;
            peak = std::max(peak, trail.Position().y);
        }
        EXPECT_LE(frames, 10) << "0.3 s at 30 frames a second (one frame's rounding)";
        // Halfway along a quadratic curve the height is a quarter of each end plus half the
        // control point. From 200 to 200 with a control point H above the midpoint that is 50 + 50
        // + (200 + H) / 2 = 200 + H / 2. The peak is sampled once a frame and can miss the very
        // top, hence the tolerance of 6.
        const float midY = (c.from.y + c.to.y) / 2 + TrailCard::DefaultHeight / 2;
        EXPECT_NEAR(peak, midY, 6.0f) << "the curve's top is half its control point's height above the midpoint";
        if (c.lingers == 0) {
            Frames(1);  // the destruction ends the frame
            EXPECT_EQ(Trails(), before);
            continue;
        }
        EXPECT_EQ(trail.Position(), c.to);
        EXPECT_TRUE(trail.HasArrived());
        // 0.2 s is six frames. Five are stepped first and the object must still be there; two more
        // then pass the end, with one frame to spare for rounding and the destruction.
        Frames(c.lingers - 1);
        EXPECT_EQ(Trails(), before + 1) << "the wake still fades";
        Frames(2);
        EXPECT_EQ(Trails(), before);
    }
}

TEST_F(HandMotionTest, ASecondDestinationRestartsTheFlightFromWhereTheCardIs) {
    TrailCard& trail = battle.zone->LaunchTrail({100, 100}, {900, 100}, 1.0f);
    // Four frames of about nine, so the card is well on its way but has not arrived when the
    // second destination comes.
    Frames(4);
    const Vector2 mid = trail.Position();
    ASSERT_GT(mid.x, 100);
    trail.SetDest({100, 1000});
    Frames(1);
    // At an even pace the card would be near x = 455 by now, so a restart from x = 100 would show
    // as a jump of about 355, far over the limit of 120.
    EXPECT_LT(std::abs(trail.Position().x - mid.x), 120.0f) << "no jump back to the first start";
    Frames(10);
    EXPECT_FALSE(trail.IsFlying());
    EXPECT_EQ(trail.Position(), (Vector2{100, 1000}));
    // Turned along its way: heading straight right is a quarter turn from upright.
    TrailCard& right = battle.zone->LaunchTrail({100, 100}, {100, 100}, 1.0f);
    // With no arc the path is a straight line, so the heading is exact and the tight tolerance
    // holds. The trail is first launched to its own place so that the height can be set before the
    // real flight begins.
    right.height = 0;
    right.SetDest({900, 100});
    Frames(1);
    EXPECT_NEAR(right.RotationZ(), 90.0f, 0.01f);
}

TEST_F(HandMotionTest, ACardLeavingTheHandPlaysTheLookTheTableChose) {
    struct Case {
        const char* name;
        HandLeaveMotion motion;
        float duration;
        bool trail;
    };
    const Case cases[] = {
        {"played: rises and fades while a trail flies to the pile", HandLeaveMotion::Rise, HandCardControl::PlayRiseDuration, true},
        {"vanished by a keyword: fades slowly where it is", HandLeaveMotion::Dissolve, HandCardControl::VanishDuration, false},
        {"removed: no look", HandLeaveMotion::None, 0, false},
    };
    // The cases run one after another on the same hand, so every count is compared with one taken
    // at the start of its own case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandCardControl* face = Face("Jab");
        // The deck holds one Jab; once it has left the hand, the later cases use a Strike.
        if (!face) face = Face("Strike");
        ASSERT_NE(face, nullptr);
        battle::HandCard* card = face->Card();
        // Taken before the card leaves, as the starting point for the rise and for the dissolve
        // that must not move.
        const Vector2 at = face->Position();
        const int trails = Trails();
        const size_t handBefore = battle.zone->Cards().size();
        switch (c.motion) {
            case HandLeaveMotion::Rise:
                // The table's own play: the enemy aimed first, as a release would.
                battle.Table().TargetHandler().SetAutoTarget(battle.FirstStandingEnemy());
                card->ReleaseAboveUseLine();
                break;
            case HandLeaveMotion::Dissolve:
                battle.Table().Sort().RemoveHandVanish(card);
                break;
            default:
                battle.Table().Sort().RemoveHand(card);
                break;
        }
        // The table drops the card at once, and the look and its trail start in the same call,
        // before any frame is stepped. Only the row of faces waits for the next frame.
        ASSERT_FALSE(battle.Table().Sort().Contains(card));
        EXPECT_EQ(Trails(), trails + (c.trail ? 1 : 0));
        EXPECT_EQ(face->Leaving(), c.motion);
        if (c.motion != HandLeaveMotion::None) {
            EXPECT_EQ(face->Card(), nullptr) << "the face lets the headless card go at once";
        }
        Frames(1);
        EXPECT_EQ(battle.zone->Cards().size(), handBefore - 1) << "the row closes up";
        if (c.motion == HandLeaveMotion::None) {
            EXPECT_TRUE(battle.zone->LeavingCards().empty());
            EXPECT_FALSE(face->Root().ActiveSelf());
            continue;
        }
        // A face with a look moves from the row to the leaving list and stays usable there, which
        // is why the pointer can still be read below.
        ASSERT_EQ(battle.zone->LeavingCards().size(), 1u);
        Frames(2);
        EXPECT_LT(face->Alpha(), 1.0f);
        EXPECT_GT(face->Alpha(), 0.0f);
        if (c.motion == HandLeaveMotion::Rise) {
            EXPECT_GT(face->Position().y, at.y);
        } else {
            EXPECT_EQ(face->Position(), at);
        }
        // The cast drops any fraction of a frame and the added one makes up for it: a look of 0.5
        // s gives 15 + 1 = 16 frames, on top of the three already stepped.
        Frames(static_cast<int>(c.duration * 30) + 1);
        EXPECT_TRUE(battle.zone->LeavingCards().empty()) << "the face is free again";
        EXPECT_FALSE(face->Root().ActiveSelf());
        Frames(12);  // the trail is gone too
        EXPECT_EQ(Trails(), trails);
    }
}

TEST_F(HandMotionTest, TheTurnEndsDiscardFliesEachCardIntoThePile) {
    const size_t held = battle.zone->Cards().size();
    // With an empty hand the loops below would check nothing.
    ASSERT_GT(held, 0u);
    battle.Table().Sort().RemoveAllHandCards();
    ASSERT_EQ(battle.Table().Sort().Count(), 0);
    Frames(1);
    ASSERT_EQ(battle.zone->LeavingCards().size(), held);
    const Vector2 pile = battle.zone->Settings().DiscardPoint;
    for (HandCardControl* c : battle.zone->LeavingCards()) EXPECT_EQ(c->Leaving(), HandLeaveMotion::IntoPile);
    Frames(6);  // the whole 0.2 s
    for (HandCardControl* c : battle.zone->LeavingCards()) {
        EXPECT_EQ(c->Position(), pile);
        EXPECT_NEAR(c->Scale(), HandCardControl::PlayEndScale, 0.001f);
    }
    Frames(1);
    EXPECT_TRUE(battle.zone->LeavingCards().empty());
    EXPECT_EQ(Trails(), 0) << "the card flies itself: no trail";
}

TEST_F(HandMotionTest, ACardJoiningTheHandComesFromItsSource) {
    struct Case {
        const char* name;
        bool fromDiscard;
    };
    for (const Case c : {Case{"returned from the discard pile", true}, Case{"inserted by an effect", false}}) {
        SCOPED_TRACE(c.name);
        battle::HandCard* jab = Card("Strike");
        ASSERT_NE(jab, nullptr);
        // The domain card is the thing followed through the piles. The hand card is not used after
        // the discard, and coming back is checked by this pointer.
        domain::Card* card = jab->GetCard();
        battle.Table().Cemetery().DiscardFromHand(*jab, domain::CemeteryReason::ActiveDiscard);
        // Lets the discard's own look and trail finish, so the count taken next is a steady
        // baseline.
        Frames(20);
        const int trails = Trails();
        if (c.fromDiscard) {
            ASSERT_TRUE(battle.Table().Cemetery().ReturnToHand(card));
        } else {
            // The card is taken out of the discard pile before it is added to the hand, so that it
            // never stands in both.
            ASSERT_TRUE(battle.Table().Cemetery().RemoveCemeteryCard(card));
            ASSERT_NE(battle.Table().Sort().AddHandNow(card, false), nullptr);
        }
        EXPECT_EQ(Trails(), trails) << "the screen shows it at its next frame";
        Frames(1);
        // Found by pointer, because a lookup by code could return the other Strike.
        HandCardControl* face = nullptr;
        for (HandCardControl* f : battle.zone->Cards())
            if (f->ShownCard() == card) face = f;
        ASSERT_NE(face, nullptr);
        const Vector2 source = c.fromDiscard ? battle.zone->Settings().DiscardPoint : battle.zone->Settings().MiddlePoint;
        EXPECT_EQ(Trails(), trails + 1) << "a trail card flies from the source to the slot";
        const auto distance = [](Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
        // A face put straight into its slot would be the full distance from the source, so staying
        // within half of it proves that the flight began at the source.
        EXPECT_LT(distance(face->Position(), source), 0.5f * distance(source, face->RestPosition()))
            << "one frame out of its source, still nearer it than its slot";
        Frames(15);
        EXPECT_EQ(face->Position(), face->RestPosition()) << "at rest in its slot";
    }
}

TEST_F(HandMotionTest, TheUseLineFadesWithTheDragOnGameTime) {
    UseLineView* line = battle.zone->UseLineFade();
    ASSERT_NE(line, nullptr);
    // A table is required: a null one is refused with an exception instead of being ignored.
    EXPECT_THROW(line->Initialize(nullptr), std::logic_error);
    EXPECT_EQ(line->GetThresholdMouseY(), 0.0f) << "no line rectangle";
    struct Case {
        float timeScale;
    };
    // The second pass doubles the time scale to show that the fade follows game time and not the
    // number of frames.
    for (const Case c : {Case{1.0f}, Case{2.0f}}) {
        SCOPED_TRACE(c.timeScale);
        battle.frames.SetTimeScale(c.timeScale);
        EXPECT_FALSE(battle.zone->UseLine()->ActiveSelf());
        const int fades = line->Fades();
        HandCardControl* a = Face("Strike");
        ASSERT_NE(a, nullptr);
        a->ChangeState(HandCardMode::Use);
        HandCardControl* b = nullptr;
        // Any other face that still holds a card will do as the second drag.
        for (HandCardControl* f : battle.zone->Cards())
            if (f != a && f->Card()) b = f;
        ASSERT_NE(b, nullptr);
        b->ChangeState(HandCardMode::Use);
        EXPECT_EQ(line->Fades(), fades + 1) << "a second drag starts no new fade";
        Frames(1);
        // One frame is 1/30 s of game time at scale 1 and 2/30 s at scale 2. With a fade of 0.2 s
        // the alpha would be about 0.17 and 0.33; the minimum caps it at full when a single frame
        // covers the whole fade.
        EXPECT_NEAR(line->Alpha(), std::min(1.0f, c.timeScale / 30 / UseLineView::DefaultFadeDuration), 0.01f);
        EXPECT_TRUE(battle.zone->UseLine()->ActiveSelf());
        Frames(6);
        EXPECT_FLOAT_EQ(line->Alpha(), 1.0f);
        // The line belongs to the drags together: it fades out when the last dragged card goes
        // back, not the first.
        a->ChangeState(HandCardMode::Origin);
        EXPECT_EQ(line->Fades(), fades + 1) << "one card still dragged";
        b->ChangeState(HandCardMode::Origin);
        Frames(7);
        EXPECT_FLOAT_EQ(line->Alpha(), 0.0f);
        EXPECT_FALSE(battle.zone->UseLine()->ActiveSelf());
    }
    battle.frames.SetTimeScale(1.0f);
    // With a rectangle: the use zone's height, its top edge the threshold.
    platform::engine::GameObject& go = battle.world.CreateGameObject("Zone", battle.zone->TrailLayer()->Parent());
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0});
    // The height of 4 differs from the 300 given to the view, so the check below sees Initialize
    // resize the rectangle. The anchors share one point, which makes the size delta the actual
    // size.
    rect.SetSizeDelta({1080, 4});
    rect.SetAnchoredPosition({540, 420});
    auto& own = go.AddComponent<UseLineView>(nullptr, &rect, 300.0f);
    own.Initialize(&battle.Table());
    EXPECT_EQ(rect.SizeDelta(), (Vector2{1080, 300}));
    // The pivot is on the bottom edge at y = 420, so the top edge is 420 + 300 = 720.
    EXPECT_NEAR(own.GetThresholdMouseY(), 720.0f, 0.5f);
}

TEST_F(HandMotionTest, TheAutoPlayToggleSwitchesTheDriverAndShowsItsState) {
    core::SplitMixRandomSource rolls(5);
    battle::AutoPlayPorts ports;
    ports.Context = &battle.Context();
    ports.Hands = &battle.Table();
    ports.Random = &rolls;
    battle::AutoPlayController driver(ports, battle::AutoPlayTimings::Headless());
    battle::AutoPlayController* bound = nullptr;
    // The view asks for its driver through this callback, so assigning to bound swaps the driver
    // under a view that is already open; null means there is none.
    auto& view = battle.zone->GetGameObject().AddComponent<AutoPlayView>([&] { return bound; });
    EXPECT_EQ(view.Group()->Alpha(), 0.0f) << "hidden until opened";
    EXPECT_FALSE(view.Group()->BlocksRaycasts());

    // Without a driver: the off look, clicks ignored.
    view.Open();
    EXPECT_EQ(view.Group()->Alpha(), 1.0f);
    view.OnClick();
    EXPECT_FALSE(view.IsAutoEnabled());
    EXPECT_EQ(view.LookColor(), AutoPlayView::DefaultOffColor);
    EXPECT_FALSE(view.IsSpinning());

    bound = &driver;
    const bool first = driver.Enabled();
    view.OnClick();
    EXPECT_NE(driver.Enabled(), first);
    EXPECT_TRUE(view.IsSpinning());
    EXPECT_EQ(view.LookColor(), (platform::ui::Color{1, 1, 1, 1}));
    Frames(15);  // half a turn in half a second... of the 2 s a turn takes: a quarter turn
    EXPECT_NEAR(view.SpinAngle(), -90.0f, 1.0f);
    view.OnClick();
    EXPECT_EQ(driver.Enabled(), first) << "two clicks return the driver to its first state";
    EXPECT_FALSE(view.IsSpinning());
    // Stopping also turns the target back to zero instead of leaving it at the angle it had
    // reached.
    EXPECT_EQ(view.SpinTarget()->LocalEulerAngles().z, 0.0f);

    // Another battle's driver, switched off: the open view shows it on its next frame.
    view.OnClick();
    ASSERT_TRUE(view.IsSpinning());
    battle::AutoPlayController next(ports, battle::AutoPlayTimings::Headless());
    // This driver was never switched on. No click follows, so the change of look can only come
    // from the view reading its driver each frame.
    bound = &next;
    Frames(1);
    EXPECT_FALSE(view.IsSpinning());
    EXPECT_EQ(view.LookColor(), AutoPlayView::DefaultOffColor);
    // The first driver was left on while unbound, so binding it again brings the spin back without
    // a click.
    bound = &driver;
    Frames(1);
    ASSERT_TRUE(view.IsSpinning());

    ASSERT_TRUE(driver.Enabled());
    view.Close();
    EXPECT_FALSE(view.IsSpinning()) << "closing stops the spin while auto-play stays on";
    EXPECT_TRUE(driver.Enabled());
    EXPECT_EQ(view.Group()->Alpha(), 0.0f);
    bound = nullptr;
    // Switched off and stopped while the random source and the ports it was built with are still
    // in scope.
    driver.SetEnabled(false);
    driver.Stop();
}

}  // namespace
}  // namespace cb::ingame
