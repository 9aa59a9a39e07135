// The centre stage of inserted cards in a real battle on a virtual clock: cards appear there
// together, then reach the hand, the draw pile or the discard pile one by one at the stage's
// pace, each leaving from where it stood (the hand's face, or a trail to the pile's label); a
// cancelled insertion or a stage that goes away mid-show leaves nothing behind; the screenshot
// of a show (tests/ingame/hand/golden; CB_UPDATE_GOLDENS=1 rewrites it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "ingame/card/TrailCard.h"
#include "ingame/hand/CardInsertStage.h"
#include "ingame/hand/HandZoneView.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

using domain::Card;
using domain::CardInsertSource;
using domain::CardInsertTarget;
using Stage = CardInsertStage;

// The length of one StepFrame of the battle's clock. The tests turn counted steps into seconds
// with it, so the two must agree.
constexpr double kFrame = 1.0 / 30.0;

// When card i of n reaches its zone, from the start of the insertion: the appearances, the
// hold, the distribution intervals and, for a pile, each card's fade before it.
double NominalEntry(CardInsertTarget target, int32_t n, int32_t i) {
    // For the last of three cards (n = 3, i = 2) this is two appear intervals, one appearance, the
    // hold and two distribution intervals. A pile adds three fades, because the cards fade one
    // after another and each waits for those before it.
    double at = Stage::AppearInterval * (n - 1) + Stage::AppearDuration + Stage::WaitDuration + Stage::DistributeInterval * i;
    if (target != CardInsertTarget::Hand) at += Stage::FadeDuration * (i + 1);
    return at;
}
// How many waits lie before that moment (each may end up to one frame late).
int32_t WaitsBefore(CardInsertTarget target, int32_t n, int32_t i) { return n + i + (target != CardInsertTarget::Hand ? i + 1 : 0); }

// Runs each test in a real battle with English texts loaded and the hero's opening hand at rest.
// The scheduler scope points into the battle's frame loop, so it is created after the battle and
// released before it, in NewBattle, in TearDown and by the order of the members.
class CardInsertStageTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        NewBattle();
    }
    // A battle at the hero's first turn, the drawn cards flown in.
    void NewBattle() {
        // The old battle has to be gone before the new one is built; assigning the new one alone
        // would keep both alive during its construction.
        scope_.reset();
        battle.reset();
        battle = std::make_unique<test::HandBattle>(testsupport::SourcePath("content"), 5, std::vector<std::pair<std::string, float>>{{"Slime", 900}},
                                                    std::vector<const char*>{"Strike", "Jab", "Strike", "Cleave", "Jab", "Strike"});
        ASSERT_EQ(battle->problem, "");
        // What the test starts waits on the battle's frame loop, as the battle's own code does.
        scope_ = std::make_unique<platform::async::CurrentSchedulerScope>(battle->frames.Scheduler());
        battle->Start();
        ASSERT_TRUE(battle->WaitForInput()) << "the hero's first turn";
        // One second of frames, so that the trails and moves of the opening draw do not mix with
        // those a test looks at.
        Frames(30);
    }
    void TearDown() override {
        scope_.reset();
        battle.reset();
        LocalizationTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) battle->clock.StepFrame();
    }
    // Makes n separate card instances from one template. The tests tell cards apart by pointer, so
    // cards of the same code already in the deck or hand are never mistaken for these.
    std::vector<Card*> Make(const char* code, int32_t n) {
        std::vector<Card*> cards;
        const std::shared_ptr<const Card> shape = battle->Context().CardTemplate(code);
        for (int32_t i = 0; i < n; ++i) cards.push_back(battle->Context().InstanceCard(*shape));
        return cards;
    }
    battle::UICardHands& Table() { return battle->Table(); }
    // Looks for this very instance in the table's own lists, not in what is drawn on screen. The
    // default branch stands for the discard pile.
    bool InZone(const Card* card, CardInsertTarget target) {
        switch (target) {
            case CardInsertTarget::Hand:
                for (int32_t i = 0; i < Table().Sort().Count(); ++i)
                    if (Table().Sort().At(i)->GetCard() == card) return true;
                return false;
            case CardInsertTarget::Deck: {
                const auto& pile = Table().Deck().Cards();
                return std::find(pile.begin(), pile.end(), card) != pile.end();
            }
            default: {
                const auto& pile = Table().Cemetery().Cards();
                return std::find(pile.begin(), pile.end(), card) != pile.end();
            }
        }
    }
    int32_t Entered(const std::vector<Card*>& cards, CardInsertTarget target) {
        return static_cast<int32_t>(std::count_if(cards.begin(), cards.end(), [&](const Card* c) { return InZone(c, target); }));
    }
    // The newest trail card of a layer.
    static const TrailCard* NewestTrail(const platform::engine::GameObject& layer) {
        // Walks the children from the last to the first, since a later trail is a later child.
        // With three children it visits 2, 1 and 0; children that are no trail are skipped, and a
        // layer without trails gives null.
        for (int i = layer.ChildCount(); i-- > 0;)
            if (const auto* trail = layer.Child(i)->GetComponent<TrailCard>()) return trail;
        return nullptr;
    }
    Vector2 StagedAt(const Card* card) const {
        for (const Stage::Shown& shown : battle->stage->ShownCards())
            if (shown.Card == card) return shown.Position;
        // The failure is recorded but does not stop the test; the caller goes on with a zero
        // position.
        ADD_FAILURE() << "not on the stage";
        return {};
    }

    std::unique_ptr<test::HandBattle> battle;
    std::unique_ptr<platform::async::CurrentSchedulerScope> scope_;
};

