// Plays: the grey rule, targets, the pipeline with its ledgers and repeats, hand selection and
// the turn-end checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "domain/card/CardBattleState.h"
#include "domain/card/CardModifier.h"
#include "platform/async/CompletionSource.h"

namespace cb::battle::test {
namespace {

using domain::HandCardMode;
using tables::BattleTrigger;
using tables::CardTargetType;

// An opened table in the player's first turn with the given hand.
struct PlayFixture : TableFixture {
    // The deck must exist before Open, and the turn must have started before the input window
    // opens. The turn's draws are already in the hand when a test begins, so tests either compare
    // hand counts with one read earlier or empty the hand first. With withChooser false the test
    // drives a hand selection itself; with true the fixture's chooser answers it.
    explicit PlayFixture(bool withChooser = false) : TableFixture(7, withChooser) {
        MakeDeck("D", 6);
        table->Open();
        table->PlayerTurnStart();
        table->EnableActorInput();
    }
    // Puts the card straight into the hand without going through the deck; false appends it, true
    // would put it in front. The table owns the returned object and deals it again after the card
    // leaves the hand, so the pointer stands for this card only while the card is held.
    HandCard* Add(Card* card) { return table->Sort().AddHandNow(card, false); }
};

// The turn starts with 3 mana, so cost 3 is just usable and cost 4 is one too many. The other two
// grey rows cost 1, which rules mana out as the reason for the look.
TEST(HandCardTest, GreyWhenNotUsableNow) {
    struct Case {
        const char* name;
        int32_t cost;
        bool manual;
        bool stunned;
        bool gray;
    };
    for (const Case c : {Case{"usable", 3, true, false, false}, Case{"too dear", 4, true, false, true},
                         Case{"outside the input window", 1, false, false, true}, Case{"stunned", 1, true, true, true}}) {
        PlayFixture f;
        // The window and the stun are set before the card is added, because the look is taken when
        // the card enters the hand. Set afterwards, they would go unnoticed until something made
        // the card check again.
        f.queue.manual = c.manual;
        // The stun is written straight into the fake's list of held buffs, so no buff has to be
        // applied through the battle and nothing is announced to the hand.
        if (c.stunned) static_cast<domain::test::FakeBuffList&>(f.hero->BuffHandler()).held.emplace_back("Stun", 1);
        HandCard* card = f.Add(f.MakeCard("C", c.cost));
        EXPECT_EQ(card->IsGray(), c.gray) << c.name;
    }
}

// Asked for the caster its caller has read, a card answers as it does reading the battle's own:
// no outside the input window or for a stunned caster.
TEST(HandCardTest, ACasterReadByTheCallerIsAnsweredAsTheBattlesOwn) {
    struct Case {
        const char* name;
        bool manual;
        bool stunned;
        bool interacts;
    };
    for (const Case c : {Case{"in the input window", true, false, true}, Case{"outside the input window", false, false, false},
                         Case{"stunned", true, true, false}}) {
        PlayFixture f;
        f.queue.manual = c.manual;
        if (c.stunned) static_cast<domain::test::FakeBuffList&>(f.hero->BuffHandler()).held.emplace_back("Stun", 1);
        HandCard* card = f.Add(f.MakeCard("C"));
        // Both calls are compared with the expected value and not with each other, so a mistake
        // they share still fails the case.
        EXPECT_EQ(card->CanInteract(), c.interacts) << c.name;
        EXPECT_EQ(card->CanInteractAs(*f.hero), c.interacts) << c.name;
    }
}

// The look is stored, not worked out on reading. The card is dealt grey with the window shut,
// turning the flag on changes nothing by itself, and EnableActorInput is the call that makes the
// hand check again.
TEST(HandCardTest, OpeningTheInputWindowChecksTheGreyLookAgain) {
    PlayFixture f;
    f.queue.manual = false;
    HandCard* card = f.Add(f.MakeCard("C"));
    ASSERT_TRUE(card->IsGray());
    f.queue.manual = true;
    EXPECT_TRUE(card->IsGray()) << "nothing told it yet";
    f.table->EnableActorInput();
    EXPECT_FALSE(card->IsGray());
}

// The card costs 3 of the 3 mana, so it starts clear. Spending 1 leaves 2 and greys it at rest.
// Giving 1 back while it is in Use makes it affordable but leaves the look, and the return to
// origin runs the check that clears it.
TEST(HandCardTest, ManaChangesRegreyOnlyRestingCards) {
    PlayFixture f;
    HandCard* dear = f.Add(f.MakeCard("Dear", 3));
    ASSERT_FALSE(dear->IsGray());
    ASSERT_TRUE(f.table->Mana().UseMana(1));
    EXPECT_TRUE(dear->IsGray());
    dear->ChangeState(HandCardMode::Use);
    f.table->Mana().AddMana(1);
    EXPECT_TRUE(dear->IsGray()) << "a dragged card keeps its look";
    dear->SetOriginMode();
    EXPECT_FALSE(dear->IsGray());
}

// A mana change re-greys the whole resting hand at once; each card must end with the look its
// own check gives, whatever made the caster unable to act since the cards were drawn.
TEST(HandCardTest, AManaSweepGreysEachRestingCardAsItsOwnCheckWould) {
    struct Case {
        const char* name;
        bool manual;
        bool stunned;
        // The expected looks are for the 2 mana left once the sweep's 1 is spent: costs 1 and 2
        // are clear and 3 is grey. The excluded card is grey although its cost of 1 could be paid.
        std::vector<bool> gray;  // costs 1, 2, 3, then an excluded card of cost 1
    };
    for (const Case& c : {Case{"input window open", true, false, {false, false, true, true}},
                          Case{"outside the input window", false, false, {true, true, true, true}},
                          Case{"stunned", true, true, {true, true, true, true}}}) {
        SCOPED_TRACE(c.name);
        PlayFixture f;
        std::vector<HandCard*> cards;
        for (int32_t cost : {1, 2, 3, 1}) cards.push_back(f.Add(f.MakeCard("C" + std::to_string(cost), cost)));
        // Exclusion is a reason for grey apart from mana, window and stun, so the sweep has to
        // look at it for each card and cannot decide from the cost alone.
        cards.back()->SetExcludedFromSelection(true);
        HandCard* stashed = f.Add(f.MakeCard("Stashed", 1));
        // This card stays in the hand but is left out of the cards vector, because its expected
        // look differs: it was clear when drawn and must stay clear through a sweep that greys its
        // neighbours.
        stashed->SetManaTracking(false);
        ASSERT_FALSE(stashed->IsGray());
        // The window and the stun change after the cards are drawn and without any notice, so the
        // mana change below is what has to bring the stored looks up to date.
        f.queue.manual = c.manual;
        if (c.stunned) static_cast<domain::test::FakeBuffList&>(f.hero->BuffHandler()).held.emplace_back("Stun", 1);
        ASSERT_TRUE(f.table->Mana().UseMana(1));
        std::vector<bool> gray;
        for (HandCard* card : cards) {
            gray.push_back(card->IsGray());
            // This compares the swept look with the card's own check, while the list compared
            // after the loop pins the actual values. Together they catch a sweep that differs from
            // the check and a check that is wrong in the same way as the sweep.
            EXPECT_EQ(card->IsGray(), card->IsExcludedFromSelection() || !card->CanUseNow());
        }
        EXPECT_EQ(gray, c.gray);
        EXPECT_FALSE(stashed->IsGray()) << "a card that does not track mana keeps its look";
    }
}

// Putting the whole hand back to origin asks whether the caster can act once for the sweep; each
// card, the one that was dragged too, must still end with the look its own check gives.
TEST(HandCardTest, AllBackToOriginGreysEachCardAsItsOwnCheckWould) {
    struct Case {
        const char* name;
        bool manual;
        bool stunned;
        // The looks are for 4 mana, the starting 3 plus the 1 added during the drag, so cost 4
        // ends clear in the open window. The excluded card stays grey in each case.
        std::vector<bool> gray;  // costs 1, 2, 4 (dragged), then an excluded card of cost 1
    };
    for (const Case& c : {Case{"input window open", true, false, {false, false, false, true}},
                          Case{"outside the input window", false, false, {true, true, true, true}},
                          Case{"stunned", true, true, {true, true, true, true}}}) {
        SCOPED_TRACE(c.name);
        PlayFixture f;
        std::vector<HandCard*> cards;
        for (int32_t cost : {1, 2, 4, 1}) cards.push_back(f.Add(f.MakeCard("C" + std::to_string(cost), cost)));
        cards.back()->SetExcludedFromSelection(true);
        // The card costs 4 against 3 mana and is therefore already grey. It must be in Use before
        // the mana is added, or the mana change would clear its look and leave nothing for the
        // return to origin to do.
        cards[2]->ChangeState(HandCardMode::Use);
        f.table->Mana().AddMana(1);  // the dear card becomes affordable while dragged
        // Nothing tells the hand of these changes before the sweep.
        f.queue.manual = c.manual;
        if (c.stunned) static_cast<domain::test::FakeBuffList&>(f.hero->BuffHandler()).held.emplace_back("Stun", 1);
        ASSERT_TRUE(cards[2]->IsGray()) << "a dragged card keeps its look until it rests";
        // Together with the assertion above, this proves that the looks are out of date just
        // before the sweep. Without that, the checks after it could pass with a sweep that does
        // nothing.
        ASSERT_FALSE(cards[0]->IsGray()) << "only the sweep greys the resting hand";

        f.table->Sort().AllOriginMode();
        std::vector<bool> gray;
        for (HandCard* card : cards) {
            EXPECT_EQ(card->Mode(), HandCardMode::Origin);
            gray.push_back(card->IsGray());
            // The dragged card is held to the same rule as the resting ones, so its mode has to be
            // back at origin by the time its look is settled.
            EXPECT_EQ(card->IsGray(), card->IsExcludedFromSelection() || !card->CanUseNow());
        }
        EXPECT_EQ(gray, c.gray);
    }
}

// Putting the whole hand back to origin leaves no preview mark wherever the card in use sits,
// and every card still hears its own mode change.
TEST(HandCardTest, AllBackToOriginClearsTheUsedCardsPreviewMarks) {
    // 0 and 2 are the first and the last of the three added cards, so the card in use is met by
    // the sweep once before and once after the other two.
    for (const int32_t used : {0, 2}) {
        PlayFixture f;
        std::vector<HandCard*> added;
        for (int32_t i = 0; i < 3; ++i) {
            // AllTarget lets the preview mark the enemies without an aimed target, and the two
            // behaviours leave a damage mark and a shield mark, so both kinds have to be cleared.
            CardSpec spec{"P" + std::to_string(i), 0, CardTargetType::AllTarget};
            spec.execute = R"([{"$type":"CardBhApplyDamage","damageValue":60},{"$type":"CardBhShield","count":{"count":4}}])";
            added.push_back(f.Add(f.MakeCard(spec)));
        }
        // Sized before any listener subscribes, since each listener writes to the entry of its own
        // card's index.
        std::vector<std::vector<HandCardMode>> heard(added.size());
        std::vector<Subscription> subs;
        for (size_t i = 0; i < added.size(); ++i) {
            subs.push_back(added[i]->GetCard()->OnHandMode().Subscribe([&heard, i](HandCardMode m) { heard[i].push_back(m); }));
        }
        added[static_cast<size_t>(used)]->ChangeState(HandCardMode::Use);
        // The preview must really have marked the enemy. Otherwise the zero checks after the sweep
        // would pass without anything having been cleared.
        ASSERT_GT(f.enemies.front()->TotalMarkDamage(), 0) << used;
        ASSERT_GT(f.enemies.front()->TotalMarkShield(), 0) << used;

        f.table->Sort().AllOriginMode();
        for (const auto& enemy : f.enemies) {
            EXPECT_EQ(enemy->TotalMarkDamage(), 0) << used;
            EXPECT_EQ(enemy->TotalMarkShield(), 0) << used;
        }
        EXPECT_EQ(f.table->DragCount(), 0) << used;
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i]->Mode(), HandCardMode::Origin) << used;
            // The used card has heard Use before Origin, so only the last mode is compared.
            // Calling back needs a non-empty list, which means that the two cards that never left
            // origin are expected to be told Origin as well.
            EXPECT_EQ(heard[i].back(), HandCardMode::Origin) << used << " card " << i;
        }
    }
}

