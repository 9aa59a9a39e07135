// The zones: mana arithmetic, the draw pile's top, the discard pile's reasons, counters, return
// to the hand and the dispose rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "TableFixture.h"
#include "domain/creature/Stats.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehavior.h"
#include "platform/base/Log.h"
#include "platform/base/Subscription.h"
#include "domain/dungeon/SeededRandom.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::battle::test {
namespace {

using domain::CemeteryReason;
using tables::BattleTrigger;

// A half goes to the even neighbour: 0.5 gives 0 and 2.5 gives 2, where rounding away from zero
// would give 1 and 3. The neighbours 1.5 and 3.5 go up to 2 and 4, so plain truncation fails as
// well.
TEST(HandsManaTest, StatRoundsHalfToEven) {
    struct Case {
        float value;
        int32_t rounded;
    };
    for (const Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{1.4f, 1}, Case{1.6f, 2},
                         Case{-0.5f, 0}, Case{-1.5f, -2}, Case{0.0f, 0}}) {
        EXPECT_EQ(HandsMana::RoundStat(c.value), c.rounded) << c.value;
    }
}

// Follows one turn's mana through spend and bonus: 5 charged, 5 spent, then 2 and 4 added on top
// of nothing left, which makes 6. The next charge forgets both the spend and the bonus.
TEST(HandsManaTest, TurnChargeTakesTheStatAndDropsLastTurnsBonus) {
    TableFixture f;
    HandsMana& mana = f.table->Mana();
    // The stat is set before InitCharge, which works the turn's mana out from it.
    f.SetStat(f.hero->GetStats()->manaStat, 1.5f);
    mana.InitCharge();
    EXPECT_EQ(mana.CurrentMana(), 5);  // 3 + round(1.5) = 3 + 2
    EXPECT_TRUE(mana.UseMana(5));
    EXPECT_FALSE(mana.HasManaLook());
    mana.AddMana(2);  // above nothing spent... still below the base
    EXPECT_EQ(mana.CurrentMana(), 2);
    EXPECT_TRUE(mana.HasManaLook());
    // 2 + 4 = 6: an added amount is not held to the turn's base of 5.
    mana.AddMana(4);
    EXPECT_EQ(mana.CurrentMana(), 6);  // beyond the base of 5
    mana.InitCharge();
    EXPECT_EQ(mana.CurrentMana(), 5);
}