TEST_F(CardInsertStageTest, InsertedCardsShowTogetherThenReachTheirZoneOneByOneFromWhereTheyStood) {
    struct Case {
        const char* name;
        CardInsertTarget target;
        CardInsertSource source;
        int32_t count;
    };
    // One card has no row and no distribution to wait for, three have both. The draw pile case
    // also covers the trails that lead onto the stage, and the pile targets cover the extra fade
    // before each entry.
    const Case cases[] = {
        {"one card into the hand", CardInsertTarget::Hand, CardInsertSource::Middle, 1},
        {"three cards into the hand", CardInsertTarget::Hand, CardInsertSource::Middle, 3},
        {"three cards from the draw pile into it", CardInsertTarget::Deck, CardInsertSource::Deck, 3},
        {"two cards into the discard pile", CardInsertTarget::Cemetery, CardInsertSource::Middle, 2},
    };
    const HandZoneSettings& settings = battle->zone->Settings();
    Stage& stage = *battle->stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Card*> cards = Make("Jab", c.count);
        // The call runs up to its first wait before it returns, so the checks below see the stage
        // filled without any frame stepped.
        auto inserting = Table().InsertCardsAsync(cards, c.target, c.source, domain::CemeteryReason::Use, false, {});
        ASSERT_FALSE(inserting.IsCompleted()) << "the table waits for the stage";
        EXPECT_EQ(stage.ShownCount(), static_cast<size_t>(c.count));
        EXPECT_EQ(Entered(cards, c.target), 0);
        if (c.source == CardInsertSource::Deck) {
            ASSERT_EQ(stage.TrailLayer()->ChildCount(), c.count) << "one trail from the draw pile to each card";
            const TrailCard* trail = NewestTrail(*stage.TrailLayer());
            EXPECT_EQ(trail->Start(), settings.DrawPilePoint);
            // The last child belongs to the last card, because the trails are made in the
            // insertion's order.
            EXPECT_EQ(trail->Destination(), StagedAt(cards.back()));
        }
        // The row stands centred on the stage, left to right in the insertion's order.
        std::vector<Vector2> staged;
        for (const Card* card : cards) staged.push_back(StagedAt(card));
        float meanX = 0;
        for (size_t i = 0; i < staged.size(); ++i) {
            // The positions are taken now because a card is no longer listed on the stage once it
            // has left; they are compared later with the start of its trail.
            EXPECT_EQ(staged[i].y, settings.MiddlePoint.y);
            if (i > 0) {
                // Neighbours stand more than half a shown card's width apart, so cards may overlap
                // but each stays recognisable.
                EXPECT_GT(staged[i].x, staged[i - 1].x + settings.CardSize.x * settings.CardScale * 0.5f);
            }
            meanX += staged[i].x / static_cast<float>(staged.size());
        }
        EXPECT_NEAR(meanX, settings.MiddlePoint.x, 0.01f);

        // -1 marks a card that has not entered yet; each entry time is recorded once.
        std::vector<double> entered(cards.size(), -1);
        // The middle of the hold: the last card has finished growing and the first has not left.
        // For three cards that is two appear intervals, one appearance and half the wait.
        const double holdCheck = Stage::AppearInterval * (c.count - 1) + Stage::AppearDuration + Stage::WaitDuration * 0.5;
        bool held = false;
        int frames = 0;
        // The 200 steps, about 6.7 s, end the loop if the insertion never completes.
        for (; frames < 200 && !inserting.IsCompleted(); ++frames) {
            battle->clock.StepFrame();
            // The time after this step, counted from the insertion's start: the first pass gives
            // 1/30 s.
            const double t = (frames + 1) * kFrame;
            if (!held && t >= holdCheck) {
                held = true;
                EXPECT_EQ(Entered(cards, c.target), 0) << "nobody leaves before the hold ends";
                const std::vector<Stage::Shown> shown = stage.ShownCards();
                ASSERT_EQ(shown.size(), cards.size());
                for (const Stage::Shown& s : shown) {
                    EXPECT_EQ(s.Scale, 1.0f) << "grown to the hand's size";
                    EXPECT_EQ(s.Alpha, 1.0f);
                }
            }
            for (size_t i = 0; i < cards.size(); ++i) {
                if (entered[i] >= 0 || !InZone(cards[i], c.target)) continue;
                entered[i] = t;
                // Where the card goes on from: the hand's new face, or the trail to the pile's label.
                battle->clock.StepFrame();
                ++frames;
                // This is the hand zone's layer, which carries cards off the stage; the stage's
                // own layer, checked above, carries them onto it.
                const TrailCard* trail = NewestTrail(*battle->zone->TrailLayer());
                ASSERT_NE(trail, nullptr);
                EXPECT_EQ(trail->Start(), staged[i]);
                if (c.target == CardInsertTarget::Hand) {
                    const HandCardControl* face = nullptr;
                    // Faces are matched by card instance, as the hand may hold other cards with
                    // the same code.
                    for (const HandCardControl* f : battle->zone->Cards())
                        if (f->ShownCard() == cards[i]) face = f;
                    ASSERT_NE(face, nullptr);
                    // The trail must end at the slot of the new face, which depends on how many
                    // cards the hand holds by then.
                    EXPECT_EQ(trail->Destination(), face->Slot());
                    EXPECT_EQ(face->Scale(), 1.0f) << "it keeps the size the stage showed it at";
                } else {
                    EXPECT_EQ(trail->Destination(), c.target == CardInsertTarget::Deck ? settings.DrawPilePoint : settings.DiscardPoint);
                }
            }
        }
        // Prints where each card got to before the assertion below ends the test.
        if (!inserting.IsCompleted()) {
            for (size_t i = 0; i < cards.size(); ++i) ADD_FAILURE() << "card " << i << " entered " << entered[i] << " shown " << battle->stage->ShownCount() << " shows " << battle->stage->ShowCount() << " switch " << Table().IsSwitchFlag();
        }
        ASSERT_TRUE(inserting.IsCompleted());
        EXPECT_TRUE(held);
        for (int32_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const double nominal = NominalEntry(c.target, c.count, i);
            // Waits end on frame boundaries, so a card can be late but never early; the small
            // margin only absorbs rounding.
            EXPECT_GE(entered[static_cast<size_t>(i)], nominal - 1e-6);
            // For the last of three cards into the hand there are 3 + 2 = 5 waits. With one more
            // frame for the entry to be seen, it may be up to 6/30 = 0.2 s late.
            EXPECT_LE(entered[static_cast<size_t>(i)], nominal + (WaitsBefore(c.target, c.count, i) + 1) * kFrame);
        }
        Frames(1);
        EXPECT_EQ(stage.ShownCount(), 0u);
        EXPECT_EQ(stage.ShowCount(), 0u);
        // The cases share one battle, so trails still in flight must land before the next case
        // looks for the newest one.
        Frames(30);
    }
}

