// Battle start, draws, turns, actor hands and the lethal warning.

#include <gtest/gtest.h>

#include "battle/table/OnboardingCardQueue.h"

#include <algorithm>
#include <tuple>

#include "TableFixture.h"
#include "domain/creature/BuddyHandsState.h"
#include "domain/creature/Stats.h"
#include "platform/base/Log.h"

namespace cb::battle::test {
namespace {

using domain::BuddyHandsState;
using domain::DrawOrigin;

// JSON array with a single keyword entry, handed to CardSpec as the card's keyword list; cards
// that must carry no keyword pass "[]" in the same place. The raw string spares escaping the
// quotes.
constexpr const char* Vanguard = R"([{"$type":"CKeyVanguard"}])";

// Open compares the number of vanguard cards with the normal hand size and stores the surplus as a
// pending extra draw, which the first turn draw then spends. With 6 vanguard cards and a hand of 4
// the surplus is 2, so the first draw brings 6 cards and leaves no vanguard card in the pile.
TEST(CardTableOpenTest, VanguardCardsComeFirstAndRaiseTheFirstDraw) {
    struct Case {
        int32_t plain;
        int32_t vanguard;
        int32_t initHandCount;
        float handsStat;
        int32_t extra;
    };
    // The third case has a hand size of 4 plus 1.9 cut down to 1, so 5, and 6 vanguard cards leave
    // an extra of 1. In the fourth, 3 vanguard cards fit into a hand of 4 and nothing is added.
    // The last has no plain cards at all: 6 against a hand of 2 gives 4.
    for (const Case c : {Case{6, 0, 4, 0, 0}, Case{4, 6, 4, 0, 2}, Case{4, 6, 4, 1.9f, 1}, Case{4, 3, 4, 0, 0},
                         Case{0, 6, 2, 0, 4}}) {
        TableFixture f;
        f.table->Initialize(CardTableBalance{3, c.initHandCount});
        // The stat has to be in place before Open, because the extra draw is worked out there from
        // the hand size including this stat.
        f.SetStat(f.hero->GetStats()->handsStat, c.handsStat);
        f.MakeDeck("P", c.plain);
        for (int32_t i = 0; i < c.vanguard; ++i)
            f.run.deck.push_back(f.MakeCard(CardSpec{"V" + std::to_string(i), 1, tables::CardTargetType::Instance, Vanguard}));
        f.table->Open();
        EXPECT_EQ(f.table->Sort().PendingExtraDraw(), c.extra) << c.vanguard << " vanguard";
        f.table->PlayerTurnStart();
        // The outer min covers a deck smaller than the wanted hand; the cast drops the stat's
        // fraction as the table does. For 4 plain, 6 vanguard and a stat of 1.9 this is min(10,
        // max(5, 6)) = 6.
        const int32_t drawn = std::min(c.plain + c.vanguard, std::max(c.initHandCount + static_cast<int32_t>(c.handsStat), c.vanguard));
        ASSERT_EQ(f.table->Sort().Count(), drawn) << c.vanguard << " vanguard";
        // Vanguard codes start with V and plain ones with P, so the first letter tells the groups
        // apart. The leading hand slots must all be V, while the order among them is left open
        // here.
        for (int32_t i = 0; i < c.vanguard; ++i)
            EXPECT_EQ(f.HandCodes()[static_cast<size_t>(i)][0], 'V') << "draw " << i << " of " << c.vanguard;
        // The turn draw has used up the extra, so a later turn goes back to the normal hand size.
        EXPECT_EQ(f.table->Sort().PendingExtraDraw(), 0);
    }
}

TEST(CardTableOpenTest, TheBattleShufflesACopyAndEqualSeedsGiveEqualDraws) {
    // Builds a whole new fixture per call, so two calls share nothing but the seed. The out
    // parameter may be null when the caller does not need the run deck's order.
    auto drawOrder = [](uint64_t seed, std::vector<std::string>* runDeckAfter) {
        TableFixture f(seed);
        f.MakeDeck("C", 10);
        const auto before = TableFixture::Codes(f.run.deck);
        f.table->Open();
        if (runDeckAfter) *runDeckAfter = TableFixture::Codes(f.run.deck);
        // Open must shuffle its own copy: the run deck outlives the battle, and an order changed
        // here would carry over into the next one.
        EXPECT_EQ(TableFixture::Codes(f.run.deck), before) << "the run deck keeps its order";
        return TableFixture::Codes(f.table->Deck().Cards());
    };
    std::vector<std::string> runDeck;
    const auto first = drawOrder(42, &runDeck);
    EXPECT_EQ(drawOrder(42, nullptr), first);
    EXPECT_NE(drawOrder(43, nullptr), first);
    // Compares the pile with the unshuffled run deck. Without this, a table that merely copied the
    // deck would still pass the equal-seed check.
    EXPECT_NE(first, runDeck) << "the seed shuffles the pile";
}

TEST(CardTableOpenTest, VanguardCardsGoUnderThePileInTheirShuffledOrder) {
    // The shuffle depends on the seed and the deck's length alone, so a deck of plain cards shows
    // where each position lands; marking some positions vanguard must move exactly those to the
    // end of the pile, each group keeping the shuffled order.
    constexpr int32_t kCount = 10;
    auto pile = [](const std::vector<bool>& vanguard) {
        // The seed is fixed so that each call shuffles positions alike; only then can the unmarked
        // pile serve as the reference for the marked ones.
        TableFixture f(7);
        for (int32_t i = 0; i < kCount; ++i) {
            const bool marked = vanguard[static_cast<size_t>(i)];
            f.run.deck.push_back(f.MakeCard(CardSpec{(marked ? "V" : "P") + std::to_string(i), 1, tables::CardTargetType::Instance,
                                                     marked ? Vanguard : "[]"}));
        }
        f.table->Open();
        return TableFixture::Codes(f.table->Deck().Cards());
    };
    const std::vector<std::string> shuffled = pile(std::vector<bool>(kCount, false));
    ASSERT_EQ(shuffled.size(), static_cast<size_t>(kCount));
    // Covers a single card at either end of the run deck, a scattered group, and a fully marked
    // deck, where the order must equal the plain shuffle because there is no other group to move
    // past.
    for (const std::vector<int32_t>& marked : {std::vector<int32_t>{0}, std::vector<int32_t>{9}, std::vector<int32_t>{1, 4, 5, 8},
                                               std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        std::vector<bool> vanguard(kCount, false);
        for (int32_t i : marked) vanguard[static_cast<size_t>(i)] = true;
        std::vector<std::string> expected;
        // Two passes over the reference order form a stable partition: unmarked cards first,
        // marked ones after. If the shuffle gave P2, P0, P1 and position 0 were marked, the result
        // would be P2, P1, V0. Draws take from the back of the pile, so the marked group at the
        // end is drawn first.
        for (bool last : {false, true})
            for (const std::string& code : shuffled) {
                // Drops the one-letter prefix to get the run deck position back. The code is then
                // rebuilt with V for marked positions, since the reference pile named all its
                // cards with P.
                const int32_t index = std::stoi(code.substr(1));
                if (vanguard[static_cast<size_t>(index)] == last) expected.push_back((last ? "V" : "P") + std::to_string(index));
            }
        EXPECT_EQ(pile(vanguard), expected) << marked.size() << " vanguard";
    }
}

TEST(CardTableOpenTest, ARampingCardStartsEachBattleAtItsDefaultLevel) {
    struct Case {
        std::optional<int32_t> defaultLevel;
        int32_t expected;
    };
    // The host's default level replaces the level the card carries. A default of 5 is held to the
    // card's 2 levels, and with no default the card still reads 2 after Open.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 2}, Case{std::nullopt, 2}}) {
        TableFixture f;
        CardSpec spec{"Ramp", 1, tables::CardTargetType::Instance, "[]", R"([{"$type":"CardBhTableRamp"}])"};
        spec.levels = 2;
        Card* ramp = f.MakeCard(spec);
        // Starting at 2 makes the cases 0 and 1 meaningful: Open has to lower the level, not just
        // leave it alone.
        ramp->SetEnhance(2);
        f.run.deck.push_back(ramp);
        f.host.defaultEnhance = c.defaultLevel;
        f.table->Open();
        EXPECT_EQ(ramp->Enhance(), c.expected);
    }
}

// Scripted queue that stays active even with no codes left, unlike OnboardingCardQueue. A table
// using it therefore keeps its pile unshuffled, and once the codes run out the draws fall back to
// the top of the pile.
class Script final : public IScriptedDrawQueue {
public:
    bool IsActive() const override { return true; }
    std::optional<std::string> NextCode() override {
        if (codes.empty()) return std::nullopt;
        // The code is copied out before the erase, which would invalidate a reference to the front
        // element.
        std::string code = codes.front();
        codes.erase(codes.begin());
        return code;
    }
    std::vector<std::string> codes;
};

TEST(CardTableOpenTest, AScriptedOrderKeepsTheDeckAndPicksItsCodesFirst) {
    TableFixture f;
    Script script;
    // "Missing" matches no card in the deck and stands between two codes that do, so the test
    // shows what follows an unknown code as well as the error itself.
    script.codes = {"C1", "Missing", "C3"};
    CardTableServices services{&f.battle, &f.random, &f.prompt, &f.host};
    services.ScriptedDraw = &script;
    UICardHands table(services);
    // The context must name the table under test, as the fixture had pointed it at its own.
    f.battle.hands = &table;
    table.Initialize(CardTableBalance{3, 4});
    f.MakeDeck("C", 5);
    const int32_t drawnBefore = f.random.drawn;
    table.Open();
    // The random source counts the numbers taken from it, so an unchanged count proves that no
    // shuffle ran, not merely that the order happened to stay the same.
    EXPECT_EQ(f.random.drawn, drawnBefore) << "nothing is shuffled";
    EXPECT_EQ(TableFixture::Codes(table.Deck().Cards()), TableFixture::Codes(f.run.deck));
    log::LogCapture capture;
    table.Sort().Draw(4, DrawOrigin::Ability);
    EXPECT_EQ(capture.Count(log::Level::Error, "'Missing'"), 1);
    std::vector<std::string> hand;
    for (int32_t i = 0; i < table.Sort().Count(); ++i) hand.emplace_back(table.Sort().At(i)->GetCard()->CodeName().view());
    // The deck is C0 to C4. C1 is picked by code, "Missing" is logged and skipped without costing
    // a draw, and C3 follows. With the script empty, the two remaining draws take the back of C0,
    // C2, C4: first C4, then C2.
    EXPECT_EQ(hand, (std::vector<std::string>{"C1", "C3", "C4", "C2"}));
    // The local table is destroyed before the fixture, so the context must stop pointing at it
    // first.
    f.battle.hands = f.table.get();
}

// The guided battle's queue handed to a table already made: its codes come first, in order, and
// while any remain the pile is not shuffled; used up, it is inactive and the table shuffles
// again; taken away, the next battle's pile is shuffled from the start.
TEST(CardTableOpenTest, TheOnboardingQueueSetOnTheTableLeadsTheDrawsUntilItIsUsedUp) {
    TableFixture f;
    OnboardingCardQueue queue("D1__n2", {"C4", "C2"});
    // Has to come before Open, which decides there whether to shuffle.
    f.table->SetScriptedDraw(&queue);
    f.MakeDeck("C", 6);
    const int32_t drawnBefore = f.random.drawn;
    f.table->Open();
    EXPECT_EQ(f.random.drawn, drawnBefore) << "nothing is shuffled while codes remain";
    f.table->Sort().Draw(3, DrawOrigin::Ability);
    std::vector<std::string> hand;
    for (int32_t i = 0; i < f.table->Sort().Count(); ++i) hand.emplace_back(f.table->Sort().At(i)->GetCard()->CodeName().view());
    // C4 and C2 come from the queue; the third draw finds it empty and takes C5 from the back of
    // C0, C1, C3, C5.
    EXPECT_EQ(hand, (std::vector<std::string>{"C4", "C2", "C5"}));
    EXPECT_FALSE(queue.IsActive());
    f.table->Deck().DeckShuffle();
    EXPECT_GT(f.random.drawn, drawnBefore) << "a used-up queue no longer holds the order";

    // The queue is a local declared after the fixture and so dies first; the table must not keep a
    // pointer to it.
    f.table->SetScriptedDraw(nullptr);
    EXPECT_EQ(f.table->ScriptedDraw(), nullptr);
}

// The queue's codes in order, once each; its scenario for the log.
TEST(OnboardingCardQueueTest, HandsOutItsCodesInOrderOnce) {
    OnboardingCardQueue queue("S", {"A", "B"});
    EXPECT_EQ(queue.ScenarioId(), "S");
    std::string code = "untouched";
    ASSERT_TRUE(queue.IsActive());
    // TryDequeue and NextCode take from the same list, so mixing them continues the sequence: this
    // call removes A and the NextCode below gets B.
    EXPECT_TRUE(queue.TryDequeue(code));
    EXPECT_EQ(code, "A");
    EXPECT_EQ(queue.Remaining(), 1u);
    EXPECT_EQ(queue.NextCode(), std::optional<std::string>("B"));
    EXPECT_FALSE(queue.IsActive());
    // A marker value: a failed TryDequeue must return false and leave the caller's string as it
    // was.
    code = "untouched";
    EXPECT_FALSE(queue.TryDequeue(code));
    EXPECT_EQ(code, "untouched");
    EXPECT_EQ(queue.NextCode(), std::nullopt);
    EXPECT_FALSE(OnboardingCardQueue("E", {}).IsActive());
}

TEST(CardTableDrawTest, AnEmptyPileIsRefilledFromTheDiscardPile) {
    TableFixture f;
    // Opened with an empty run deck, so both piles start empty and the test can fill them by hand.
    // MakeDeck runs afterwards so that its cards do not enter the pile through Open.
    f.table->Open();
    auto cards = f.MakeDeck("C", 11);
    for (int32_t i = 0; i < 2; ++i) f.table->Deck().AddDeck(cards[static_cast<size_t>(i)]);
    for (int32_t i = 2; i < 11; ++i) f.table->Cemetery().AddCemetery(cards[static_cast<size_t>(i)], domain::CemeteryReason::Use);
    int32_t completed = 0;
    auto sub = f.table->Sort().OnDrawComplete().Subscribe([&] { ++completed; });
    // The pile holds 2 cards and the discard pile 9. Two draws empty the pile, the 9 discards move
    // over, and three more draws leave 6. The refill happens inside a single Draw, so completion
    // is raised once, while the Draw trigger fires once per card.
    f.table->Sort().Draw(5, DrawOrigin::Ability);
    EXPECT_EQ(f.table->Sort().Count(), 5);
    EXPECT_EQ(f.table->Deck().Cards().size(), 6u);
    EXPECT_EQ(f.table->Cemetery().CardCount(), 0);
    EXPECT_EQ(f.table->Sort().BattleAbilityDrawCount(), 5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(f.observer.Count(tables::BattleTrigger::Draw), 5);

    // Asks for 20 with 6 left: the draw stops at what exists, bringing the hand to 11, and still
    // reports completion.
    f.table->Sort().Draw(20, DrawOrigin::NormalTurn);  // both piles run dry
    EXPECT_EQ(f.table->Sort().Count(), 11);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(f.table->Sort().BattleAbilityDrawCount(), 5) << "turn draws are no ability draws";
}

// With a hand count of 0 the turn draw has no card to move. Completion must be raised all the
// same, or whatever waits for the end of the draw would wait forever.
TEST(CardTableDrawTest, ATurnDrawOfNothingStillCompletes) {
    TableFixture f;
    f.MakeDeck("C", 3);
    f.table->Initialize(CardTableBalance{3, 0});
    f.table->Open();
    int32_t completed = 0;
    auto sub = f.table->Sort().OnDrawComplete().Subscribe([&] { ++completed; });
    f.table->PlayerTurnStart();
    EXPECT_EQ(f.table->Sort().Count(), 0);
    EXPECT_EQ(completed, 1);
}

TEST(CardTableDrawTest, ADrawAskedBetweenTurnsIsDrawn) {
    TableFixture f;
    f.MakeDeck("C", 10);
    f.table->Open();
    f.table->PlayerTurnStart();
    ASSERT_EQ(f.table->Sort().Count(), 4);
    // Sends the 4 cards of the turn draw to the discard pile, leaving 6 in the pile. The next draw
    // is outside the turn draw and must work from this empty hand.
    f.table->Sort().RemoveAllHandCards();
    EXPECT_EQ(f.table->Sort().Count(), 0);
    EXPECT_EQ(f.table->Cemetery().CardCount(), 4);
    f.table->Sort().Draw(2, DrawOrigin::Ability);
    EXPECT_EQ(f.table->Sort().Count(), 2);
}

TEST(CardTableDrawTest, TheTurnEndKeepsPreservedCardsAndTheTurnDrawAddsTheHandSizeStat) {
    TableFixture f;
    Card* kept = f.MakeCard(CardSpec{"Kept", 1, tables::CardTargetType::Instance, R"([{"$type":"CKeyPreservation"}])"});
    f.table->Open();
    f.table->Sort().AddHandNow(kept, false);
    f.table->Sort().AddHandNow(f.MakeCard("Gone"), false);
    f.table->Sort().RemoveAllHandCards();
    EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"Kept"}));
    // The trigger fires only for the card that really left the hand; the preserved one raises
    // nothing.
    EXPECT_EQ(f.observer.Count(tables::BattleTrigger::CardTurnEndDiscard), 1);