// The base is 3 here, so asking for 4 is refused as a whole: no partial spend, no change event and
// no trigger. A spend of 0 succeeds and still raises ManaSpent with amount 0, so a listener must
// be ready for an amount of 0.
TEST(HandsManaTest, ARefusedSpendChangesNothingAndASpendOfZeroStillEmits) {
    TableFixture f;
    HandsMana& mana = f.table->Mana();
    mana.InitCharge();
    int32_t changes = 0;
    auto sub = mana.OnManaChanged().Subscribe([&](int32_t) { ++changes; });
    EXPECT_FALSE(mana.UseMana(4));
    EXPECT_EQ(mana.UsedMana(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(f.observer.Count(BattleTrigger::ManaSpent), 0);
    EXPECT_TRUE(mana.UseMana(0));
    ASSERT_EQ(f.observer.Count(BattleTrigger::ManaSpent), 1);
    EXPECT_EQ(f.observer.triggers.back().Amount, 0);
}

// A base set with SetInitMana outlives closing and reopening the table. The last argument of
// RestoreState tells whether the zone belongs to another actor; while it does, the player's mana
// stat counts as 0.
TEST(HandsManaTest, RaisedBaseManaLastsOverTurnsAndActorZoneIgnoresThePlayerStat) {
    TableFixture f;
    HandsMana& mana = f.table->Mana();
    mana.SetInitMana(4);  // a reward's raise
    mana.InitCharge();
    EXPECT_EQ(mana.CurrentMana(), 4);
    f.table->Close();
    f.table->Open();  // the next battle
    f.table->PlayerTurnStart();
    EXPECT_EQ(mana.CurrentMana(), 4);
    mana.RestoreState(2, 0, 0, true);
    // The stat changes after the restore on purpose: with the flag set, the 3.0 does not reach the
    // zone and mana stays at the restored 2.
    f.hero->GetStats()->manaStat->SetDefaultValue(3.0f);
    EXPECT_EQ(mana.StatMana(), 0);
    EXPECT_EQ(mana.CurrentMana(), 2);
    // With the flag cleared the stat is read again: 1.0 shows up as 1 without a new charge.
    mana.RestoreState(4, 0, 0, false);
    f.hero->GetStats()->manaStat->SetDefaultValue(1.0f);
    EXPECT_EQ(mana.StatMana(), 1);
}

TEST(HandsManaTest, TheBalanceSetsTheBaseManaWhenTheTableIsWired) {
    TableFixture f;
    // The first number of the balance is the base mana; 5 takes the place of the 3 the other tests
    // start from.
    f.table->Initialize(CardTableBalance{5, 4});
    f.table->Mana().InitCharge();
    EXPECT_EQ(f.table->Mana().CurrentMana(), 5);
}

// The end of the list is the top, so the card added last is popped first. Removing by pointer
// answers false for a card that is not there, popping an empty pile gives nullptr, and removing by
// a bad index throws.
TEST(HandsDeckTest, TopIsLastAndRemovalsReportWhetherTheCardWasThere) {
    TableFixture f;
    HandsDeck& deck = f.table->Deck();
    Card* a = f.MakeCard("A");
    Card* b = f.MakeCard("B");
    deck.AddDeck(a);
    deck.AddDeck(b);
    EXPECT_EQ(deck.PopTop(), b);
    // PopTop has already taken this card out of the pile, so there is nothing left to remove.
    EXPECT_FALSE(deck.RemoveDeck(b));
    EXPECT_TRUE(deck.RemoveDeck(a));
    EXPECT_EQ(deck.PopTop(), nullptr);
    // A literal 0 is an int, so this picks the overload that takes an index, not the one that
    // takes a card. The pile is empty by now, which puts index 0 out of range.
    EXPECT_THROW(deck.RemoveDeck(0), std::out_of_range);
}

// The shuffle is Fisher-Yates from the back with one draw per step, each draw d picking the
// floor of d * n held to [0, n): over a seeded source (which hands its draws over in blocks) and
// over a scripted one (drawn one by one, its numbers past either end of [0, 1) held to the
// ends), for lists shorter than a block, of a block and over several.
TEST(HandsDeckTest, AShuffleIsFisherYatesFromTheBackWithOneDrawPerStep) {
    // Numbers on and past the limits, and a few inside.
    class Scripted final : public core::IRandomSource {
    public:
        // NextDoubles is not overridden here, so a request for a block goes through the base
        // class. The numbers start over at the end of the list, so a long shuffle never runs out.
        double NextDouble() override {
            static constexpr double kNumbers[] = {0.0, 0.999999, -0.25, 1.0, 7.5, 0.5, -3.0, 0.3333, 0.75, 0.0625, 0.9};
            return kNumbers[next_++ % std::size(kNumbers)];
        }

    private:
        // Each object counts from its own start, so two of them hand out the same numbers.
        size_t next_ = 0;
    };
    // The seeded stream, handing a block over at once.
    class Seeded final : public core::IRandomSource {
    public:
        explicit Seeded(int32_t seed) : random_(seed) {}
        double NextDouble() override { return random_.NextDouble(); }
        // Passed on as a block, so that the shuffle is tested against a source with a block draw
        // of its own.
        void NextDoubles(std::span<double> out) override { random_.NextDoubles(out); }

    private:
        domain::SeededRandom random_;
    };
    // The plain form of the shuffle that the real one must match. With n = 4 and a draw of 0.5, k
    // is 2 and list[2] changes places with list[3]. Lists of 0 and 1 cards draw nothing.
    const auto reference = [](std::vector<Card*> list, core::IRandomSource& random) {
        for (size_t n = list.size(); n > 1; --n) {
            const double scaled = std::floor(random.NextDouble() * static_cast<double>(n));
            // The limits are applied while the value is still a double, since a negative double
            // has no defined value as size_t. With n = 5, a draw of -0.25 gives floor(-1.25) = -2,
            // held to 0, and a draw of 7.5 gives 37, held to 4.
            const auto k = static_cast<size_t>(std::clamp(scaled, 0.0, static_cast<double>(n - 1)));
            std::swap(list[k], list[n - 1]);
        }
        return list;
    };
    TableFixture f;
    std::vector<Card*> cards;
    for (int i = 0; i < 70; ++i) cards.push_back(f.MakeCard("C" + std::to_string(i)));
    // A list of n cards takes n - 1 draws, so 32, 33 and 34 take 31, 32 and 33 draws, and 65 takes
    // 64. An error of one at the edge of a block would show at these lengths.
    for (const size_t size : {0u, 1u, 2u, 5u, 31u, 32u, 33u, 34u, 65u, 70u}) {
        for (const bool seeded : {true, false}) {
            SCOPED_TRACE(testing::Message() << size << (seeded ? " seeded" : " scripted"));
            // Two sources with equal numbers: the shuffle uses up one and the reference the other,
            // so neither disturbs the other's place in the stream.
            Seeded seededA(static_cast<int32_t>(size) * 7 + 1), seededB(static_cast<int32_t>(size) * 7 + 1);
            Scripted scriptedA, scriptedB;
            core::IRandomSource& shuffling = seeded ? static_cast<core::IRandomSource&>(seededA) : scriptedA;
            core::IRandomSource& expecting = seeded ? static_cast<core::IRandomSource&>(seededB) : scriptedB;
            std::vector<Card*> list(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(size));
            const std::vector<Card*> expected = reference(list, expecting);
            HandsDeck::Shuffle(list, shuffling);
            EXPECT_EQ(list, expected);
            // The shuffle drew exactly one number per step: both sources go on alike.
            EXPECT_EQ(shuffling.NextDouble(), expecting.NextDouble());
        }
    }
}

TEST(HandsCemeteryTest, OnlyActiveDiscardsCountAndTriggerTheirReason) {
    using domain::CardBhCountType;
    struct Case {
        CemeteryReason reason;
        int32_t counted;
        BattleTrigger trigger;
        // The counts told to the observer, in order: the pile's size always, the turn's active
        // discards only for an active discard.
        std::vector<CardBhCountType> told;
    };
    const std::vector<Case> cases = {
        {CemeteryReason::Use, 0, BattleTrigger::None, {CardBhCountType::CemeteryCardCount}},
        {CemeteryReason::ActiveDiscard, 1, BattleTrigger::CardDiscard,
         {CardBhCountType::CemeteryCardCount, CardBhCountType::TurnActiveDiscardCount}},
        {CemeteryReason::TurnEndDiscard, 0, BattleTrigger::CardTurnEndDiscard, {CardBhCountType::CemeteryCardCount}},
    };
    for (const Case& c : cases) {
        TableFixture f;
        Card* card = f.MakeCard("A");
        // Only what is told after this point is compared; the observer may have heard counts while
        // the fixture was set up.
        const auto toldBefore = static_cast<std::ptrdiff_t>(f.observer.counts.size());
        f.table->Cemetery().AddCemetery(card, c.reason);
        EXPECT_EQ(f.table->Cemetery().TurnActiveDiscardCount(), c.counted) << domain::ToString(c.reason);
        EXPECT_EQ(f.table->Cemetery().BattleActiveDiscardCount(), c.counted);
        // Both triggers are looked at for each reason, so a wrong trigger fails as well as a
        // missing one. For Use neither may be raised.
        for (BattleTrigger type : {BattleTrigger::CardDiscard, BattleTrigger::CardTurnEndDiscard})
            EXPECT_EQ(f.observer.Count(type), type == c.trigger ? 1 : 0) << domain::ToString(c.reason);
        EXPECT_EQ(std::vector<CardBhCountType>(f.observer.counts.begin() + toldBefore, f.observer.counts.end()), c.told)
            << domain::ToString(c.reason);
    }
}

// Two counters are fed by the same discard: RoundStart clears the turn's and leaves the battle's.
TEST(HandsCemeteryTest, RoundResetKeepsTheBattleCount) {
    TableFixture f;
    f.table->Cemetery().AddCemetery(f.MakeCard("A"), CemeteryReason::ActiveDiscard);
    f.table->RoundStart();
    EXPECT_EQ(f.table->Cemetery().TurnActiveDiscardCount(), 0);
    EXPECT_EQ(f.table->Cemetery().BattleActiveDiscardCount(), 1);
}

// SendHandToCemetery does the reverse of what its name says: like ReturnToHand, it takes a card
// out of the discard pile into the hand. Both names are run through the same steps.
TEST(HandsCemeteryTest, ReturnTakesTheOldestCopyToTheFrontUnderBothNames) {
    for (bool portName : {false, true}) {
        TableFixture f;
        f.table->Open();
        HandsCemetery& pile = f.table->Cemetery();
        Card* older = f.MakeCard("Twin");
        Card* other = f.MakeCard("Other");
        Card* newer = f.MakeCard("Twin");
        pile.AddCemetery(older, CemeteryReason::Use);
        pile.AddCemetery(other, CemeteryReason::Use);
        pile.AddCemetery(newer, CemeteryReason::Use);
        // A card already in the hand makes the position visible: the returned card must come
        // before it, at index 0.
        f.table->Sort().AddHandNow(f.MakeCard("Held"), false);
        // The card is looked for by code, and the object that moves is the one in the pile, not
        // the one passed in. Of the two twins the one discarded first goes, so other and newer
        // stay in their order.
        Card* asked = f.MakeCard("Twin");  // same code, another object
        EXPECT_TRUE(portName ? pile.SendHandToCemetery(asked) : pile.ReturnToHand(asked));
        EXPECT_EQ(f.Hand(0)->GetCard(), older);
        EXPECT_EQ(pile.Cards(), (std::vector<Card*>{other, newer}));
        EXPECT_FALSE(pile.ReturnToHand(f.MakeCard("Missing")));
    }
}

// SendCemeteryToHand also does the reverse of its name: it takes a held card out of the hand and
// puts it on the discard pile. Its view is ended by the move.
TEST(HandsCemeteryTest, DiscardFromHandMovesTheCardUnderThePortName) {
    TableFixture f;
    f.table->Open();
    Card* plain = f.MakeCard("Plain");
    HandCard* held = f.table->Sort().AddHandNow(plain, false);
    f.table->Cemetery().SendCemeteryToHand(held, CemeteryReason::ActiveDiscard);
    EXPECT_EQ(f.table->Sort().Count(), 0);
    EXPECT_EQ(f.table->Cemetery().Cards(), (std::vector<Card*>{plain}));
    EXPECT_FALSE(held->IsCardViewAlive());
}

// Each way out of the hand says how the card left, while the card is still bound to its card and
// already out of the list; a detached card says nothing (it is only lent). Only a vanished card
// is heard going, once.
TEST(HandsSortTest, EachWayOutOfTheHandTellsHowTheCardLeft) {
    enum class Way { Removed, Vanished, Played, EffectDiscard, TurnEnd, Detached };
    struct Case {
        Way way;
        std::vector<HandLeave> told;
        std::vector<std::string> heard;
    };
    // TurnEnd is told twice because the second card, "Stays", leaves as well; the other ways touch
    // only "Gone". A played card and one discarded by an effect are told alike, whatever the
    // reason.
    const Case cases[] = {
        {Way::Removed, {HandLeave::Removed}, {}},
        {Way::Vanished, {HandLeave::Vanished}, {"sfx_card_vanish"}},
        {Way::Played, {HandLeave::Discarded}, {}},
        {Way::EffectDiscard, {HandLeave::Discarded}, {}},
        {Way::TurnEnd, {HandLeave::TurnEndDiscard, HandLeave::TurnEndDiscard}, {}},
        {Way::Detached, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        TableFixture f;
        f.table->Open();
        HandsSort& sort = f.table->Sort();
        Card* card = f.MakeCard("Gone");
        HandCard* gone = sort.AddHandNow(card, false);
        sort.AddHandNow(f.MakeCard("Stays"), false);
        std::vector<HandLeave> told;
        // Sounds made while the cards came in are dropped, so that what is left was made by
        // leaving.
        f.battle.sounds.clear();
        Subscription watch = sort.OnHandLeave().Subscribe([&](HandCard* who, HandLeave how) {
            EXPECT_FALSE(sort.Contains(who)) << "out of the list first";
            EXPECT_TRUE(who->IsCardViewAlive()) << "still bound when told";
            // A turn end also tells of the other card, which is bound to a different Card.
            if (who == gone) {
                EXPECT_EQ(who->GetCard(), card);
            }
            told.push_back(how);
        });
        switch (c.way) {
            case Way::Removed: sort.RemoveHand(gone); break;
            case Way::Vanished: sort.RemoveHandVanish(gone); break;
            case Way::Played: f.table->Cemetery().DiscardFromHand(*gone, CemeteryReason::Use); break;
            case Way::EffectDiscard: f.table->Cemetery().SendCemeteryToHand(gone, CemeteryReason::ActiveDiscard); break;
            case Way::TurnEnd: sort.RemoveAllHandCards(); break;
            case Way::Detached: sort.DetachHand(gone); break;
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(f.battle.sounds, c.heard);
        // Asking twice must stay silent, both for a view that has ended and for a detached one
        // that is still alive but not in the list.
        sort.RemoveHandVanish(gone);  // not in the hand (any more): nothing to tell
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(f.battle.sounds, c.heard) << "nothing left to hear";
    }
}

// A relic reaction that counts the cards it is told of, or fails when it is told to.
class RelicsBhTestDrawTally final : public domain::RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // A failing reaction throws before it counts, so it adds nothing to Heard(). It is no
    // coroutine: the exception leaves the call itself instead of travelling in the task.
    platform::async::Task<bool> OnExecuteAsync(domain::Relics&, domain::RelicTriggerPayload, domain::IBattleContext*, Ct) override {
        if (fails) throw std::runtime_error("the draw reaction broke");
        ++Heard();
        return platform::async::Task<bool>::FromResult(true);
    }
    // The relics build their reactions from JSON, so the test holds no pointer to them and all of
    // them share one counter. It lives as long as the process and must be set to 0 before it is
    // used.
    static int& Heard() {
        static int heard = 0;
        return heard;
    }
    bool fails = false;
};
// The class name is what "$type" in the JSON refers to, and the field name is the JSON key that
// sets the member. A reaction without that key keeps the default, false.
const tables::BehaviorClassInfo& RelicsBhTestDrawTally::StaticClass() {
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<RelicsBhTestDrawTally>("RelicsBhTestDrawTally")
                                                      .Root(domain::RelicsBehavior::StaticRoot())
                                                      .Field("fails", &RelicsBhTestDrawTally::fails)
                                                      .Build();
    return info;
}

// Every card drawn reaches each reaction of the relics that react to draws; a relic that reacts
// to something else hears nothing. A reaction that fails is one error line naming the draw, and
// the draw goes on.
TEST(HandsSortTest, EveryDrawReachesTheRelicsThatReactToDrawsAndReportsAFailedReaction) {
    // Declared before the relics, which are given its address, so it is destroyed after them.
    tables::BehaviorTypeRegistry registry;
    ASSERT_TRUE(domain::RegisterRelicBehaviors(registry));
    registry.Register(RelicsBhTestDrawTally::StaticClass());
    // The column decides what the relic reacts to: the same JSON goes into the turn column of one
    // row and the draw column of another, and the other behavior columns stay empty.
    const auto relic = [&](int32_t id, const char* code, tables::TableText tables::RelicsRow::*column, const char* json) {
        tables::RelicsRow row{};
        row.Id = id;
        row.CodeName = code;
        row.*column = json;
        return std::make_unique<domain::Relics>(std::move(row), domain::TextResolver{}, &registry);
    };
    const char* tally = R"([{"$type":"RelicsBhTestDrawTally"}])";
    auto onTurn = relic(1, "OnTurn", &tables::RelicsRow::PlayerTurnBehaviors, tally);
    auto onDraw = relic(2, "OnDraw", &tables::RelicsRow::CardDrawBehaviors, tally);
    auto broken = relic(3, "Broken", &tables::RelicsRow::CardDrawBehaviors, R"([{"$type":"RelicsBhTestDrawTally","fails":true}])");
    auto twice = relic(4, "Twice", &tables::RelicsRow::CardDrawBehaviors,
                       R"([{"$type":"RelicsBhTestDrawTally"},{"$type":"RelicsBhTestDrawTally"}])");
    TableFixture f;
    // The list has an empty place that must be passed over. The failing relic stands before
    // "Twice", so the count below also shows that a failure does not stop the relics after it.
    f.run.relics = {onTurn.get(), onDraw.get(), nullptr, broken.get(), twice.get()};
    f.table->Open();
    for (const char* code : {"A", "B", "C"}) f.table->Deck().AddDeck(f.MakeCard(code));
    RelicsBhTestDrawTally::Heard() = 0;
    log::LogCapture capture;
    // The pile's top is its end, so C is drawn first and the hand reads C, B, A.
    f.table->Sort().Draw(3, domain::DrawOrigin::Ability);
    EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"C", "B", "A"}));
    // Three cards, each heard once by the draw relic and twice by the one with two reactions.
    EXPECT_EQ(RelicsBhTestDrawTally::Heard(), 9);
    EXPECT_EQ(capture.Count(log::Level::Error, "(AddHandNow)"), 3);
    EXPECT_EQ(capture.Count(log::Level::Error, "the draw reaction broke"), 3);
    // The same three lines as above: neither the empty place nor the turn relic may add an error
    // of its own.
    EXPECT_EQ(capture.Count(log::Level::Error), 3);
}