TEST_F(CardInsertStageTest, InsertionsStartedTogetherEachKeepTheirShowAndTheirCards) {
    const std::vector<Card*> toHand = Make("Strike", 2);
    const std::vector<Card*> toPile = Make("Jab", 1);
    auto first = Table().InsertCardsAsync(toHand, CardInsertTarget::Hand, CardInsertSource::Middle, domain::CemeteryReason::Use, true, {});
    auto second = Table().InsertCardsAsync(toPile, CardInsertTarget::Cemetery, CardInsertSource::Middle, domain::CemeteryReason::Use, false, {});
    // Two shows run side by side, with 2 + 1 = 3 cards between them; the second call neither waits
    // for the first nor replaces it.
    EXPECT_EQ(battle->stage->ShowCount(), 2u);
    EXPECT_EQ(battle->stage->ShownCount(), 3u);
    ASSERT_TRUE(battle->clock.RunUntil([&] { return first.IsCompleted() && second.IsCompleted(); }, 200));
    EXPECT_EQ(Entered(toHand, CardInsertTarget::Hand), 2);
    EXPECT_EQ(Entered(toPile, CardInsertTarget::Cemetery), 1);
    // The first card goes to the front, then the second goes in front of it, so the one inserted
    // last holds index 0.
    EXPECT_EQ(Table().Sort().At(0)->GetCard(), toHand[1]) << "each at the front: the last inserted first";
    Frames(1);
    EXPECT_EQ(battle->stage->ShowCount(), 0u);
}