    f.SetStat(f.hero->GetStats()->handsStat, 1.9f);
    f.table->Sort().SetPendingExtraDraw(2);
    // GetHandsCount is a read with a side effect: it adds the pending extra and clears it. Here
    // that is 4 + 1 (from 1.9) + 2 = 7, and the second call gives 5. An additional call before the
    // real draw would lose the extra cards.
    EXPECT_EQ(f.table->Sort().GetHandsCount(), 7);
    EXPECT_EQ(f.table->Sort().GetHandsCount(), 5) << "the extra draw is used once";
}

TEST(CardTableStashTest, AStashedHandComesBackReversed) {
    TableFixture f;
    f.table->Open();
    for (const char* code : {"A", "B", "C"}) f.table->Sort().AddHandNow(f.MakeCard(code), false);
    f.table->StashActorHand();
    EXPECT_EQ(f.table->Sort().Count(), 0);
    // A null key stands for the player; a buddy's stash is looked up by its state's address.
    ASSERT_EQ(f.table->StashOf(nullptr).size(), 3u);
    // A stashed card stops following mana changes, and restoring it turns tracking on again. Both
    // halves matter, as a card that came back without tracking would no longer react to the
    // player's mana.
    EXPECT_FALSE(f.table->StashOf(nullptr)[0]->IsManaTracking());
    f.table->RestoreActorHand(nullptr);
    EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(f.Hand(0)->IsManaTracking());
}