// The event comes once per card, after the card is in the list, and names the zone it came from. A
// card made on the spot counts as Inserted.
TEST(HandsSortTest, EachWayIntoTheHandTellsWhereTheCardCameFrom) {
    TableFixture f;
    f.table->Open();
    HandsSort& sort = f.table->Sort();
    std::vector<std::pair<std::string, HandEnter>> told;
    Subscription watch = sort.OnHandEnter().Subscribe([&](HandCard* who, HandEnter from) {
        EXPECT_TRUE(sort.Contains(who));
        told.emplace_back(who->GetCard()->CodeName().view(), from);
    });
    f.table->Deck().AddDeck(f.MakeCard("Drawn"));
    sort.Draw(1, domain::DrawOrigin::Ability);
    f.table->Cemetery().AddCemetery(f.MakeCard("Back"), CemeteryReason::Use);
    // The argument is a second card with the same code; the one that enters the hand is the one in
    // the pile.
    ASSERT_TRUE(f.table->Cemetery().ReturnToHand(f.MakeCard("Back")));
    sort.AddHandNow(f.MakeCard("Made"), true);
    const std::vector<std::pair<std::string, HandEnter>> expected{
        {"Drawn", HandEnter::Drawn}, {"Back", HandEnter::FromDiscard}, {"Made", HandEnter::Inserted}};
    EXPECT_EQ(told, expected);
}