TEST_F(CardInsertStageTest, ACancelledInsertionEmptiesTheStageAndTheRestEntersNoZone) {
    struct Case {
        const char* name;
        CardInsertTarget target;
        double cancelAt;
        int32_t entered;
    };
    // The moments come from the nominal entry times, so they follow the stage's pace if it
    // changes. 0.1 s after the first hand entry one card is in and two are still waiting; 0.1 s
    // before the first pile entry that card is fading and counts as not entered.
    const Case cases[] = {
        {"while the cards appear", CardInsertTarget::Hand, 0.05, 0},
        {"while they wait together", CardInsertTarget::Hand, 0.5, 0},
        {"between the first and the second card", CardInsertTarget::Hand, NominalEntry(CardInsertTarget::Hand, 3, 0) + 0.1, 1},
        {"while the first one fades into the pile", CardInsertTarget::Cemetery, NominalEntry(CardInsertTarget::Cemetery, 3, 0) - 0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Card*> cards = Make("Jab", 3);
        // Declared before the insertion so that it outlives the task that holds its token.
        platform::async::CancellationTokenSource cancel;
        auto inserting = Table().InsertCardsAsync(cards, c.target, CardInsertSource::Middle, domain::CemeteryReason::Use, false, cancel.Token());
        battle->clock.AdvanceSeconds(c.cancelAt);
        ASSERT_FALSE(inserting.IsCompleted());
        // Confirms that the clock stopped at the intended moment: a card still fading is on the
        // stage, one that has entered is not.
        ASSERT_EQ(battle->stage->ShownCount(), static_cast<size_t>(3 - c.entered));
        cancel.Cancel();
        Frames(2);
        EXPECT_TRUE(inserting.IsCompleted());
        EXPECT_EQ(battle->stage->ShownCount(), 0u) << "no card stays on the stage";
        EXPECT_EQ(battle->stage->ShowCount(), 0u);
        // Two more seconds, long enough for a wait that survived the cancellation to bring in
        // another card.
        Frames(60);
        EXPECT_EQ(Entered(cards, c.target), c.entered);
    }
}

// The bat's curse goes into the draw pile through the stage; the battle is given up while the
// curse is on show: the stage empties and the curse enters no pile.
TEST_F(CardInsertStageTest, ABattleCancelledMidShowLeavesNothingOnTheStage) {
    // Replaces the battle made by SetUp, in the same order as NewBattle: the scope goes first
    // because it refers to the old battle's scheduler.
    scope_.reset();
    battle.reset();
    battle = std::make_unique<test::HandBattle>(testsupport::SourcePath("content"), 4, std::vector<std::pair<std::string, float>>{{"Bat", 900}},
                                                std::vector<const char*>{"Heavy", "Heavy", "Heavy", "Heavy", "Heavy", "Heavy"});
    ASSERT_EQ(battle->problem, "");
    scope_ = std::make_unique<platform::async::CurrentSchedulerScope>(battle->frames.Scheduler());
    battle->Start();
    // No card can be paid for: each turn simply ends, until the bat curses.
    bool shown = false;
    for (int turn = 0; turn < 30 && !shown; ++turn) {
        ASSERT_TRUE(battle->WaitForInput());
        Table().OnClickTurnEnd();
        // Stops at whichever comes first: a card on the stage, the next turn's input, or the end
        // of the battle. Only the first ends the loop successfully.
        ASSERT_TRUE(battle->clock.RunUntil([&] { return battle->stage->ShownCount() > 0 || battle->InputReady() || battle->Done(); }, 20000));
        shown = battle->stage->ShownCount() > 0;
    }
    ASSERT_TRUE(shown) << "the bat cursed within 30 turns";
    const std::vector<Stage::Shown> onStage = battle->stage->ShownCards();
    ASSERT_EQ(onStage.size(), 1u);
    EXPECT_EQ(onStage[0].Card->CodeName().view(), "Burden");
    const Card* curse = onStage[0].Card;
    // Taken while the curse is on show and not yet in the pile, so an unchanged size and no match
    // by pointer both mean that it never entered.
    const size_t pile = Table().Deck().Cards().size();
    battle->Cancel();
    // Cancelling only asks the battle to stop; its own code ends over the next frames.
    ASSERT_TRUE(battle->clock.RunUntil([&] { return battle->Done(); }, 100));
    Frames(2);
    EXPECT_EQ(battle->stage->ShownCount(), 0u);
    EXPECT_EQ(Table().Deck().Cards().size(), pile);
    EXPECT_EQ(std::count(Table().Deck().Cards().begin(), Table().Deck().Cards().end(), curse), 0);
}

// The stage goes away mid-show (its scene closed): the insertion goes on as headless, the cards
// reach the draw pile at once, and nothing waits on the stage any more.
TEST_F(CardInsertStageTest, AStageDestroyedMidShowLeavesTheInsertionToTheHeadlessOne) {
    struct Case {
        const char* name;
        double destroyAt;
        int32_t enteredBefore;
    };
    // In the second case the first card has entered normally and the second is in mid-fade, so the
    // takeover must add the remaining two without adding the first again.
    const Case cases[] = {
        {"while the cards wait together", 0.5, 0},
        {"while the second card fades into the pile", NominalEntry(CardInsertTarget::Deck, 3, 1) - 0.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case destroys the battle's stage, so the next one needs a fresh battle.
        NewBattle();
        const std::vector<Card*> cards = Make("Jab", 3);
        auto inserting = Table().InsertCardsAsync(cards, CardInsertTarget::Deck, CardInsertSource::Middle, domain::CemeteryReason::Use, false, {});
        battle->clock.AdvanceSeconds(c.destroyAt);
        ASSERT_EQ(Entered(cards, CardInsertTarget::Deck), c.enteredBefore);
        battle->world.Destroy(*battle->stage);
        // The fixture's pointer would dangle after the destruction, and other code reads it.
        battle->stage = nullptr;
        // Far fewer frames than the remaining fades and intervals would need, so completion here
        // shows that the stage's waits were dropped.
        Frames(3);
        EXPECT_TRUE(inserting.IsCompleted());
        EXPECT_EQ(Entered(cards, CardInsertTarget::Deck), 3);
        // The table always has a presentation to refer to; the cast gives null because it is no
        // longer a stage.
        EXPECT_EQ(dynamic_cast<CardInsertStage*>(&Table().InsertPresentation()), nullptr) << "the table shows headless again";
        // A later insertion goes straight in.
        const std::vector<Card*> later = Make("Strike", 1);
        auto next = Table().InsertCardsAsync(later, CardInsertTarget::Hand, CardInsertSource::Middle, domain::CemeteryReason::Use, false, {});
        // Complete on return, with no frame stepped.
        EXPECT_TRUE(next.IsCompleted());
        EXPECT_EQ(Entered(later, CardInsertTarget::Hand), 1);
        Frames(30);
    }
}

// A face the stage cannot make (no card art service here) is logged and left out: the card
// still reaches its zone, as headless.
TEST_F(CardInsertStageTest, ACardWithoutAFaceStillReachesItsZone) {
    // A second stage on the same object, built without the services it would make faces with.
    // Within one frame it takes the place of the battle's own stage as the table's presentation.
    auto& faceless = battle->zone->GetGameObject().AddComponent<CardInsertStage>(nullptr, nullptr);
    faceless.SetTableSource([this] { return &Table(); });
    Frames(1);
    // The cast turns the stage's address into that of its interface part, so that the two pointers
    // can be compared.
    ASSERT_EQ(&Table().InsertPresentation(), static_cast<battle::ICardInsertPresentation*>(&faceless));
    const std::vector<Card*> cards = Make("Jab", 2);
    // Must exist before the insertion starts, because the errors are expected from the showing of
    // the cards, one for each of the two.
    log::LogCapture capture;
    auto inserting = Table().InsertCardsAsync(cards, CardInsertTarget::Deck, CardInsertSource::Middle, domain::CemeteryReason::Use, false, {});
    ASSERT_TRUE(battle->clock.RunUntil([&] { return inserting.IsCompleted(); }, 200));
    EXPECT_EQ(Entered(cards, CardInsertTarget::Deck), 2);
    EXPECT_EQ(capture.Count(log::Level::Error, "no face"), 2);
    EXPECT_EQ(faceless.ShownCount(), 0u);
}

TEST_F(CardInsertStageTest, ThreeCardsOnTheStageMatchTheirGolden) {
    const std::vector<Card*> cards = {Make("Strike", 1)[0], Make("Cleave", 1)[0], Make("Burden", 1)[0]};
    auto inserting = Table().InsertCardsAsync(cards, CardInsertTarget::Hand, CardInsertSource::Middle, domain::CemeteryReason::Use, false, {});
    // Every card has grown in; they wait together.
    battle->clock.AdvanceSeconds(Stage::AppearInterval * 2 + Stage::AppearDuration + Stage::WaitDuration * 0.5);
    ASSERT_EQ(battle->stage->ShownCount(), 3u);
    platform::render::Fonts fonts;
    platform::render::SurfaceFrame surface(1080, 2160, fonts, testsupport::SourcePath("content"));
    ASSERT_TRUE(surface.Ok()) << surface.Error();
    surface.Draw(battle->world);
    EXPECT_EQ(platform::render::test::CheckGolden(surface.ReadPixels(), "hand_insert_stage", 24, 0.002, "tests/ingame/hand/golden"), "");
    // Lets the insertion finish while the battle and its cards still exist.
    ASSERT_TRUE(battle->clock.RunUntil([&] { return inserting.IsCompleted(); }, 200));
}

}  // namespace
}  // namespace cb::ingame