TEST(CardTableStashTest, ABuddyTurnPlaysFromItsOwnPilesAndManaAndGivesThemBack) {
    TableFixture f;
    auto playerCards = f.MakeDeck("P", 8);
    f.table->Open();
    f.table->PlayerTurnStart();
    // Leaves the player with 2 of 3 mana, a value that differs from a fresh turn's, so the check
    // after the buddy's turn can tell restored mana from refilled mana.
    ASSERT_TRUE(f.table->Mana().UseMana(1));
    const auto playerDeck = f.table->Deck().Cards();
    const auto playerHand = f.HandCodes();

    // The first argument is the hand count and the second the mana. With a bonus of 1 on each, the
    // buddy draws 3 cards and gets 3 mana; beginning the turn resets both bonuses to 0, so they
    // count for one turn.
    BuddyHandsState buddy(2, 2);
    buddy.PendingBonusMana = 1;
    buddy.PendingBonusHandCount = 1;
    for (int32_t i = 0; i < 5; ++i) buddy.Deck.push_back(f.MakeCard("B" + std::to_string(i)));
    // The player's hand is put away before the piles are exchanged, so the buddy begins with an
    // empty hand and no player card mixes into its turn.
    f.table->StashActorHand();
    f.table->BeginActorHands(buddy);
    EXPECT_EQ(f.table->HandOwner(), &buddy);
    EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"B4", "B3", "B2"})) << "HandCount + bonus cards from the top";
    EXPECT_EQ(f.table->Mana().CurrentMana(), 3);
    EXPECT_TRUE(f.table->Mana().IsActorZone());
    EXPECT_EQ(buddy.PendingBonusMana, 0);
    EXPECT_EQ(buddy.PendingBonusHandCount, 0);

    f.table->Sort().RemoveAllHandCards();
    f.table->EndActorHands(buddy);
    EXPECT_EQ(TableFixture::Codes(buddy.Deck), (std::vector<std::string>{"B0", "B1"}));
    EXPECT_EQ(buddy.Cemetery.size(), 3u);
    EXPECT_EQ(f.table->Deck().Cards(), playerDeck);
    EXPECT_EQ(f.table->Mana().CurrentMana(), 2) << "the player's used mana comes back";
    EXPECT_FALSE(f.table->Mana().IsActorZone());

    f.table->EndActorHands(buddy);  // a second call does nothing
    EXPECT_EQ(buddy.Deck.size(), 2u);
    EXPECT_EQ(f.table->Deck().Cards(), playerDeck);

    EXPECT_EQ(f.table->HandOwner(), nullptr) << "the player's piles are in front again";
    // Stashing an empty hand must not overwrite the player's cards still waiting in the stash,
    // which the turn start below brings back.
    f.table->StashActorHand();  // the hand in front is empty
    f.table->PlayerTurnStart();
    // The round trip through the stash reverses the hand. The restored cards stand in front of the
    // newly drawn ones, so only the first playerHand.size() entries are compared.
    auto expected = playerHand;
    std::reverse(expected.begin(), expected.end());
    const auto hand = f.HandCodes();
    ASSERT_GE(hand.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(hand.begin(), hand.begin() + static_cast<long>(expected.size())), expected);
    (void)playerCards;
}