// The sweep back to origin, whether or not the table keeps the grey look, whoever listens and
// whether a card is off its origin: every mark a preview left goes, every listener hears Origin
// exactly once, every card ends at origin and the target mode is off.
TEST(HandCardTest, AllBackToOriginFromARestingHandClearsMarksAndTellsEveryListener) {
    struct Case {
        const char* name;
        bool grayShown;
        // Listening and viewed are indexes into the three cards added below, not into the whole
        // hand, which also holds the turn's draws.
        int32_t listening;  // the card whose mode is heard, -1 for none
        int32_t viewed;     // the card off its origin, -1 for none
    };
    const Case cases[] = {
        {"hidden, unheard, resting", false, -1, -1},
        {"hidden, one heard", false, 1, -1},
        {"hidden, one viewed", false, -1, 2},
        {"shown, unheard, resting", true, -1, -1},
    };
    for (const Case& c : cases) {
        // Each case starts as a process no listener has come to yet (a hand then trusts the
        // table's lifted count instead of asking its cards).
        domain::Card::ForgetHandModeHandedOut();
        PlayFixture f;
        // The look is switched before the cards are added, so in the hidden cases they are dealt
        // without a grey check too.
        f.table->ShowGrayLook(c.grayShown);
        std::vector<HandCard*> added;
        for (int32_t i = 0; i < 3; ++i) added.push_back(f.Add(f.MakeCard("R" + std::to_string(i))));
        std::vector<HandCardMode> heard;
        Subscription sub;
        if (c.listening >= 0) {
            sub = added[static_cast<size_t>(c.listening)]->GetCard()->OnHandMode().Subscribe(
                [&heard](HandCardMode m) { heard.push_back(m); });
        }
        if (c.viewed >= 0) added[static_cast<size_t>(c.viewed)]->ChangeState(HandCardMode::View);
        // The mark is put directly on the enemy and not by a card's preview, so a hand wholly at
        // rest still has something to clear. The notice that preview marks exist is then given by
        // hand on the next line.
        f.enemies.front()->AddMarkDamage(domain::CardBattleState::DamageMark, 30, false);
        domain::CardBattleState::NotePreviewMarks();
        // Whatever was heard during the setup is dropped, so the list compared below holds what
        // the sweep alone sent.
        heard.clear();

        f.table->Sort().AllOriginMode();
        EXPECT_EQ(f.enemies.front()->TotalMarkDamage(), 0) << c.name;
        EXPECT_FALSE(f.table->TargetHandler().IsTargetMode()) << c.name;
        EXPECT_EQ(f.table->LiftedCount(), 0) << c.name;
        for (HandCard* card : added) EXPECT_EQ(card->Mode(), HandCardMode::Origin) << c.name;
        if (c.listening >= 0) {
            // Comparing with a list of one element fails both on a missing notice and on a
            // repeated one, even though the card that is heard was already at origin.
            EXPECT_EQ(heard, std::vector<HandCardMode>{HandCardMode::Origin}) << c.name;
        }
    }
}

// A lock does two things: it forces a dragged card back to origin, which takes it off the drag
// count, and it refuses later changes to View or Use. Unlocking lifts the refusal but does not
// bring back the earlier mode, so the card has to be put in Use again.
TEST(HandCardTest, ALockedCardStaysInOriginAndADestroyedDragEndsTheDrag) {
    PlayFixture f;
    HandCard* card = f.Add(f.MakeCard("C"));
    card->ChangeState(HandCardMode::Use);
    EXPECT_EQ(f.table->DragCount(), 1);
    card->SetLockedToOrigin(true);
    EXPECT_EQ(card->Mode(), HandCardMode::Origin);
    EXPECT_EQ(f.table->DragCount(), 0);
    for (HandCardMode refused : {HandCardMode::View, HandCardMode::Use}) {
        card->ChangeState(refused);
        EXPECT_EQ(card->Mode(), HandCardMode::Origin);
    }
    card->SetLockedToOrigin(false);
    card->ChangeState(HandCardMode::Use);
    ASSERT_EQ(f.table->DragCount(), 1);
    // Removal in the middle of a drag must lower the drag count itself, as no return to origin is
    // asked for. The pointer can still be read afterwards because the table keeps the object; what
    // has ended is its life as a card view.
    f.table->Sort().RemoveHand(card);
    EXPECT_FALSE(card->IsCardViewAlive());
    EXPECT_EQ(f.table->DragCount(), 0);
}