// However a card view ends (still in the hand, taken out first, detached, put back), the hand
// keeps the others in order and the view is reused by the next card that comes in.
TEST(HandsSortTest, AnEndedViewLeavesTheHandOnceAndIsReused) {
    enum class Way { InHand, RemovedAt, Detached, Reattached, Discarded };
    const std::vector<std::string> left{"A", "C"};
    for (const Way way : {Way::InHand, Way::RemovedAt, Way::Detached, Way::Reattached, Way::Discarded}) {
        TableFixture f;
        f.table->Open();
        HandsSort& sort = f.table->Sort();
        // With false a card goes to the end of the hand, so the hand reads A, B, C and the view
        // under test is in the middle, at index 1.
        sort.AddHandNow(f.MakeCard("A"), false);
        HandCard* ended = sort.AddHandNow(f.MakeCard("B"), false);
        sort.AddHandNow(f.MakeCard("C"), false);
        switch (way) {
            // Ending a view that is still listed must take it out of the hand by itself.
            case Way::InHand: ended->Destroy(); break;
            case Way::RemovedAt: sort.RemoveHandAt(1); break;
            case Way::Detached:
                sort.DetachHand(ended);
                ended->Destroy();
                break;
            case Way::Reattached:
                sort.DetachHand(ended);
                sort.ReattachHand(ended);
                // A card that comes back goes to the end, not to the place it left.
                EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"A", "C", "B"}));
                ended->Destroy();
                break;
            case Way::Discarded: f.table->Cemetery().DiscardFromHand(*ended, CemeteryReason::TurnEndDiscard); break;
        }
        const int id = static_cast<int>(way);
        EXPECT_EQ(f.HandCodes(), left) << id;
        EXPECT_FALSE(ended->IsCardViewAlive()) << id;
        EXPECT_FALSE(sort.Contains(ended)) << id;
        // Ending it again changes nothing.
        ended->Destroy();
        EXPECT_EQ(f.HandCodes(), left) << id;
        // The next card gets the very same view object. A pointer kept to an ended view may
        // therefore come to stand for another card, which is why the second Destroy has to be
        // tried before this line.
        EXPECT_EQ(sort.AddHandNow(f.MakeCard("D"), false), ended) << id;
        EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"A", "C", "D"})) << id;
        EXPECT_TRUE(ended->IsHooked()) << id;
    }
}