// The piles of the actor in front trade places with the stash and the buddies' states; over
// several turns of two buddies each gets back exactly its own piles (a pile left behind by one
// turn would show up in another's) and the player's piles come back whole after every turn.
TEST(CardTableStashTest, BuddyTurnsInARowEachGetTheirOwnPilesAndThePlayersComeBack) {
    TableFixture f;
    f.MakeDeck("P", 8);
    f.table->Open();
    f.table->PlayerTurnStart();
    // Puts the player's hand in the discard pile so that it is not empty; otherwise, a discard
    // pile lost during a buddy's turn would go unnoticed.
    f.table->Sort().RemoveAllHandCards();
    const auto playerDeck = TableFixture::Codes(f.table->Deck().Cards());
    const auto playerDiscard = TableFixture::Codes(f.table->Cemetery().Cards());
    ASSERT_FALSE(playerDiscard.empty());
    BuddyHandsState first(1, 2);
    BuddyHandsState second(2, 2);
    for (int32_t i = 0; i < 4; ++i) first.Deck.push_back(f.MakeCard("F" + std::to_string(i)));
    for (int32_t i = 0; i < 5; ++i) second.Deck.push_back(f.MakeCard("S" + std::to_string(i)));
    struct Turn {
        // A pointer, because each buddy acts twice and its second turn has to start from the piles
        // its first one left.
        BuddyHandsState* state;
        std::vector<std::string> hand;
        std::vector<std::string> deckAfter;
        size_t discardAfter;
    };
    // The first buddy draws 1 card a turn and the second 2, always from the back of the pile. The
    // second goes from S0 to S4 down to S0 alone in two turns, and its discard pile grows from 2
    // to 4. Neither pile runs dry, so no refill changes the expected order.
    const Turn turns[] = {{&first, {"F3"}, {"F0", "F1", "F2"}, 1},
                          {&second, {"S4", "S3"}, {"S0", "S1", "S2"}, 2},
                          {&first, {"F2"}, {"F0", "F1"}, 2},
                          {&second, {"S2", "S1"}, {"S0"}, 4}};
    for (const Turn& turn : turns) {
        f.table->StashActorHand();
        f.table->BeginActorHands(*turn.state);
        EXPECT_EQ(f.HandCodes(), turn.hand);
        EXPECT_TRUE(turn.state->Deck.empty()) << "the state lends its piles to the table";
        f.table->Sort().RemoveAllHandCards();
        f.table->EndActorHands(*turn.state);
        EXPECT_EQ(TableFixture::Codes(turn.state->Deck), turn.deckAfter);
        EXPECT_EQ(turn.state->Cemetery.size(), turn.discardAfter);
        EXPECT_EQ(TableFixture::Codes(f.table->Deck().Cards()), playerDeck);
        EXPECT_EQ(TableFixture::Codes(f.table->Cemetery().Cards()), playerDiscard);
    }
    EXPECT_EQ(TableFixture::Codes(first.Cemetery), (std::vector<std::string>{"F3", "F2"}));
}