// The table's count of cards off their origin follows every way a card's mode moves: into and
// between view and use, back to origin one by one or all at once, refused by a lock, forced back
// by one, and a card leaving the hand (its object then dealt again for another card).
TEST(HandCardTest, TheTableCountsItsCardsOffTheirOriginThroughEveryModeChange) {
    PlayFixture f;
    HandCard* a = f.Add(f.MakeCard("A"));
    HandCard* b = f.Add(f.MakeCard("B"));
    struct Step {
        const char* what;
        std::function<void()> act;
        // The total for the whole table after the step, not the change the step makes.
        int32_t lifted;
    };
    // The steps share one table and build on each other, so their order matters. For example, a
    // goes to View (1), then to Use (still 1, since it was already off origin), b goes to View
    // (2), and a returns (1). Repeating a mode or being refused by a lock must leave the count
    // alone. After a is removed, its pointer may stand for another card, so the last step uses the
    // one returned by Add.
    const Step steps[] = {
        {"a viewed", [&] { a->ChangeState(HandCardMode::View); }, 1},
        {"a from view to use", [&] { a->ChangeState(HandCardMode::Use); }, 1},
        {"a used again", [&] { a->ChangeState(HandCardMode::Use); }, 1},
        {"b viewed", [&] { b->ChangeState(HandCardMode::View); }, 2},
        {"a back to origin", [&] { a->ChangeState(HandCardMode::Origin); }, 1},
        {"a kept at origin", [&] { a->ChangeState(HandCardMode::Origin); }, 1},
        {"all back to origin", [&] { f.table->Sort().AllOriginMode(); }, 0},
        {"b locked while resting", [&] { b->SetLockedToOrigin(true); }, 0},
        {"b refused a view", [&] { b->ChangeState(HandCardMode::View); }, 0},
        {"b unlocked and used", [&] { b->SetLockedToOrigin(false); b->ChangeState(HandCardMode::Use); }, 1},
        {"b forced back by a lock", [&] { b->SetLockedToOrigin(true); }, 0},
        {"a used, then taken out of the hand", [&] { a->ChangeState(HandCardMode::Use); f.table->Sort().RemoveHand(a); }, 0},
        {"a card dealt in its place, then viewed", [&] { f.Add(f.MakeCard("C"))->ChangeState(HandCardMode::View); }, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(f.table->LiftedCount(), step.lifted) << step.what;
    }
}

// A discarded card, resting, viewed or dragged, is destroyed: unbound, off the table's counts,
// and its object deals the next drawn card, at origin.
TEST(HandCardTest, ADiscardedCardsObjectDealsTheNextDrawWhateverItsMode) {
    for (const HandCardMode mode : {HandCardMode::Origin, HandCardMode::View, HandCardMode::Use}) {
        PlayFixture f;
        HandCard* card = f.Add(f.MakeCard("C"));
        card->ChangeState(mode);
        ASSERT_EQ(card->Mode(), mode);
        // Read after the mode change and just before the discard, so the difference of one belongs
        // to the discard alone, however many cards the turn drew.
        const int32_t held = f.table->Sort().Count();
        f.table->Cemetery().DiscardFromHand(*card, domain::CemeteryReason::Use);
        EXPECT_FALSE(card->IsCardViewAlive()) << static_cast<int>(mode);
        // The old object is inspected after the discard on purpose: it must have let go of its
        // card and its hook before it can be dealt again.
        EXPECT_FALSE(card->IsHooked()) << static_cast<int>(mode);
        EXPECT_EQ(card->GetCard(), nullptr) << static_cast<int>(mode);
        EXPECT_EQ(f.table->Sort().Count(), held - 1) << static_cast<int>(mode);
        EXPECT_EQ(f.table->LiftedCount(), 0) << static_cast<int>(mode);
        EXPECT_EQ(f.table->DragCount(), 0) << static_cast<int>(mode);
        Card* next = f.MakeCard("N");
        // The same address is expected for the new card. Code that keeps a HandCard pointer across
        // a discard therefore does not end up with a dead pointer but with another card, and has
        // to look at GetCard or IsCardViewAlive to notice.
        EXPECT_EQ(f.Add(next), card) << static_cast<int>(mode);
        EXPECT_EQ(card->GetCard(), next) << static_cast<int>(mode);
        EXPECT_EQ(card->Mode(), HandCardMode::Origin) << static_cast<int>(mode);
        EXPECT_TRUE(card->IsCardViewAlive()) << static_cast<int>(mode);
    }
}

// The two checks part here: CanInteract still says yes, while CanUseManually says no because a
// buddy's turn is running under auto play. Releasing the card above the use line has to follow the
// second one, so nothing reaches the discard pile.
TEST(HandCardTest, ABuddyTurnUnderAutoPlayIsNotForTheHand) {
    PlayFixture f;
    HandCard* card = f.Add(f.MakeCard("C"));
    f.host.buddyTurn = true;
    f.host.autoActive = true;
    EXPECT_TRUE(card->CanInteract());
    EXPECT_FALSE(card->CanUseManually());
    card->ReleaseAboveUseLine();
    EXPECT_EQ(f.table->Cemetery().CardCount(), 0);
}

TEST(HandsTargetHandlerTest, ResolveTargetsByTargetType) {
    enum class Aim { None, Alive, Dead };
    struct Case {
        CardTargetType type;
        Aim aim;
        // Whether ResolveTargets returned a value at all. An empty list and no value mean
        // different things: Instance resolves to zero targets and may be played, while OneTarget
        // without a living target gives no value and refuses the play.
        bool played;
        int32_t targets;
    };
    // A dead aim is handled by type: OneTarget refuses it, but OneAlly drops it and uses the
    // caster. AllTarget expects 2 because one of the three enemies is dead, and Player needs no
    // aim.
    for (const Case c : {Case{CardTargetType::Instance, Aim::None, true, 0}, Case{CardTargetType::AllTarget, Aim::None, true, 2},
                         Case{CardTargetType::OneTarget, Aim::Alive, true, 1}, Case{CardTargetType::OneTarget, Aim::Dead, false, 0},
                         Case{CardTargetType::OneTarget, Aim::None, false, 0}, Case{CardTargetType::Player, Aim::None, true, 1},
                         Case{CardTargetType::OneAlly, Aim::Dead, true, 1}}) {
        PlayFixture f;
        // The third enemy dies before anything is aimed or listed. It serves both as the dead aim
        // and as the enemy that AllTarget must leave out.
        f.enemies[2]->SetCurrentHp(0);
        HandCard* card = f.Add(f.MakeCard(CardSpec{"C", 1, c.type}));
        HandsTargetHandler& aim = f.table->TargetHandler();
        ASSERT_TRUE(aim.OnCardPtrDown(*card, 3));
        if (c.aim == Aim::Alive) aim.SetAutoTarget(f.enemies[0].get());
        // The dead creature is set both as the automatic target and as the ally, so the same aim
        // serves the OneTarget and the OneAlly rows.
        if (c.aim == Aim::Dead) {
            aim.SetAutoTarget(f.enemies[2].get());
            aim.SetTargetAlly(f.enemies[2].get());
        }
        const auto enemies = f.field.ReserveAliveEnemies();
        const auto targets = aim.ResolveTargets(*card, enemies, f.hero.get());
        EXPECT_EQ(targets.has_value(), c.played) << static_cast<int>(c.type);
        if (targets) {
            EXPECT_EQ(static_cast<int32_t>(targets->size()), c.targets) << static_cast<int>(c.type);
            if (c.type == CardTargetType::OneAlly) {
                EXPECT_EQ(targets->front(), f.hero.get()) << "falls back to the caster";
            }
        }
    }
}

// Press and drag do separate work. The press selects the card if the mana allows it, so cost 4
// against 3 mana selects nothing. Target mode starts when the aimed card goes into Use and ends
// when it returns to origin.
TEST(HandsTargetHandlerTest, APressNeedsTheManaAndTheDragTurnsOnTargetModeForAimedCards) {
    PlayFixture f;
    HandCard* aimed = f.Add(f.MakeCard(CardSpec{"Aimed", 1, CardTargetType::OneTarget}));
    HandCard* dear = f.Add(f.MakeCard("Dear", 4));
    dear->Press();
    EXPECT_EQ(f.table->TargetHandler().SelectedCard(), nullptr);
    aimed->Press();
    EXPECT_EQ(f.table->TargetHandler().SelectedCard(), aimed);
    aimed->ChangeState(HandCardMode::Use);
    EXPECT_TRUE(f.table->TargetHandler().IsTargetMode());
    aimed->SetOriginMode();
    EXPECT_FALSE(f.table->TargetHandler().IsTargetMode());
}

// A modifier of 2 on top of the card's single execution makes three. What belongs to each
// execution is counted three times (the turn's list, the caster's use count, the logical event),
// and what belongs to the play is counted once: the mana, the play event, the triggers, the host's
// card use and the discard.
TEST(PlayPipelineTest, AContinuousCountOfThreeRecordsThreeAndDiscardsOnce) {
    PlayFixture f;
    const std::string hit = R"([{"$type":"CardBhApplyDamage","damageValue":100}])";
    Card* card = f.MakeCard(CardSpec{"Triple", 1, CardTargetType::OneTarget, "[]", hit});
    // Only the address of this variable is passed, to tell the modifier's source apart; its value
    // is not used by the test.
    int32_t modifierSource = 0;
    domain::CardModifier twice;
    twice.Continuous = 2;
    card->ApplyModifier(&modifierSource, twice);
    HandCard* held = f.Add(card);
    int32_t plays = 0;
    int32_t logical = 0;
    auto a = f.table->ExecuteHandler().OnHandsExecute().Subscribe([&](Card*, std::span<Creature* const>) { ++plays; });
    auto b = f.table->ExecuteHandler().OnHandsLogicalExecute().Subscribe([&](Card*, std::span<Creature* const>) { ++logical; });
    std::vector<Creature*> targets{f.enemies[1].get()};
    ASSERT_TRUE(f.table->AutoExecute(*held, targets));
    EXPECT_EQ(f.table->CurrentTurnUseCards().size(), 3u);
    EXPECT_EQ(f.table->UseCountOf(f.hero.get()), 3);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(logical, 3);
    EXPECT_EQ(f.table->Cemetery().Cards(), (std::vector<Card*>{card}));
    EXPECT_FALSE(f.table->Sort().Contains(held));
    // 3 mana less the cost of 1: the two repeats are not paid for.
    EXPECT_EQ(f.table->Mana().CurrentMana(), 2);
    EXPECT_EQ(f.observer.Count(BattleTrigger::CardExecute), 1);
    EXPECT_EQ(f.observer.Count(BattleTrigger::AttackCardExecute), 1);
    EXPECT_EQ(f.host.cardUses, 1);
    // The hits wait in the queue as jobs, so the enemy's health is looked at after draining and
    // not right after AutoExecute returns.
    f.queue.Drain();
    EXPECT_LT(f.enemies[1]->CurrentHp(), f.enemies[1]->MaxHp());

    // A new round moves the turn's list into the previous turn's list, repeats included, and
    // leaves the current one empty.
    f.table->RoundStart();
    EXPECT_TRUE(f.table->CurrentTurnUseCards().empty());
    EXPECT_EQ(f.table->PreviousTurnUseCards().size(), 3u);
}

// A play tells the battle it happened, then its kind, then, for the dagger only, the dagger's
// play, each naming the card played.
TEST(PlayPipelineTest, APlayRaisesItsOwnTriggerThenItsKindsThenTheDaggers) {
    using tables::CardExecuteType;
    struct Case {
        const char* code;
        CardExecuteType type;
        std::vector<BattleTrigger> raised;
    };
    // Kept as a local string because the cases below store a const char pointer into it, so it has
    // to outlive the loop.
    const std::string dagger(HandsExecuteHandler::DaggerCardCode);
    for (const Case& c : {Case{"Hit", CardExecuteType::Attack, {BattleTrigger::CardExecute, BattleTrigger::AttackCardExecute}},
                          Case{"Aid", CardExecuteType::Skill, {BattleTrigger::CardExecute, BattleTrigger::SkillCardExecute}},
                          Case{"Wall", CardExecuteType::Fortify, {BattleTrigger::CardExecute, BattleTrigger::FortifyCardExecute}},
                          Case{dagger.c_str(), CardExecuteType::Attack,
                               {BattleTrigger::CardExecute, BattleTrigger::AttackCardExecute, BattleTrigger::DaggerExecute}}}) {
        PlayFixture f;
        CardSpec spec{c.code};
        spec.executeType = c.type;
        Card* card = f.MakeCard(spec);
        HandCard* held = f.Add(card);
        // Taken after the card is added, so triggers raised while the hand was filled are not
        // counted as part of the play.
        const size_t before = f.observer.triggers.size();
        ASSERT_TRUE(f.table->AutoExecute(*held, {})) << c.code;
        std::vector<BattleTrigger> raised;
        for (size_t i = before; i < f.observer.triggers.size(); ++i) {
            const domain::BattleTriggerEvent& event = f.observer.triggers[i];
            // A play can raise other triggers as well, such as those for the mana it spends. They
            // are skipped here, so the comparison fixes the order of the play's own triggers
            // without depending on what else happens in between.
            switch (event.Type) {
                case BattleTrigger::CardExecute:
                case BattleTrigger::AttackCardExecute:
                case BattleTrigger::SkillCardExecute:
                case BattleTrigger::FortifyCardExecute:
                case BattleTrigger::DaggerExecute:
                    raised.push_back(event.Type);
                    EXPECT_EQ(event.TriggerCard, card) << c.code;
                    break;
                default: break;
            }
        }
        EXPECT_EQ(raised, c.raised) << c.code;
    }
}

// The dagger's play reaches a listener only through the hub's reach, read when its turn comes:
// a listener of the play's own trigger that starts hearing the dagger's (a new subscription)
// hears it for that very play, and a reach that never takes it delivers nothing of it.
TEST(PlayPipelineTest, TheDaggersTriggerFollowsTheReachAsItStandsWhenItsTurnComes) {
    using domain::IObserverService;
    struct Case {
        // When true, the listener adds the dagger's trigger to the reach while the play's own
        // trigger is being delivered, which is before the dagger's turn comes.
        bool widenOnPlay;
        std::vector<BattleTrigger> delivered;
    };
    const std::string dagger(HandsExecuteHandler::DaggerCardCode);
    for (const Case& c : {Case{false, {BattleTrigger::CardExecute}},
                          Case{true, {BattleTrigger::CardExecute, BattleTrigger::DaggerExecute}}}) {
        PlayFixture f;
        CardSpec spec{dagger.c_str()};
        spec.executeType = tables::CardExecuteType::Attack;
        HandCard* held = f.Add(f.MakeCard(spec));
        // Heard: the play's own trigger only (not the attack kind's, not a draw or the spend).
        f.observer.SetReach(IObserverService::TriggerBit(BattleTrigger::CardExecute));
        // Runs inside the delivery of CardExecute. A reach read once at the start of the play
        // would miss the change made here, and the second case would then deliver one trigger
        // instead of two.
        f.observer.onDeliver = [&](const domain::BattleTriggerEvent& event) {
            if (c.widenOnPlay && event.Type == BattleTrigger::CardExecute)
                f.observer.SetReach(IObserverService::TriggerBit(BattleTrigger::CardExecute) |
                                    IObserverService::TriggerBit(BattleTrigger::DaggerExecute));
        };
        const size_t before = f.observer.triggers.size();
        ASSERT_TRUE(f.table->AutoExecute(*held, {})) << c.widenOnPlay;
        std::vector<BattleTrigger> delivered;
        // Nothing is filtered out here: the reach alone has to hold back the attack kind's
        // trigger, which an attack play raises between the two listed ones.
        for (size_t i = before; i < f.observer.triggers.size(); ++i) delivered.push_back(f.observer.triggers[i].Type);
        EXPECT_EQ(delivered, c.delivered) << c.widenOnPlay;
    }
}

// Every battle card that has played this battle queues its card-executed behaviours at each
// later play, the card just played among them; a card not yet played queues nothing.
TEST(PlayPipelineTest, EachPlayQueuesTheCardExecutedBehavioursOfTheCardsThatHavePlayed) {
    const std::string hit = R"([{"$type":"CardBhApplyDamage","damageValue":1}])";
    struct Case {
        const char* name;
        bool watcherPlayedFirst;
        bool otherReacts;  // the second play's card holds card-executed behaviours
        // Counts the jobs of the second play alone. With the watcher played before and the other
        // card reacting it is 2, one for each. With the watcher not yet played it is 1, the other
        // card reacting to its own play.
        size_t queuedByTheSecondPlay;
    };
    // The last case meets no card that reacts: the walk is skipped, and nothing may be queued.
    for (const Case c : {Case{"the watcher played before", true, true, 2}, Case{"the watcher not played", false, true, 1},
                         Case{"the watcher played before a plain card", true, false, 1},
                         Case{"no card reacts", false, false, 0}}) {
        PlayFixture f;
        CardSpec watcherSpec{"Watcher", 1};
        watcherSpec.cardExe = hit;
        Card* watcher = f.MakeCard(watcherSpec);
        CardSpec otherSpec{"Other", 1};
        if (c.otherReacts) otherSpec.cardExe = hit;
        Card* other = f.MakeCard(otherSpec);
        Card* plain = f.MakeCard("Plain", 1);
        // The null entry checks that the walk over the battle's cards steps over empty places. The
        // plain card sits in the list but is never played, so it must add nothing.
        f.battle.battleCards = {watcher, nullptr, plain, other};
        if (c.watcherPlayedFirst) {
            ASSERT_TRUE(f.table->AutoExecute(*f.Add(watcher), {})) << c.name;
            EXPECT_EQ(f.queue.jobs.size(), 1u) << c.name << ": the watcher reacts to its own play";
            // The watcher's own job is dropped without being run, so the size read after the
            // second play starts from zero.
            f.queue.jobs.clear();
        }
        ASSERT_TRUE(f.table->AutoExecute(*f.Add(other), {})) << c.name;
        EXPECT_EQ(f.queue.jobs.size(), c.queuedByTheSecondPlay) << c.name;
    }
}

// A table keeps its round's card list for the next battle's table: that table's round must start
// empty, however many plays the earlier one listed, and list only its own plays.
TEST(PlayPipelineTest, ANextTablesRoundListsOnlyItsOwnPlays) {
    {
        // The inner scope destroys the first fixture, table included, before the next one is
        // built. That is when a list kept from the earlier table could reach the later one.
        PlayFixture earlier;
        for (const char* code : {"A0", "A1"}) {
            HandCard* held = earlier.Add(earlier.MakeCard(code, 0));
            ASSERT_TRUE(earlier.table->AutoExecute(*held, {})) << code;
        }
        // Makes sure that the earlier table really listed plays; otherwise the empty list of the
        // next table would prove nothing.
        ASSERT_EQ(earlier.table->CurrentTurnUseCards().size(), 2u);
    }
    PlayFixture next;
    EXPECT_TRUE(next.table->CurrentTurnUseCards().empty());
    Card* played = next.MakeCard("B", 0);
    ASSERT_TRUE(next.table->AutoExecute(*next.Add(played), {}));
    EXPECT_EQ(next.table->CurrentTurnUseCards(), (std::vector<Card*>{played}));
    next.table->RoundStart();
    EXPECT_TRUE(next.table->CurrentTurnUseCards().empty());
    EXPECT_EQ(next.table->PreviousTurnUseCards(), (std::vector<Card*>{played}));
}

// The spend of a play greys the hand only in the sweep that closes the play: every held card must
// still end with the look its own check gives for the mana left, and a mana change after the play
// must grey the hand again at once.
// A used card's effect plays from the caster on the play's targets (on the caster for a play
// without targets) when the battle makes effect objects; without them it has nothing to show and
// lands no hits, so none is played, and the play's own hits land either way.
TEST(PlayPipelineTest, TheUseEffectPlaysOnlyWhereEffectsAreShown) {
    // A source whose presence tells the table that effects are shown. Asking it for an object
    // fails the test, because playing the effect is expected to go through the battle, which
    // records it.
    class NoObjects final : public domain::IEffectObjectSource {
    public:
        platform::async::Task<domain::EffectInstance> InstantiateEffectAsync(std::string, platform::async::CancellationToken) override {
            ADD_FAILURE() << "the table asked for an effect object";
            return platform::async::Task<domain::EffectInstance>::FromResult({});
        }
        void DestroyEffect(platform::engine::GameObject&) override {}
    };
    struct Case {
        const char* name;
        bool shown;
        std::string effect;
        bool aimed;
        size_t plays;
    };
    const Case cases[] = {
        {"shown, aimed", true, "fx_slash", true, 1},
        {"shown, no targets", true, "fx_slash", false, 1},
        {"shown, no effect", true, "", true, 0},
        {"not shown", false, "fx_slash", true, 0},
    };
    const std::string hit = R"([{"$type":"CardBhApplyDamage","damageValue":100}])";
    for (const Case& k : cases) {
        PlayFixture f;
        NoObjects objects;
        if (k.shown) f.battle.effects = &objects;
        // The unaimed card has no damage behaviour and resolves without targets, so its effect has
        // to fall back to the caster.
        CardSpec spec{"Slash", 1, k.aimed ? CardTargetType::OneTarget : CardTargetType::Instance, "[]", k.aimed ? hit : "[]"};
        spec.useEffect = k.effect;
        Card* card = f.MakeCard(spec);
        HandCard* held = f.Add(card);
        std::vector<Creature*> targets;
        if (k.aimed) targets.push_back(f.enemies[1].get());
        ASSERT_TRUE(f.table->AutoExecute(*held, targets)) << k.name;
        // Checked before the queue is drained, so the effect has to be played during AutoExecute
        // itself and not by a queued job.
        ASSERT_EQ(f.battle.played.size(), k.plays) << k.name;
        if (k.plays == 1) {
            EXPECT_EQ(f.battle.played[0].key, k.effect) << k.name;
            EXPECT_EQ(f.battle.played[0].source, f.hero.get()) << k.name;
            const std::vector<Creature*> on = k.aimed ? targets : std::vector<Creature*>{f.hero.get()};
            EXPECT_EQ(f.battle.played[0].targets, on) << k.name;
        }
        f.battle.played.clear();
        // Drained in each case, so the aimed hits are seen to land when no effect was played just
        // as when one was.
        f.queue.Drain();
        if (k.aimed) {
            EXPECT_LT(f.enemies[1]->CurrentHp(), f.enemies[1]->MaxHp()) << k.name;
        }
    }
}

TEST(PlayPipelineTest, APlayLeavesEachHeldCardWithTheLookOfTheManaLeft) {
    struct Case {
        const char* name;
        int32_t playedCost;
        // From 3 mana, a play of cost 2 leaves 1 and greys the cards of cost 2 and 3. With the 1
        // given back there are 2, and only the card of cost 3 stays grey.
        std::vector<bool> gray;       // held costs 1, 2, 3 after the play
        std::vector<bool> grayAfter;  // the same once 1 mana is given back
    };
    for (const Case& c : {Case{"free play", 0, {false, false, false}, {false, false, false}},
                          Case{"one spent", 1, {false, false, true}, {false, false, false}},
                          Case{"two spent", 2, {false, true, true}, {false, false, true}}}) {
        SCOPED_TRACE(c.name);
        PlayFixture f;
        ASSERT_EQ(f.table->Mana().CurrentMana(), 3);
        std::vector<HandCard*> held;
        for (int32_t cost : {1, 2, 3}) held.push_back(f.Add(f.MakeCard("H" + std::to_string(cost), cost)));
        HandCard* played = f.Add(f.MakeCard("Played", c.playedCost));
        for (HandCard* card : held) ASSERT_FALSE(card->IsGray());
        ASSERT_TRUE(f.table->AutoExecute(*played, {}));
        // Reads the stored looks and, for each card, compares them with the card's own check for
        // the mana of that moment. It is used right after the play and again after the mana
        // change, with no refresh between the change and the reading.
        const auto looks = [&] {
            std::vector<bool> gray;
            for (HandCard* card : held) {
                gray.push_back(card->IsGray());
                EXPECT_EQ(card->IsGray(), !card->CanUseNow()) << card->GetCard()->CodeName();
            }
            return gray;
        };
        EXPECT_EQ(looks(), c.gray);
        f.table->Mana().AddMana(1);
        EXPECT_EQ(looks(), c.grayAfter);
    }
}

// A table nothing shows keeps no grey look: plays, draws, mana changes and sweeps leave every
// card's look as it was; shown again, every card, held or stashed, takes the look its own check
// gives at once.
TEST(HandCardTest, WithoutTheGreyLookNothingChecksItAndShowingItAgainChecksEveryCard) {
    for (const bool stashOne : {false, true}) {
        SCOPED_TRACE(stashOne ? "one card stashed" : "all held");
        PlayFixture f;
        ASSERT_EQ(f.table->Mana().CurrentMana(), 3);
        std::vector<HandCard*> held;
        for (int32_t cost : {1, 2, 3}) held.push_back(f.Add(f.MakeCard("H" + std::to_string(cost), cost)));
        for (HandCard* card : held) ASSERT_FALSE(card->IsGray());
        // Switched off while the three held cards are clear, so that a look which wrongly changes
        // later can be told from the last one kept.
        f.table->ShowGrayLook(false);
        EXPECT_FALSE(f.table->IsGrayLookShown());
        HandCard* played = f.Add(f.MakeCard("Played", 2));
        // Cost 9 could never be paid here, so a clear look on this card shows that no check was
        // made when it was drawn.
        HandCard* drawnDear = f.Add(f.MakeCard("Dear", 9));
        EXPECT_FALSE(drawnDear->IsGray()) << "a card drawn without the look takes none";
        ASSERT_TRUE(f.table->AutoExecute(*played, {}));
        f.table->Mana().AddMana(1);
        // The play, the mana change, this refresh and the sweep to origin are the usual ways to a
        // new check. With the look hidden, none of them may touch a card, not even when asked for
        // directly.
        f.table->RefreshHandGray();
        f.table->Sort().AllOriginMode();
        for (HandCard* card : held) EXPECT_FALSE(card->IsGray()) << card->GetCard()->CodeName() << " kept its last look";
        if (stashOne) {
            // The hand is moved into the stash while the look is hidden. Showing the look again
            // must therefore reach the stashed cards too, since the hand itself is empty at that
            // point.
            f.table->StashActorHand();
            ASSERT_EQ(f.table->Sort().Count(), 0);
            ASSERT_EQ(std::count(f.table->StashOf(nullptr).begin(), f.table->StashOf(nullptr).end(), drawnDear), 1);
        }
        f.table->ShowGrayLook(true);
        std::vector<bool> gray;
        for (HandCard* card : {held[0], held[1], held[2], drawnDear}) {
            gray.push_back(card->IsGray());
            EXPECT_EQ(card->IsGray(), !card->CanUseNow()) << card->GetCard()->CodeName();
        }
        // 3 mana less the 2 of the play plus the 1 given back is 2, so costs 1 and 2 are clear
        // while 3 and 9 are grey.
        EXPECT_EQ(gray, (std::vector<bool>{false, false, true, true})) << "2 mana left after the play and the gift";
    }
}

// The grey look is for the screens alone: a battle's plays and draws come out the same with it
// shown or not.
TEST(PlayPipelineTest, TurnsPlayTheSameWithOrWithoutTheGreyLook) {
    auto play = [](bool shown) {
        // Built from TableFixture and not PlayFixture, because the look has to be chosen before
        // Open. Each run makes its own table with the same argument and the same deck, so the look
        // is the one thing that differs between the two.
        TableFixture f(5);
        f.MakeDeck("D", 12);
        const std::string drawOne = R"([{"$type":"CardBgDraw","count":{"count":1}}])";
        for (int32_t i = 0; i < 3; ++i) {
            CardSpec drawer{"Draw" + std::to_string(i)};
            drawer.execute = drawOne;
            // Three cards that draw are added to the deck, so plays change the hand in the middle
            // of a turn and a difference in the draws would show in the log.
            f.run.deck.push_back(f.MakeCard(drawer));
        }
        f.table->ShowGrayLook(shown);
        f.table->Open();
        std::vector<std::string> seen;
        for (int32_t turn = 0; turn < 3; ++turn) {
            // Each turn repeats the same order: the round starts, the old hand is stashed, the new
            // one is drawn, and then the window opens. The manual flag must be on before
            // EnableActorInput, which is what makes the cards check themselves again.
            f.table->RoundStart();
            f.table->StashActorHand();
            f.table->PlayerTurnStart();
            f.queue.manual = true;
            f.table->EnableActorInput();
            // Plays the first card it can, again and again, as a bot would.
            for (int32_t guard = 0; guard < 10; ++guard) {
                // The search starts again from the front after each play, because a play removes
                // one card and may draw others. No pointer or position is carried over from one
                // play to the next.
                HandCard* next = nullptr;
                for (domain::IHandCard* card : f.table->Sort().HandCards())
                    if (static_cast<HandCard*>(card)->CanUseNow()) {
                        next = static_cast<HandCard*>(card);
                        break;
                    }
                if (!next) break;
                seen.push_back("play " + std::string(next->GetCard()->CodeName().view()));
                if (!f.table->AutoExecute(*next, {})) break;
                f.queue.Drain();
            }
            for (const std::string& code : f.HandCodes()) seen.push_back("held " + code);
            seen.push_back("mana " + std::to_string(f.table->Mana().CurrentMana()));
            f.queue.manual = false;
            // The rest of the hand is discarded after it has been logged, so the size of the pile
            // written next covers the plays and the leftovers.
            f.table->Sort().RemoveAllHandCards();
            seen.push_back("discard " + std::to_string(f.table->Cemetery().Cards().size()));
        }
        return seen;
    };
    const std::vector<std::string> shown = play(true);
    // Asks for more than three plays in the log, so the equality below cannot hold merely because
    // neither run did anything.
    ASSERT_GT(std::count_if(shown.begin(), shown.end(), [](const std::string& line) { return line.rfind("play ", 0) == 0; }), 3);
    EXPECT_EQ(play(false), shown);
}

// Two reactions are tried on the same held card. The play takes one card out and the watcher's
// draw brings one in, so the count is unchanged. The hit on the hero takes nothing out, so its
// draw leaves one more. Both draws are queued jobs and need the drain.
TEST(PlayPipelineTest, HeldCardsReactToAnotherPlayAndToTheHolderBeingHit) {
    PlayFixture f;
    const std::string drawOne = R"([{"$type":"CardBgDraw","count":{"count":1}}])";
    CardSpec watcher{"Watcher"};
    watcher.exeCardOnHands = drawOne;
    watcher.takeDamageOnHands = drawOne;
    f.Add(f.MakeCard(watcher));
    HandCard* played = f.Add(f.MakeCard("Played"));
    const int32_t before = f.table->Sort().Count();
    ASSERT_TRUE(f.table->AutoExecute(*played, {}));
    f.queue.Drain();
    EXPECT_EQ(f.table->Sort().Count(), before) << "one card left, one drawn by the watcher";

    f.enemies[0]->ApplyDamage(f.hero.get(), 100.0f, nullptr, false, domain::DamageKind::Normal);
    f.queue.Drain();
    EXPECT_EQ(f.table->Sort().Count(), before + 1);
}

// The hand's count of the cards that hear another card's play follows every way a card enters
// or leaves the hand, a card changed in place or levelled up, and a table started over; at each
// step a play heard by the hand queues one draw per held watcher (a card whose list for a play is
// authored but empty is counted and queues nothing).
TEST(PlayPipelineTest, TheHandCountsItsCardsHearingAPlayThroughEveryHandChange) {
    PlayFixture f;
    HandsSort& sort = f.table->Sort();
    // One extra level is given so that a later step can raise the held card's level and check that
    // it is counted once, not twice.
    const auto watcher = [&f](const std::string& code) {
        CardSpec spec{code};
        spec.exeCardOnHands = R"([{"$type":"CardBgDraw","count":{"count":1}}])";
        spec.levels = 1;
        return f.MakeCard(spec);
    };
    const auto plain = [&f](const std::string& code) {
        CardSpec spec{code};
        // Clearing the string leaves the card without a list for a play. The default spec has a
        // list that is empty, which the hand still counts, as the step with the card named Empty
        // shows.
        spec.exeCardOnHands.clear();
        return f.MakeCard(spec);
    };
    Card* w1 = watcher("W1");
    Card* w2 = watcher("W2");
    HandCard* held1 = nullptr;
    SeededRandom random(5);
    // The turn's draws leave the hand.
    sort.RemoveAllHandCards();
    ASSERT_EQ(sort.Count(), 0);
    struct Step {
        const char* what;
        std::function<void()> act;
        // Kept apart from draws because the two can differ: a held card with an empty list counts
        // as a reactor and queues no draw, so that step expects 2 and 1.
        int32_t reactors;
        size_t draws;
    };
    // One table goes through the steps in order, and several depend on earlier ones. W2 was put in
    // front, so Hand(0) in the discard step is W2, which the next step can then return from the
    // pile. held1 is set by the second step and must stay the same object through the detach, the
    // reattach and the card changes until it is played.
    const Step steps[] = {
        {"a plain card drawn", [&] { f.Add(plain("P")); }, 0, 0},
        {"a watcher drawn", [&] { held1 = f.Add(w1); }, 1, 1},
        {"a watcher put in front", [&] { sort.AddHandNow(w2, true); }, 2, 2},
        {"a watcher lent to a selection", [&] { sort.DetachHand(held1); }, 1, 1},
        {"the lent watcher given back", [&] { sort.ReattachHand(held1); }, 2, 2},
        {"a watcher changed into a plain card", [&] { held1->ChangeCard(plain("P2")); }, 1, 1},
        {"and back into a watcher", [&] { held1->ChangeCard(w1); }, 2, 2},
        {"a held watcher's level raised", [&] { w1->SetEnhance(1); }, 2, 2},
        {"a watcher discarded", [&] { f.table->Cemetery().DiscardFromHand(*f.Hand(0), domain::CemeteryReason::ActiveDiscard); }, 1, 1},
        {"the watcher returned from the discard pile", [&] { ASSERT_TRUE(f.table->Cemetery().ReturnToHand(w2)); }, 2, 2},
        {"a watcher vanished", [&] { sort.RemoveHandVanish(f.Hand(0)); }, 1, 1},
        {"a watcher played", [&] { ASSERT_TRUE(f.table->AutoExecute(*held1, {})); }, 0, 0},
        {"another watcher drawn", [&] { f.Add(watcher("W3")); }, 1, 1},
        {"a card with an empty list for a play drawn", [&] { f.Add(f.MakeCard("Empty")); }, 2, 1},
        {"the turn's end discarding the hand", [&] { sort.RemoveAllHandCards(); }, 0, 0},
        {"a watcher drawn and removed", [&] { sort.RemoveHand(f.Add(watcher("W4"))); }, 0, 0},
        {"a watcher drawn, then the table started over",
         [&] {
             // A watcher is held when the table starts over, so the expected 0 proves that the
             // count is reset along with the hand and not carried into the next use of the table.
             f.Add(watcher("W5"));
             CardTableServices services;
             services.Context = &f.battle;
             services.Random = &random;
             services.Prompt = &f.prompt;
             services.Host = &f.host;
             f.table->StartOver(services);
         },
         0, 0},
        {"a watcher drawn into the started-over table", [&] { f.table->Open(); f.Add(watcher("W6")); }, 1, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(sort.HeldPlayReactorCount(), step.reactors) << step.what;
        const size_t queued = f.queue.jobs.size();
        // The hand is told of a play directly, with no played card to leave out, so each held
        // watcher has to answer. That checks the stored count against what the hand really does.
        sort.OnCardExecute(nullptr);
        EXPECT_EQ(f.queue.jobs.size() - queued, step.draws) << step.what;
        // The queued draws are dropped and not run. Running them would put more cards into the
        // hand and upset the counts of the steps that follow.
        f.queue.jobs.clear();
    }
}

// The played card is still in the hand while the others hear its play: it must not hear its own.
TEST(PlayPipelineTest, APlayedCardDoesNotHearItsOwnPlay) {
    PlayFixture f;
    const std::string drawOne = R"([{"$type":"CardBgDraw","count":{"count":1}}])";
    CardSpec listener{"Listener"};
    listener.exeCardOnHands = drawOne;
    CardSpec other{"Other"};
    other.exeCardOnHands = drawOne;
    f.Add(f.MakeCard(other));
    HandCard* played = f.Add(f.MakeCard(listener));
    // Both cards are counted. After the play the listener is gone and the other card draws one,
    // which gives the same number; had the listener heard itself, there would be one more.
    const int32_t before = f.table->Sort().Count();
    ASSERT_TRUE(f.table->AutoExecute(*played, {}));
    f.queue.Drain();
    EXPECT_EQ(f.table->Sort().Count(), before) << "the played card left and only the other card drew";
}

// Playing the card only queues the counting, so the number is still 0 when AutoExecute returns and
// becomes 1 with the drain. The count belongs to the round, and RoundStart sets it back to 0.
TEST(PlayPipelineTest, AZeroCostPlayCountsWhenTheQueueReachesIt) {
    PlayFixture f;
    HandCard* free = f.Add(f.MakeCard("Free", 0));
    ASSERT_TRUE(f.table->AutoExecute(*free, {}));
    EXPECT_EQ(f.table->TurnZeroCostUseCount(), 0);
    f.queue.Drain();
    EXPECT_EQ(f.table->TurnZeroCostUseCount(), 1);
    f.table->RoundStart();
    EXPECT_EQ(f.table->TurnZeroCostUseCount(), 0);
}

// A queue that runs a plain call at once counts a free play before the play returns, its count
// emitted once; a queue holding jobs keeps the count behind them, and a paid play counts nothing.
TEST(PlayPipelineTest, AZeroCostPlayCountsAtOnceOnAQueueThatRunsItAtOnce) {
    struct Case {
        const char* name;
        int32_t cost;
        bool busy;
        int32_t countedAtOnce;
        int32_t countedAfterDrain;
    };
    const Case cases[] = {
        {"free, idle queue", 0, false, 1, 1},
        {"free, busy queue", 0, true, 0, 1},
        {"paid, idle queue", 1, false, 0, 0},
    };
    const auto emitted = [](const PlayFixture& f) {
        return std::count(f.observer.counts.begin(), f.observer.counts.end(), domain::CardBhCountType::TurnZeroCostUseCount);
    };
    for (const Case& c : cases) {
        PlayFixture f;
        f.queue.plainAtOnce = true;
        // This job does nothing, but it stays in the queue until the drain. That is enough to make
        // the queue busy, so the free play's counting has to wait its turn behind it.
        if (c.busy) f.queue.PushExecute([](platform::async::CancellationToken) { return platform::async::Task<void>::CompletedTask(); });
        HandCard* card = f.Add(f.MakeCard("C", c.cost));
        // The counter may already have been emitted while the table was set up, so the checks
        // compare differences from here.
        const auto emittedBefore = emitted(f);
        ASSERT_TRUE(f.table->AutoExecute(*card, {})) << c.name;
        EXPECT_EQ(f.table->TurnZeroCostUseCount(), c.countedAtOnce) << c.name;
        // The number of plain calls run at once matches the count at that moment: 1 for the free
        // play on an idle queue, 0 when it has to wait behind the job, and 0 for a paid play,
        // which has nothing to count.
        EXPECT_EQ(f.queue.plainRuns, c.countedAtOnce) << c.name;
        EXPECT_EQ(emitted(f) - emittedBefore, c.countedAtOnce) << c.name;
        f.queue.Drain();
        EXPECT_EQ(f.table->TurnZeroCostUseCount(), c.countedAfterDrain) << c.name;
        // Seen after the drain, a free play has emitted its count once whichever way it took;
        // draining must not emit it again for the play that was counted at once.
        EXPECT_EQ(emitted(f) - emittedBefore, c.countedAfterDrain) << c.name;
    }
}

TEST(PlayPipelineTest, RefusalsLeaveManaHandAndLedgersAlone) {
    struct Case {
        const char* name;
        CardSpec spec;
        // Spent before the card is added. In the second case 1 of the 3 mana is gone, so cost 3
        // meets 2 and is refused. The first case spends nothing, which leaves the keyword as the
        // reason for the refusal.
        int32_t manaUsedFirst;
    };
    const Case cases[] = {
        {"unavailable keyword", CardSpec{"U", 1, CardTargetType::Instance, R"([{"$type":"CKeyUnavailable"}])"}, 0},
        {"too little mana", CardSpec{"D", 3}, 1},
    };
    for (const Case& c : cases) {
        PlayFixture f;
        if (c.manaUsedFirst > 0) {
            ASSERT_TRUE(f.table->Mana().UseMana(c.manaUsedFirst));
        }
        HandCard* held = f.Add(f.MakeCard(c.spec));
        const int32_t mana = f.table->Mana().CurrentMana();
        EXPECT_FALSE(f.table->AutoExecute(*held, {})) << c.name;
        EXPECT_EQ(f.table->Mana().CurrentMana(), mana) << c.name;
        EXPECT_TRUE(f.table->Sort().Contains(held)) << c.name;
        EXPECT_TRUE(f.table->CurrentTurnUseCards().empty()) << c.name;
    }
}

// The card leaves the hand like any played card, but the keyword keeps it from being discarded, so
// it is neither held nor in the pile afterwards.
TEST(PlayPipelineTest, AVanishingKeywordKeepsThePlayedCardOffThePile) {
    PlayFixture f;
    HandCard* held = f.Add(f.MakeCard(CardSpec{"Gone", 1, CardTargetType::Instance, R"([{"$type":"CKeyExtinction"}])"}));
    ASSERT_TRUE(f.table->AutoExecute(*held, {}));
    EXPECT_EQ(f.table->Cemetery().CardCount(), 0);
    EXPECT_FALSE(f.table->Sort().Contains(held));
}

TEST(PlayPipelineTest, TheTurnEndButtonEndsOnlyAManualTurnWithTheButtonOn) {
    struct Case {
        bool manual;
        bool buttonOn;
        TurnEndAction action;
    };
    // Each blocked row has one of the two conditions missing, so neither the manual turn nor the
    // button is enough without the other. The host's count shows that a blocked click does not end
    // the turn in passing.
    for (const Case c : {Case{true, true, TurnEndAction::EndImmediately}, Case{false, true, TurnEndAction::Blocked},
                         Case{true, false, TurnEndAction::Blocked}}) {
        PlayFixture f;
        f.queue.manual = c.manual;
        EXPECT_EQ(f.table->ExecuteHandler().OnClickTurnEnd(&f.queue, &f.host, c.buttonOn), c.action);
        EXPECT_EQ(f.host.endedTurns, c.action == TurnEndAction::EndImmediately ? 1 : 0);
    }
    EXPECT_EQ(ToString(TurnEndAction::Blocked), "Blocked");
    EXPECT_EQ(TurnEndActionFromName("WaitForJobs"), TurnEndAction::WaitForJobs);
}

// Makes a card whose play must first choose cards from the hand: exactly count of them, or between
// one and count when upTo is true. The behaviour's text is put together from the arguments, and
// the last one sets the cost for tests where the mana matters.
Card* SelectingCard(TableFixture& f, int32_t count, bool upTo, int32_t cost = 1) {
    return f.MakeCard(CardSpec{"Picker", cost, CardTargetType::Instance, "[]",
                               R"([{"$type":"CardBhTableSelect","count":)" + std::to_string(count) +
                                   R"(,"upTo":)" + (upTo ? "true" : "false") + "}]"});
}

// AutoExecute answers true once the choice is open, although nothing has been played: no mana is
// spent, the turn's list stays empty and the picker is still in the hand. True therefore means
// that the request was accepted, not that the card was played.
TEST(HandSelectTest, ACardNeedingChosenCardsWaitsForTheChoiceAndCancellingPlaysNothing) {
    PlayFixture f;
    HandCard* picker = f.Add(SelectingCard(f, 2, false));
    const int32_t handBefore = f.table->Sort().Count();
    ASSERT_TRUE(f.table->AutoExecute(*picker, {}));
    HandCardSelect& select = f.table->HandCardSelect();
    ASSERT_TRUE(select.IsActive());
    EXPECT_EQ(f.table->Mana().UsedMana(), 0);
    EXPECT_TRUE(picker->IsGray());
    EXPECT_EQ(f.observer.Count(BattleTrigger::HandCardSelectStart), 1);
    // The picker occupies the table until the choice ends, so even a card that could be paid for
    // is refused.
    EXPECT_FALSE(f.table->AutoExecute(*f.Hand(0), {})) << "no other play while the choice is open";

    f.Hand(0)->Press();  // a tap chooses it
    EXPECT_EQ(select.SelectedCount(), 1);
    // One of the two required cards is chosen, so confirming is refused, and cancelling is not
    // offered while a card is still chosen.
    EXPECT_FALSE(select.CanConfirm());
    EXPECT_FALSE(select.CanCancel());
    // Taking back the last chosen card leaves nothing selected, which closes the choice. The card
    // returns to the hand, so the count is again the one read before the choice, and the picker
    // loses its grey look.
    select.Selected().front()->Press();  // tapped again: back, and the choice is abandoned
    EXPECT_FALSE(select.IsActive());
    EXPECT_EQ(f.table->Sort().Count(), handBefore);
    EXPECT_EQ(f.table->Mana().UsedMana(), 0);
    EXPECT_TRUE(f.table->CurrentTurnUseCards().empty());
    EXPECT_FALSE(picker->IsGray());
}

TEST(HandSelectTest, ExactEvictsTheOldestChoiceAndConfirmPlaysWithTheChosenCards) {
    PlayFixture f;
    HandCard* picker = f.Add(SelectingCard(f, 2, false));
    ASSERT_TRUE(f.table->AutoExecute(*picker, {}));
    HandCardSelect& select = f.table->HandCardSelect();
    // The three cards are looked up before anything is chosen, because a chosen card leaves the
    // hand and the positions of the others move.
    HandCard* first = f.Hand(0);
    HandCard* second = f.Hand(1);
    HandCard* third = f.Hand(2);
    EXPECT_TRUE(select.TrySelectHandCard(first));
    EXPECT_TRUE(select.TrySelectHandCard(second));
    // The card that asked for the choice cannot be chosen for its own play. The refusal leaves the
    // two chosen cards as they are.
    EXPECT_FALSE(select.TrySelectHandCard(picker));
    EXPECT_TRUE(select.TrySelectHandCard(third));
    // With two places taken, the third pick pushes out the oldest, so first, second becomes
    // second, third. The order of choosing is kept.
    EXPECT_EQ(select.Selected(), (std::vector<HandCard*>{second, third}));
    EXPECT_EQ(f.table->Sort().At(f.table->Sort().Count() - 1), first) << "the evicted card goes to the end";
    ASSERT_TRUE(select.CanConfirm());
    select.OnClickConfirm();
    EXPECT_FALSE(select.IsActive());
    EXPECT_EQ(f.table->CurrentTurnUseCards().size(), 1u);
    EXPECT_EQ(f.table->Mana().UsedMana(), 1);
    // Counts the accepted picks, including the one evicted later; the refused attempt on the
    // picker raises nothing.
    EXPECT_EQ(f.observer.Count(BattleTrigger::HandCardSelectPick), 3);
}

TEST(HandSelectTest, UpToConfirmsFromTheFirstChoice) {
    PlayFixture f;
    HandCard* picker = f.Add(SelectingCard(f, 3, true));
    ASSERT_TRUE(f.table->AutoExecute(*picker, {}));
    HandCardSelect& select = f.table->HandCardSelect();
    // For an up-to choice the required count is the upper limit. Confirming needs one card, not
    // three, but it is still refused with none.
    EXPECT_EQ(select.RequiredCount(), 3);
    EXPECT_FALSE(select.CanConfirm());
    select.TrySelectHandCard(f.Hand(0));
    EXPECT_TRUE(select.CanConfirm());
}

TEST(HandSelectTest, ACardNeedingChosenCardsNeverPlaysWithoutThem) {
    // Here the chooser answers the selection, so it opens and ends inside AutoExecute. After the
    // hand is emptied, a single card other than the picker remains for a choice of two, which
    // cannot be met.
    PlayFixture f(true);
    while (f.table->Sort().Count() > 0) f.table->Sort().RemoveHandAt(0);
    f.Add(f.MakeCard("Only"));
    HandCard* picker = f.Add(SelectingCard(f, 2, false));
    // True again, although the selection was cancelled and nothing played. The caller cannot tell
    // from the result, so the hand, the mana and the turn's list are checked below.
    EXPECT_TRUE(f.table->AutoExecute(*picker, {}));
    EXPECT_FALSE(f.table->HandCardSelect().IsActive()) << "the chooser could not give two and cancelled";
    EXPECT_TRUE(f.table->Sort().Contains(picker));
    EXPECT_EQ(f.table->Mana().UsedMana(), 0);
    EXPECT_TRUE(f.table->CurrentTurnUseCards().empty());
    EXPECT_EQ(f.table->Sort().Count(), 2);
}

// The picker costs 3 and could be paid for when the choice opened. With 1 mana spent in the
// meantime, 2 are left at the confirmation and the play is refused. The chosen card had already
// left the hand for the selection and has to be given back.
TEST(HandSelectTest, TheChosenCardsOfAFailedPlayGoBackToTheHand) {
    PlayFixture f;
    HandCard* picker = f.Add(SelectingCard(f, 1, false, 3));
    const int32_t handBefore = f.table->Sort().Count();
    ASSERT_TRUE(f.table->AutoExecute(*picker, {}));
    HandCardSelect& select = f.table->HandCardSelect();
    HandCard* chosen = f.Hand(0);
    ASSERT_TRUE(select.TrySelectHandCard(chosen));
    ASSERT_TRUE(f.table->Mana().UseMana(1));  // the mana changes while the panel is open
    select.OnClickConfirm();
    EXPECT_TRUE(f.table->Sort().Contains(chosen));
    EXPECT_TRUE(f.table->Sort().Contains(picker));
    EXPECT_EQ(f.table->Sort().Count(), handBefore);
    // The list on the card itself must be emptied too, or a later play of the picker would start
    // with cards that are back in the hand.
    EXPECT_TRUE(picker->GetCard()->SelectedHandCards().empty());
    EXPECT_TRUE(f.table->CurrentTurnUseCards().empty());
}

// The session's flag outlives every hand: a test that silences the question gives it back.
struct SessionFlagsReset {
    // Reset on entry as well as on exit, so a test does not depend on what an earlier one in the
    // same process left in the flag.
    SessionFlagsReset() { InGameSessionFlags::ResetStatics(); }
    ~SessionFlagsReset() { InGameSessionFlags::ResetStatics(); }
};

TEST(TurnEndTest, TheFirstCheckThatAppliesDecides) {
    // Declared before the fixtures of the loop, so it is destroyed after them and the flag is
    // reset once their tables are gone.
    SessionFlagsReset reset;
    enum class Outcome { Ended, Question, FinishSelect, UseAll };
    struct Case {
        const char* name;
        bool selectionOpen;
        bool forceAll;
        bool playable;
        bool skip;
        bool answer;
        Outcome outcome;
        bool ended;
    };
    // The rows give the order of the checks. An open selection wins even over a silenced question,
    // and the duty to use all cards comes before the question but counts only while something is
    // playable. With nothing playable or the question silenced the turn ends at once; otherwise
    // the player is asked and the answer decides.
    for (const Case c : {Case{"selection open", true, false, true, true, true, Outcome::FinishSelect, false},
                         Case{"must use all", false, true, true, false, true, Outcome::UseAll, false},
                         Case{"force without playable", false, true, false, false, true, Outcome::Ended, true},
                         Case{"nothing playable", false, false, false, false, true, Outcome::Ended, true},
                         Case{"silenced", false, false, true, true, true, Outcome::Ended, true},
                         Case{"asked and confirmed", false, false, true, false, true, Outcome::Question, true},
                         Case{"asked and declined", false, false, true, false, false, Outcome::Question, false}}) {
        PlayFixture f;
        while (f.table->Sort().Count() > 0) f.table->Sort().RemoveHandAt(0);
        if (c.playable || c.selectionOpen) f.Add(f.MakeCard("Playable"));
        // A card that cannot be paid for is added in the unplayable rows, so it is the lack of a
        // playable card and not an empty hand that ends the turn.
        if (!c.playable) f.Add(f.MakeCard("Dear", 9));
        if (c.selectionOpen) {
            // Gives the hand another card besides the picker and the playable one, so the choice
            // of one stays open and waits.
            f.Add(f.MakeCard("Other"));
            HandCard* picker = f.Add(SelectingCard(f, 1, false));
            ASSERT_TRUE(f.table->AutoExecute(*picker, {}));
        }
        f.host.forceAll = c.forceAll;
        // Written in each case, false included, because the flag is shared by the process and
        // would otherwise carry over from the silenced row.
        f.table->SetSkipTurnEndWarning(c.skip);
        f.prompt.Answer = {c.answer, false};
        f.table->OnClickTurnEnd();
        EXPECT_EQ(f.host.endedTurns, c.ended ? 1 : 0) << c.name;
        EXPECT_EQ(f.prompt.Questions, c.outcome == Outcome::Question ? 1 : 0) << c.name;
        // Counts the toast's key exactly, so a click that showed the message twice would fail as
        // well.
        const bool finish = std::count(f.prompt.Toasts.begin(), f.prompt.Toasts.end(), UICardHands::MustFinishSelectKey) == 1;
        const bool useAll = std::count(f.prompt.Toasts.begin(), f.prompt.Toasts.end(), UICardHands::MustUseAllKey) == 1;
        EXPECT_EQ(finish, c.outcome == Outcome::FinishSelect) << c.name;
        EXPECT_EQ(useAll, c.outcome == Outcome::UseAll) << c.name;
    }
}

TEST(TurnEndTest, TheDontShowAgainToggleSilencesLaterQuestionsWhicheverTheAnswer) {
    for (bool confirmed : {true, false}) {
        // Made anew for each answer; without it the flag set in the first pass would silence the
        // question the second pass needs to see.
        SessionFlagsReset reset;
        PlayFixture f;
        f.prompt.Answer = {confirmed, true};
        f.table->OnClickTurnEnd();
        EXPECT_TRUE(f.table->SkipTurnEndWarning());
        EXPECT_EQ(f.host.endedTurns, confirmed ? 1 : 0);
        // The second click ends the turn without asking, even after a declined first question.
        // Declining gives 0 and then 1 ended turns, confirming gives 1 and then 2, and the
        // question count stays at 1 in both.
        f.table->OnClickTurnEnd();
        EXPECT_EQ(f.prompt.Questions, 1);
        EXPECT_EQ(f.host.endedTurns, confirmed ? 2 : 1);
    }
}

TEST(TurnEndTest, ASilencedQuestionStaysSilentInTheNextBattleOfTheProcess) {
    SessionFlagsReset reset;
    {
        PlayFixture first;
        // Declined with the toggle on: this battle ends no turn, and the flag is the only thing
        // meant to pass to the next one.
        first.prompt.Answer = {false, true};
        first.table->OnClickTurnEnd();
        EXPECT_EQ(first.prompt.Questions, 1);
    }
    EXPECT_TRUE(InGameSessionFlags::SkipTurnEndWarning());
    PlayFixture next;  // another battle, another hand
    next.table->OnClickTurnEnd();
    EXPECT_EQ(next.prompt.Questions, 0);
    EXPECT_EQ(next.host.endedTurns, 1);
}

// Answers the turn-end question only when the test says so.
class LatePrompt final : public ICardTablePrompt {
public:
    void ShowToastKey(std::string_view) override {}
    void ShowToastText(std::string_view) override {}
    // The task stays pending until the test completes the source, which leaves the table waiting
    // in the middle of a turn-end click. Cancellation does not complete it, so the answer can
    // still arrive after the table is gone.
    platform::async::Task<TurnEndAnswer> ConfirmTurnEndAsync(platform::async::CancellationToken) override { return answer.Task(); }
    platform::async::CompletionSource<TurnEndAnswer> answer;
};

TEST(TurnEndTest, AnAnswerAfterTheTableIsGoneEndsNothing) {
    for (bool destroyFirst : {false, true}) {
        TableFixture f;
        f.MakeDeck("D", 6);
        // Declared before the table so that it outlives it: the answer is given through the prompt
        // after the table may have been destroyed.
        LatePrompt prompt;
        CardTableServices services{&f.battle, &f.random, &prompt, &f.host};
        // A table apart from the fixture's own, so the test can destroy it in the middle while the
        // battle, the host and the queue live on.
        auto table = std::make_unique<UICardHands>(services);
        f.battle.hands = table.get();
        table->Initialize(std::nullopt);
        table->Open();
        table->PlayerTurnStart();
        table->EnableActorInput();
        table->OnClickTurnEnd();
        EXPECT_EQ(f.host.endedTurns, 0) << "waits for the answer";
        if (destroyFirst) {
            // The battle is pointed back at the fixture's table before this one is destroyed, so
            // it never holds a pointer to a destroyed table.
            f.battle.hands = f.table.get();
            table.reset();
        }
        // Completing the source resumes whatever waited for the answer. With the table destroyed,
        // that continuation must neither touch it nor end the turn, even though the answer is yes.
        prompt.answer.TrySetResult(ICardTablePrompt::TurnEndAnswer{true, false});
        EXPECT_EQ(f.host.endedTurns, destroyFirst ? 0 : 1);
        // Needed for the pass that kept the table: it is destroyed at the end of the loop body,
        // and the battle must have let go of it by then.
        f.battle.hands = f.table.get();
    }
}

TEST(TurnEndTest, AutoEndTurnEndsAsIfTheButtonWereOn) {
    PlayFixture f;
    // Turns the button off, so a click would be blocked. AutoEndTurn ends the turn all the same,
    // and the click after it leaves the host's count at 1.
    f.table->DisablePlayerInput();
    EXPECT_EQ(f.table->AutoEndTurn(), TurnEndAction::EndImmediately);
    f.table->OnClickTurnEnd();
    EXPECT_EQ(f.host.endedTurns, 1) << "the button itself is off";
}

}  // namespace
}  // namespace cb::battle::test