// The hand finds a card by its hook alone when the card is not hooked, so after every way a card
// enters, leaves, is lent or comes back, exactly the cards in the list are hooked, and each of
// them can still be taken out by name.
TEST(HandsSortTest, ExactlyTheCardsInTheListAreHooked) {
    enum class Step { Front, Drawn, FromDiscard, Detach, Reattach, RemoveAt, Discard, Destroy, Stash, Restore, TurnEnd };
    // From three base cards the hand holds 4, 5, 6, 5, 4, 5, 4, 5, 4, 3, 0, 3, 4 and 0 cards after
    // these steps. The order matters: Detach takes index 1 and so needs two cards, and Reattach
    // gives back the one lent last.
    const std::vector<Step> steps{Step::Front,    Step::Drawn,    Step::FromDiscard, Step::Detach,
                                  Step::Destroy,  Step::Reattach, Step::Detach,      Step::Reattach,
                                  Step::RemoveAt, Step::Discard,  Step::Stash,       Step::Restore,
                                  Step::Front,    Step::TurnEnd};
    TableFixture f;
    f.table->Open();
    HandsSort& sort = f.table->Sort();
    // Holds views that have left the hand as well. Since views are reused, one pointer can be in
    // here twice; both entries then give the same answer.
    std::vector<HandCard*> seen;
    HandCard* lent = nullptr;
    for (int32_t i = 0; i < 3; ++i) seen.push_back(sort.AddHandNow(f.MakeCard("Base" + std::to_string(i)), false));
    for (size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE(n);
        switch (steps[n]) {
            case Step::Front: seen.push_back(sort.AddHandNow(f.MakeCard("Front"), true)); break;
            case Step::Drawn:
                f.table->Deck().AddDeck(f.MakeCard("Drawn"));
                sort.Draw(1, domain::DrawOrigin::Ability);
                seen.push_back(sort.At(sort.Count() - 1));
                break;
            case Step::FromDiscard:
                f.table->Cemetery().AddCemetery(f.MakeCard("Back"), CemeteryReason::Use);
                ASSERT_TRUE(f.table->Cemetery().ReturnToHand(f.MakeCard("Back")));
                seen.push_back(sort.At(0));
                break;
            case Step::Detach:
                lent = sort.At(1);
                sort.DetachHand(lent);
                break;
            // The first time this runs a card is lent out. Index 0 is another card, so the lent
            // one is still there to come back.
            case Step::Destroy: sort.At(0)->Destroy(); break;
            case Step::Reattach:
                sort.ReattachHand(lent);
                sort.ReattachHand(lent);  // already back: not twice
                break;
            case Step::RemoveAt: sort.RemoveHandAt(0); break;
            case Step::Discard: f.table->Cemetery().DiscardFromHand(*sort.At(0), CemeteryReason::Use); break;
            case Step::Stash: f.table->StashActorHand(); break;
            // nullptr asks for the player's own stash.
            case Step::Restore: f.table->RestoreActorHand(nullptr); break;
            case Step::TurnEnd: sort.RemoveAllHandCards(); break;
        }
        // Read again after each step, so a hook left behind or missing is reported at the step
        // that caused it.
        const std::vector<domain::IHandCard*>& hand = sort.HandCards();
        for (const domain::IHandCard* held : hand)
            EXPECT_EQ(std::count(hand.begin(), hand.end(), held), 1) << "each card once";
        for (HandCard* card : seen) {
            const bool listed = std::find(hand.begin(), hand.end(), card) != hand.end();
            EXPECT_EQ(card->IsHooked(), listed);
            EXPECT_EQ(sort.Contains(card), listed);
        }
    }
    EXPECT_EQ(sort.Count(), 0) << "the turn end took every card";
    // Stashed and restored, a card is still found by name and taken out.
    HandCard* kept = sort.AddHandNow(f.MakeCard("Kept"), false);
    sort.AddHandNow(f.MakeCard("Other"), false);
    f.table->StashActorHand();
    EXPECT_FALSE(sort.Contains(kept));
    f.table->RestoreActorHand(nullptr);
    sort.RemoveHand(kept);
    EXPECT_FALSE(kept->IsCardViewAlive());
    EXPECT_EQ(f.HandCodes(), (std::vector<std::string>{"Other"}));
}