// A buddy's turn begun over another's that never ended gives the piles in front back to their
// owner and keeps the player's stashed piles for the end.
TEST(CardTableStashTest, ABeginOverAnUnendedBuddyTurnGivesThePilesInFrontBack) {
    TableFixture f;
    f.MakeDeck("P", 6);
    f.table->Open();
    const auto playerDeck = TableFixture::Codes(f.table->Deck().Cards());
    BuddyHandsState first(1, 2);
    BuddyHandsState second(1, 2);
    first.Deck = {f.MakeCard("F0"), f.MakeCard("F1"), f.MakeCard("F2")};
    second.Deck = {f.MakeCard("S0"), f.MakeCard("S1")};
    f.table->StashActorHand();
    f.table->BeginActorHands(first);
    ASSERT_EQ(f.HandCodes(), (std::vector<std::string>{"F2"}));
    f.table->Sort().RemoveAllHandCards();
    // No EndActorHands for the first buddy. Begin itself must return F0, F1 and the discarded F2
    // to that state before taking the second buddy's piles; storing the front piles as the
    // player's instead would lose the real ones.
    f.table->BeginActorHands(second);
    EXPECT_EQ(TableFixture::Codes(first.Deck), (std::vector<std::string>{"F0", "F1"}));
    EXPECT_EQ(TableFixture::Codes(first.Cemetery), (std::vector<std::string>{"F2"}));
    EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"S1"}));
    f.table->Sort().RemoveAllHandCards();
    f.table->EndActorHands(second);
    EXPECT_EQ(TableFixture::Codes(second.Deck), (std::vector<std::string>{"S0"}));
    EXPECT_EQ(TableFixture::Codes(f.table->Deck().Cards()), playerDeck);
    EXPECT_TRUE(f.table->Cemetery().Cards().empty());
}

// Between a buddy's turn and the next actor's, cards can reach the hand (a relic's turn-start
// draw comes from the player's pile). They are the player's: were they stashed under the buddy
// that acted last, the buddy would play them into its own discard pile and destroy them with
// its piles at the next battle's start while the run deck still holds them.
TEST(CardTableStashTest, ADrawAfterABuddysTurnStaysWithThePlayerAndTheBuddyKeepsItsPreservedCard) {
    TableFixture f;
    const auto playerCards = f.MakeDeck("P", 6);
    f.table->Open();
    BuddyHandsState buddy(1, 2);
    Card* kept = f.MakeCard(CardSpec{"BKept", 1, tables::CardTargetType::Instance, R"([{"$type":"CKeyPreservation"}])"});
    // The preserved card is last and so on top of the pile, which makes it the one card drawn with
    // a hand count of 1.
    buddy.Deck = {f.MakeCard("B0"), kept};
    f.table->StashActorHand();
    f.table->BeginActorHands(buddy);
    ASSERT_EQ(f.HandCodes(), (std::vector<std::string>{"BKept"}));
    f.table->Sort().RemoveAllHandCards();
    // The preserved card survived the discard and is still in hand when the turn ends.
    // EndActorHands has to move it to the buddy's stash, as a card left behind would pass to the
    // player.
    f.table->EndActorHands(buddy);
    EXPECT_EQ(f.table->Sort().Count(), 0) << "the preserved card left the player's hand";
    ASSERT_EQ(f.table->StashOf(&buddy).size(), 1u);
    EXPECT_EQ(f.table->StashOf(&buddy)[0]->GetCard(), kept);

    f.table->Sort().Draw(1, DrawOrigin::Ability);
    ASSERT_EQ(f.table->Sort().Count(), 1);
    Card* drawn = f.Hand(0)->GetCard();
    ASSERT_NE(std::find(playerCards.begin(), playerCards.end(), drawn), playerCards.end());

    // The player acts next: the draw is in the player's hand, not in the buddy's stash.
    f.table->StashActorHand();
    EXPECT_EQ(f.table->StashOf(&buddy).size(), 1u);
    f.table->PlayerTurnStart();
    const auto& hand = f.table->Sort().HandCards();
    EXPECT_NE(std::find_if(hand.begin(), hand.end(), [&](const auto* h) { return h->GetCard() == drawn; }), hand.end());

    // The buddy acts again: it gets its preserved card back and none of the player's.
    f.table->Sort().RemoveAllHandCards();
    f.table->StashActorHand();
    f.table->BeginActorHands(buddy);
    for (const auto* h : f.table->Sort().HandCards())
        EXPECT_EQ(std::find(playerCards.begin(), playerCards.end(), h->GetCard()), playerCards.end()) << h->GetCard()->CodeName().view();
    // The stash is restored before the turn draw, so the preserved card comes first and the newly
    // drawn B0 after it.
    EXPECT_EQ(f.HandCodes().front(), "BKept");
    f.table->Sort().RemoveAllHandCards();
    f.table->EndActorHands(buddy);
    for (Card* card : buddy.Cemetery)
        EXPECT_EQ(std::find(playerCards.begin(), playerCards.end(), card), playerCards.end()) << "a player card in the buddy's discard pile";
}

TEST(CardTableStashTest, ADeadBuddysStashIsDestroyedAndANewBattleClearsEverything) {
    TableFixture f;
    f.MakeDeck("P", 6);
    f.table->Open();
    BuddyHandsState buddy(2, 2);
    buddy.Deck = {f.MakeCard("B0"), f.MakeCard("B1")};
    // Without a player turn before it the hand is empty, so no stash is needed here. The buddy is
    // now the hand's owner, and the stash call that follows files both cards under it, not under
    // the player.
    f.table->BeginActorHands(buddy);
    f.table->StashActorHand();
    ASSERT_EQ(f.table->StashOf(&buddy).size(), 2u);
    // The pointer is kept before the discard, because afterwards the stash no longer leads to the
    // card.
    HandCard* stashed = f.table->StashOf(&buddy)[0];
    f.table->DiscardStashedHand(&buddy);
    EXPECT_FALSE(stashed->IsCardViewAlive());
    f.table->EndActorHands(buddy);

    f.table->PlayerTurnStart();
    f.table->StashActorHand();
    // Open rebuilds the pile from all 6 cards of the run deck. The 4 cards stashed just before
    // must be dropped, or they would return to the hand while also lying in the pile.
    f.table->Open();
    EXPECT_TRUE(f.table->StashOf(nullptr).empty());
    EXPECT_EQ(f.table->Sort().Count(), 0);
    EXPECT_EQ(f.table->Deck().Cards().size(), 6u);
    EXPECT_EQ(f.table->Cemetery().CardCount(), 0);
}

TEST(CardTableLethalTest, MarkedDamageAtOrAboveHpAndShieldWarnsOncePerTurn) {
    struct Case {
        float hp;
        float shield;
        int32_t markShield;
        int32_t markDamage;
        bool lethal;
    };
    // The warning needs marked damage above 0 that reaches hp plus the shield stat plus the marked
    // shield. With 10 hp and a shield of 3, 12 falls short and 13 warns; with a marked shield of
    // 2, 11 stays below 12. Equality counts as lethal, while zero damage does not.
    for (const Case c : {Case{10, 0, 0, 10, true}, Case{11, 0, 0, 10, false}, Case{10, 0, 0, 0, false},
                         Case{10, 3, 0, 12, false}, Case{10, 3, 0, 13, true}, Case{10, 2, 0, 12, true},
                         Case{10, 0, 2, 11, false}}) {
        TableFixture f;
        f.hero->SetCurrentHp(c.hp);
        f.SetStat(f.hero->GetStats()->shieldStat, c.shield);
        if (c.markShield != 0) f.hero->SetMarkShield("test", c.markShield);
        f.table->Open();
        f.table->PlayerTurnStart();
        f.hero->SetMarkDamage("test", c.markDamage, false);
        const auto warned = std::count(f.prompt.Toasts.begin(), f.prompt.Toasts.end(), UICardHands::LethalWarningKey);
        EXPECT_EQ(warned, c.lethal ? 1 : 0) << c.hp << " hp, " << c.markDamage << " marked";
        if (c.lethal) {
            f.hero->SetMarkDamage("test", c.markDamage + 5, false);
            EXPECT_EQ(std::count(f.prompt.Toasts.begin(), f.prompt.Toasts.end(), UICardHands::LethalWarningKey), 1)
                << "at most once per turn";
            // The damage is still marked, so the turn start alone is enough to raise the second
            // warning; no new mark is made.
            f.table->PlayerTurnStart();
            EXPECT_EQ(std::count(f.prompt.Toasts.begin(), f.prompt.Toasts.end(), UICardHands::LethalWarningKey), 2)
                << "armed again at the next player turn";
        }
    }
}