// The pile keeps its order when it moves, so A, discarded first, ends at the bottom of the deck
// and B is the next to be drawn. The result is the number of cards moved, here 2, and the pile is
// left empty.
TEST(HandsCemeteryTest, PileToDeckPutsTheOldestLowest) {
    TableFixture f;
    Card* a = f.MakeCard("A");
    Card* b = f.MakeCard("B");
    f.table->Cemetery().AddCemetery(a, CemeteryReason::Use);
    f.table->Cemetery().AddCemetery(b, CemeteryReason::Use);
    Card* gone = f.MakeCard("Gone");
    f.table->Cemetery().AddCemetery(gone, CemeteryReason::Use);
    EXPECT_TRUE(f.table->Cemetery().RemoveCemeteryCard(gone));
    EXPECT_FALSE(f.table->Cemetery().RemoveCemeteryCard(gone));
    EXPECT_EQ(f.table->Cemetery().CemeteryToDeck(), 2);
    EXPECT_EQ(f.table->Deck().Cards(), (std::vector<Card*>{a, b}));
    EXPECT_EQ(f.table->Cemetery().CardCount(), 0);
}

// An active discard of this card queues its effect against a random enemy. The player's aim is
// changed for that long and comes back through a job of its own, so until the queue is drained
// TargetEnemy() gives the random choice.
TEST(HandsCemeteryTest, DisposeHitsOneRandomEnemyAndGivesTheAimBackWhenTheQueueGetsThere) {
    TableFixture f(11);
    const std::string hit = R"([{"$type":"CardBhApplyDamage","damageValue":100}])";
    Card* dispose = f.MakeCard(CardSpec{"Dispose", 1, tables::CardTargetType::OneTarget, R"([{"$type":"CKeyDispose"}])", hit});
    Creature* aimed = f.enemies[0].get();
    f.table->SetAutoTargetEnemy(aimed);
    // The counter is compared before and after to show that choosing the target costs exactly one
    // draw; a second one would shift each random result that follows.
    const int32_t drawnBefore = f.random.drawn;
    f.table->Cemetery().AddCemetery(dispose, CemeteryReason::ActiveDiscard);
    EXPECT_EQ(f.random.drawn, drawnBefore + 1) << "the random target comes from the table's source";
    // Read before the queue runs, as the last job puts the old aim back. The choice is random and
    // may be the aimed enemy itself, so the test does not ask for a different one.
    Creature* chosen = f.table->TargetEnemy();
    ASSERT_NE(chosen, nullptr);
    EXPECT_GE(f.queue.jobs.size(), 2u) << "the card's execution and the restoring job are queued";
    f.queue.Drain();
    EXPECT_EQ(f.table->TargetEnemy(), aimed);
    EXPECT_LT(chosen->CurrentHp(), chosen->MaxHp());

    // Discarded for its use, the rule does not run.
    TableFixture g;
    // The same card in a fresh table, so that no job of the first half can be mistaken for one of
    // this discard.
    Card* used = g.MakeCard(CardSpec{"Dispose", 1, tables::CardTargetType::OneTarget, R"([{"$type":"CKeyDispose"}])", hit});
    g.table->Cemetery().AddCemetery(used, CemeteryReason::Use);
    EXPECT_TRUE(g.queue.jobs.empty());
}

}  // namespace
}  // namespace cb::battle::test