TEST(CardTableLethalTest, TheWarningWaitsForTheLastDragAndNeverShowsDuringAutoPlay) {
    TableFixture f;
    f.MakeDeck("C", 6);
    f.hero->SetCurrentHp(5);
    f.table->Open();
    f.table->PlayerTurnStart();
    // Pressing the card and switching it to Use counts as a drag in progress. The lethal mark made
    // meanwhile is held back until SetOriginMode ends the last drag, then shown once.
    f.Hand(0)->Press();
    f.Hand(0)->ChangeState(domain::HandCardMode::Use);
    f.hero->SetMarkDamage("test", 9, false);
    EXPECT_TRUE(f.prompt.Toasts.empty());
    f.Hand(0)->SetOriginMode();
    EXPECT_EQ(f.prompt.Toasts, (std::vector<std::string>{std::string(UICardHands::LethalWarningKey)}));

    TableFixture g;
    // Set before the turn begins; 9 damage against 5 hp would otherwise warn, as it does for the
    // first fixture.
    g.host.autoActive = true;
    g.hero->SetCurrentHp(5);
    g.table->Open();
    g.table->PlayerTurnStart();
    g.hero->SetMarkDamage("test", 9, false);
    EXPECT_TRUE(g.prompt.Toasts.empty());
}

TEST(CardTableDragTest, OnlyTheChangeBetweenNoneAndSomeDraggedIsRaised) {
    TableFixture f;
    std::vector<bool> raised;
    auto sub = f.table->OnAnyCardDragChanged().Subscribe([&](bool dragged) { raised.push_back(dragged); });
    // The count goes 1, 2, 1, 0 and stays at 0 for the surplus release. Listeners hear true at the
    // step from 0 to 1 and false at the step from 1 to 0. Going below 0 would make the next real
    // drag start unnoticed.
    f.table->NotifyDragState(true);
    f.table->NotifyDragState(true);
    f.table->NotifyDragState(false);
    f.table->NotifyDragState(false);
    f.table->NotifyDragState(false);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.table->DragCount(), 0);
}

// A table started over, or given back by an ended context and made again on the thread, plays
// as a new table over the same services: nothing of the battle before reaches the next one (hand
// cards, piles, counters, listeners, the hero and stat it watched, an insertion presentation), and
// the same seed deals the same hands.
TEST(CardTableStartOverTest, AStartedOverTablePlaysAsANewOne) {
    struct Observed {
        std::vector<std::string> hand, deck, cemetery;
        int32_t mana = 0, statMana = 0, lifted = 0, drags = 0;
        bool grayShown = false, switched = false;
        AutoTurnPhase phase = AutoTurnPhase::Player;
        std::string buddyName;
        // Each hand card's state as the views read it: mode, turn drawn, grey, excluded, locked,
        // mana tracking, hooked.
        std::vector<std::tuple<int, int32_t, bool, bool, bool, bool, bool>> cards;
        // The defaulted comparison also supplies the == used at the end, and it takes in a newly
        // added member by itself. A new field still has to be filled in the battle lambda, or both
        // sides just compare its default.
        auto operator<=>(const Observed&) const = default;
    };
    // Opens a battle and plays its first turn start, then raises the hero's mana stat, which a
    // watching table takes into its mana.
    const auto battle = [](TableFixture& f) {
        // The turn drawn cards record as theirs; a value other than 0 shows that it was really
        // taken from the queue.
        f.queue.turn = 3;
        f.table->Open();
        f.table->PlayerTurnStart();
        // Changed after the turn start so that the value can only arrive through the table's watch
        // on the hero's stat. A table still watching the old stat, or none, would report a
        // different mana.
        f.SetStat(f.hero->GetStats()->manaStat, 2);
        Observed o;
        o.hand = f.HandCodes();
        o.deck = TableFixture::Codes(f.table->Deck().Cards());
        o.cemetery = TableFixture::Codes(f.table->Cemetery().Cards());
        o.mana = f.table->Mana().CurrentMana();
        o.statMana = f.table->Mana().StatMana();
        o.lifted = f.table->LiftedCount();
        o.drags = f.table->DragCount();
        o.grayShown = f.table->IsGrayLookShown();
        o.switched = f.table->IsSwitchFlag();
        o.phase = f.table->CurrentAutoTurnPhase();
        o.buddyName = f.table->AutoTurnBuddyName();
        for (int32_t i = 0; i < f.table->Sort().Count(); ++i) {
            const HandCard& card = *f.Hand(i);
            // The order of the values must match the tuple in Observed; the five bools would swap
            // places without a compile error.
            o.cards.emplace_back(static_cast<int>(card.Mode()), card.InitTurn(), card.IsGray(), card.IsExcludedFromSelection(),
                                 card.IsLockedToOrigin(), card.IsManaTracking(), card.IsHooked());
            EXPECT_EQ(card.InitTurn(), 3) << "a drawn card keeps the turn it was drawn in";
        }
        return o;
    };
    // The random source is passed in separately so that the second battle can use a new one
    // instead of the fixture's, whose numbers the first battle has already partly used.
    const auto servicesOf = [](TableFixture& f, core::IRandomSource& random) {
        CardTableServices services;
        services.Context = &f.battle;
        services.Random = &random;
        services.Prompt = &f.prompt;
        services.Host = &f.host;
        return services;
    };
    struct Case {
        uint64_t seed;
        bool givenBack;  // given back and made again, instead of started over in place
    };
    for (const Case c : {Case{3, false}, Case{11, false}, Case{3, true}, Case{11, true}}) {
        const uint64_t seed = c.seed;
        SCOPED_TRACE(testing::Message() << seed << (c.givenBack ? " given back" : " started over"));
        TableFixture fresh(seed);
        fresh.MakeDeck("C", 9);
        const Observed want = battle(fresh);
        // Makes sure the reference itself noticed the stat change; two tables that both missed it
        // would otherwise compare equal.
        EXPECT_EQ(want.statMana, 2);

        // Another seed and another balance make the first battle differ from the reference, so
        // leftover piles, mana or hand size would show up in the comparison. A hand count of 6
        // also gives enough cards for the indexed changes below.
        TableFixture f(seed + 100);
        f.MakeDeck("C", 9);
        f.table->Initialize(CardTableBalance{5, 6});
        (void)battle(f);
        // The old battle leaves what a new table never has.
        int32_t heard = 0;
        // The handles stay in scope until the end of the iteration. The listeners are therefore
        // not released by the test, and only the table's reset can silence them.
        const Subscription added = f.table->Sort().OnAddHands().Subscribe([&heard](HandCard*) { ++heard; });
        const Subscription spent = f.table->Mana().OnManaChanged().Subscribe([&heard](int32_t) { ++heard; });
        const Subscription dragged = f.table->OnAnyCardDragChanged().Subscribe([&heard](bool) { ++heard; });
        HeadlessCardInsertPresentation other;
        const Subscription shown = f.table->ShowInsertionsOn(other);
        f.table->ShowGrayLook(false);
        f.table->EnterAutoTurnPhase(AutoTurnPhase::Buddy, "buddy");
        f.table->NotifyDragState(true);
        f.Hand(0)->ChangeState(domain::HandCardMode::View, false, false);
        // The hand card objects serve the next battle's draws: none may bring its state along.
        f.Hand(2)->SetLockedToOrigin(true);
        f.Hand(3)->SetExcludedFromSelection(true);
        f.Hand(3)->SetManaTracking(false);
        for (int32_t i = 3; i < f.table->Sort().Count(); ++i) f.Hand(i)->ChangeState(domain::HandCardMode::View, false, false);
        // Done after the changes made by hand index, since a card leaving the hand can shift the
        // positions behind it.
        f.table->Cemetery().DiscardFromHand(*f.Hand(1), domain::CemeteryReason::Use);
        // Back to 0 while the old battle is still running, so that setting 2 in the next battle is
        // again a change to be noticed.
        f.SetStat(f.hero->GetStats()->manaStat, 0);
        // The steps above may have raised events themselves; counting starts over so that only
        // calls from the next battle remain.
        heard = 0;

        // Starts from the reference's seed with its own count at zero, which allows comparing both
        // the dealt cards and the amount of random numbers used.
        SeededRandom random(seed);
        if (c.givenBack) {
            // Remembered only to compare addresses; ownership leaves f.table with the move on the
            // next line.
            const UICardHands* old = f.table.get();
            UICardHands::GiveBack(std::move(f.table));
            f.table = UICardHands::Make(servicesOf(f, random));
            EXPECT_EQ(f.table.get(), old) << "the thread's spare table is made again";
            // The spare is taken: the next table is a new one.
            EXPECT_NE(UICardHands::Make(servicesOf(f, random)).get(), old);
            // The context needs the address of the table made again. StartOver keeps the same
            // object in place, so the other branch leaves the pointer alone.
            f.battle.hands = f.table.get();
        } else {
            f.table->StartOver(servicesOf(f, random));
        }
        // Replaces the balance of 5 and 6 from the first battle with the default one the reference
        // played with.
        f.table->Initialize(CardTableBalance{});
        EXPECT_EQ(f.table->Sort().Count(), 0);
        EXPECT_TRUE(f.table->Deck().Cards().empty());
        EXPECT_EQ(f.table->Mana().InitMana(), HandsMana::DefaultInitMana);
        EXPECT_NE(&f.table->InsertPresentation(), &other) << "the old battle's presentation is still bound";
        const Observed got = battle(f);
        EXPECT_EQ(got.hand, want.hand);
        EXPECT_EQ(got.deck, want.deck);
        EXPECT_EQ(got.cards, want.cards);
        // Covers the members not compared one by one above. Those have their own checks because a
        // failed EXPECT_TRUE does not show which value differs.
        EXPECT_TRUE(got == want);
        EXPECT_EQ(heard, 0) << "a listener of the old battle heard the new one";
        // An equal count shows that the restarted table shuffled just as much as the new one, with
        // no extra shuffle that left the visible result unchanged.
        EXPECT_EQ(random.drawn, fresh.random.drawn);
    }
}

}  // namespace
}  // namespace cb::battle::test
