// The relics that change the run deck or put cards into the hand: the deck-wide cost raise and
// its give-back (also after a save and resume in between), the run-long hand size and amplifier
// raises and their take-back across a resume, and the random card insertion.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/stat/Stat.h"
#include "domain/dungeon/CardSaveMapper.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/dungeon/RelicStatBonusSnapshot.h"
#include "domain/relic/RelicSaveShares.h"
#include "domain/relic/RelicsBhCardSurcharge.h"
#include "domain/relic/RelicsBhHands.h"
#include "domain/relic/RelicsPlayerAmplify.h"
#include "domain/creature/BattleRandom.h"
#include "platform/base/Log.h"
#include "tests/fixtures/RelicFixture.h"

namespace cb::domain::test {
namespace {

// Builds the JSON cell text for a list with a single surcharge behaviour: Surcharge(2) gives
// [{"$type":"RelicsBhCardSurcharge","amount":2}]. The amount goes in as a bare number, so 0 is a
// valid cell too.
std::string Surcharge(int amount) { return R"([{"$type":"RelicsBhCardSurcharge","amount":)" + std::to_string(amount) + "}]"; }

// A run deck of cost-1 cards named D0, D1, ...
struct Deck {
    // Owns the cards, because the battle's deck holds raw pointers only. A card erased from the
    // battle's deck therefore stays alive here and can still be read, and a Deck has to live as
    // long as its cards are used through the battle.
    std::vector<std::unique_ptr<Card>> owned;
    void Add(RelicBattle& battle, const std::string& code) {
        owned.push_back(MakeRelicCard(code));
        battle.relics.deck.push_back(owned.back().get());
    }
    // Cards are appended in order, so with size 3 the places 0, 1 and 2 hold D0, D1 and D2. The
    // tests that save or restore cards by their place in the deck count on this.
    Deck(RelicBattle& battle, int size) {
        for (int i = 0; i < size; ++i) Add(battle, "D" + std::to_string(i));
    }
};

// Lists the costs in deck order, so that one comparison with an expected vector checks the number
// of cards as well as the cost of each.
std::vector<int32_t> Costs(const std::vector<Card*>& cards) {
    std::vector<int32_t> costs;
    for (const Card* card : cards) costs.push_back(card->Cost());
    return costs;
}

// Takes the result of a relic's execution without waiting: the task must already be completed when
// it gets here. The assertion leaves only this helper, not the calling test. An exception kept in
// a faulted task is thrown again so that it fails the test instead of being lost with the task.
void Finish(platform::async::Task<void> task) {
    ASSERT_TRUE(task.IsCompleted());
    if (task.IsFaulted()) std::rethrow_exception(task.Exception());
}

// Stands for the loss of the relic in these tests: it ends the effects of timing None first and
// those of timing BattleEnd after them. Tests call it twice to check that what was given back once
// is not given back again.
void Remove(Relics& relic, IBattleContext* context) {
    relic.EndTiming(RelicsBhEndTiming::None, context);
    relic.EndTiming(RelicsBhEndTiming::BattleEnd, context);
}

// Follows one surcharge from acquisition to removal. With amount 3 each of the ten cards goes from
// cost 1 to 1 + 3 = 4 and back to 1. With amount 0 the costs stay at 1, yet the firing still
// counts and leaves its one relic line.
TEST(RelicDeck, TheSurchargeRaisesTheDeckOnAcquisitionAndTheRemovalGivesItBack) {
    struct Case {
        int amount;
        int32_t raisedCost;
    };
    for (const Case& c : std::vector<Case>{{1, 2}, {3, 4}, {0, 1}}) {
        SCOPED_TRACE(c.amount);
        RelicBattleFixture world(1);
        Deck deck(world.battle, 10);
        auto relic = MakeRelic("Toll", {{"AcquireBehaviors", Surcharge(c.amount)}});
        ASSERT_EQ(Relics::CheckRow(relic->Row(), RelicRegistry()).size(), 0u);
        Finish(relic->ExecuteAcquire(&world.battle));
        EXPECT_EQ(Costs(world.battle.relics.deck), std::vector<int32_t>(10, c.raisedCost));
        EXPECT_EQ(world.battle.relicLog.RelicLines(), 1);

        // Added after the relic has fired. The raise is applied once to the cards then in the
        // deck, so this card stays at 1, and the removal must not lower it below that.
        deck.Add(world.battle, "Bought");
        EXPECT_EQ(world.battle.relics.deck.back()->Cost(), 1) << "a card added later keeps its cost";
        // A card that left the deck is not the relic's any more.
        Card* sold = world.battle.relics.deck.front();
        // Only the battle's pointer goes; the Deck still owns the card, which keeps it readable
        // below. Nine raised cards and the bought one remain, hence the ten entries expected after
        // the removal.
        world.battle.relics.deck.erase(world.battle.relics.deck.begin());

        Remove(*relic, &world.battle);
        EXPECT_EQ(Costs(world.battle.relics.deck), std::vector<int32_t>(10, 1)) << "every raised card and the later one cost 1";
        EXPECT_EQ(sold->Cost(), c.raisedCost) << "a card outside the deck is left alone";
        // The first end has already used up the relic's list of raised cards. If that list were
        // kept, this call would take the amount off a second time and bring the costs below 1.
        Remove(*relic, &world.battle);
        EXPECT_EQ(Costs(world.battle.relics.deck), std::vector<int32_t>(10, 1)) << "a second end gives nothing more";
    }
}

// Two ways for a surcharge to do nothing: no card to raise, and a list other than the acquire
// list. The order matters, since the first relic has to fire before the Deck below fills the
// battle's deck.
TEST(RelicDeck, TheSurchargeNeedsADeckAndOnlyTheAcquireList) {
    RelicBattleFixture world(1);
    auto relic = MakeRelic("Toll", {{"AcquireBehaviors", Surcharge(1)}});
    Finish(relic->ExecuteAcquire(&world.battle));
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 0) << "an empty deck: no firing, nothing logged";

    auto misplaced = MakeRelic("Toll", {{"PlayerTurnBehaviors", Surcharge(1)}});
    Deck deck(world.battle, 2);
    Finish(misplaced->ExecutePlayerTurn(&world.battle));
    EXPECT_EQ(Costs(world.battle.relics.deck), (std::vector<int32_t>{1, 1})) << "it stands in the acquire list only";
}

// Saves the run (relic raise and cards) as the record's text, builds the resumed deck and relic
// from it, and gives the resumed relic its raised cards back. savedRelicCode: the relic code the
// record names (empty: the relic's own).
struct Resumed {
    // Holds the resumed cards, while the deck below and the relic's raised cards refer to them by
    // raw pointer. Returning the struct by value keeps those pointers good, because moving a
    // vector of unique_ptr does not move the cards themselves.
    std::vector<std::unique_ptr<Card>> owned;
    std::vector<Card*> deck;
    std::unique_ptr<Relics> relic;
};

// Goes through the JSON text rather than handing the record over directly, so a field that is not
// written or not parsed shows up as a difference after the resume. The cards are built first and
// their states applied, then the relic is linked to them.
Resumed SaveAndResume(const Relics& relic, const std::vector<Card*>& deck, const std::string& savedRelicCode) {
    ProceduralMapSaveData record;
    record.RelicCodeNames = {savedRelicCode.empty() ? relic.CodeName().str() : savedRelicCode};
    for (const Card* card : deck) {
        record.CardCodeNames.push_back(card->CodeName().str());
        record.CardStates.push_back(*CardSaveMapper::Capture(card));
    }
    const Relics* relics[] = {&relic};
    // Takes the same deck, in the same order, as the card lists filled above. The saved raises
    // name cards by place, so another order here would tie them to the wrong cards on resume.
    RelicsBhCardSurcharge::CaptureRaised(relics, deck, record);

    ProceduralMapSaveData loaded;
    std::string error;
    EXPECT_TRUE(ProceduralMapSaveData::TryParse(record.ToJson(), loaded, error)) << error;
    Resumed resumed;
    for (size_t i = 0; i < loaded.CardCodeNames.size(); ++i) {
        resumed.owned.push_back(MakeRelicCard(loaded.CardCodeNames[i]));
        // Brings the saved state, and with it the changed cost, onto a fresh card. The cost is
        // thus restored by the card's own state; RestoreRaised only tells the relic which cards it
        // has to give back and must not raise them again.
        CardSaveMapper::Apply(resumed.owned.back().get(), &loaded.CardStates[i], RelicRegistry());
        resumed.deck.push_back(resumed.owned.back().get());
    }
    // The clone takes the place of the relic in the resumed run. The cards just built did not
    // exist when the original fired, so only RestoreRaised can link the clone to them.
    resumed.relic = relic.Clone();
    Relics* restored[] = {resumed.relic.get()};
    RelicsBhCardSurcharge::RestoreRaised(restored, resumed.deck, loaded);
    RelicsBhCardSurcharge::RestoreRaised(restored, resumed.deck, loaded);  // applying twice changes nothing
    return resumed;
}

// The surcharge of 2 brings three cards to 1 + 2 = 3, and the card bought afterwards stays at 1.
// With a matching record the removal returns all four to 1. When the record has the code Other at
// index 0 while the relic there is Toll, the entries are refused, and the raised costs stay at 3
// even after the removal.
TEST(RelicDeck, RemovingTheSurchargeAfterAResumeGivesTheRaiseBack) {
    struct Case {
        const char* name;
        std::string savedRelicCode;
        std::vector<int32_t> afterRemoval;
    };
    const std::vector<Case> cases = {
        {"resumed with the raised cards", "", {1, 1, 1, 1}},
        {"a record of another relic is not applied", "Other", {3, 3, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(1);
        Deck deck(world.battle, 3);
        auto relic = MakeRelic("Toll", {{"AcquireBehaviors", Surcharge(2)}});
        Finish(relic->ExecuteAcquire(&world.battle));
        deck.Add(world.battle, "Bought");
        ASSERT_EQ(Costs(world.battle.relics.deck), (std::vector<int32_t>{3, 3, 3, 1}));

        // Has to exist before the resume, because the warnings about a record of another relic are
        // logged while the raises are restored.
        log::LogCapture capture;
        Resumed resumed = SaveAndResume(*relic, world.battle.relics.deck, c.savedRelicCode);
        EXPECT_EQ(Costs(resumed.deck), (std::vector<int32_t>{3, 3, 3, 1})) << "the saved discounts come back as they were";
        // The removal lowers only cards that are in the battle's deck. Without this swap the
        // battle would still hold the cards from before the save, and the resumed ones would keep
        // their raise.
        world.battle.relics.deck = resumed.deck;
        Remove(*resumed.relic, &world.battle);
        EXPECT_EQ(Costs(resumed.deck), c.afterRemoval);
        if (!c.savedRelicCode.empty()) {
            EXPECT_GE(capture.Count(log::Level::Warning, "[RelicsBhCardSurcharge]"), 1);
        }
    }
}

// The three index lists are read side by side, one entry per position: (1, 0, 0), (0, 1, 0), (0,
// 0, 5), (-1, 0, 0) and (0, 0, 1) as relic, surcharge and card. A bad entry is passed over with a
// warning and does not stop the ones after it.
TEST(RelicDeck, RestoredEntriesOutsideTheRunAreSkipped) {
    RelicBattleFixture world(1);
    Deck deck(world.battle, 2);
    auto relic = MakeRelic("Toll", {{"AcquireBehaviors", Surcharge(1)}});
    ProceduralMapSaveData record;
    record.RelicCodeNames = {"Toll"};
    // Relic 1 is not in the run, surcharge 1 not in the relic, card 5 not in the deck, then one
    // good entry for card 1.
    record.CardSurchargeRelicIndices = {1, 0, 0, -1, 0};
    record.CardSurchargeBehaviorIndices = {0, 1, 0, 0, 0};
    record.CardSurchargeCardIndices = {0, 0, 5, 0, 1};
    Relics* relics[] = {relic.get()};
    log::LogCapture capture;
    RelicsBhCardSurcharge::RestoreRaised(relics, world.battle.relics.deck, record);
    const auto* surcharge = dynamic_cast<const RelicsBhCardSurcharge*>(relic->AllBehaviors()[0]);
    // The relic never fired here, so its raised cards come from the record alone: the fifth entry
    // names place 1, which is D1. The four refused entries account for the four warnings below.
    EXPECT_EQ(surcharge->Raised(), std::vector<Card*>{world.battle.relics.deck[1]});
    EXPECT_EQ(capture.Count(log::Level::Warning, "[RelicsBhCardSurcharge]"), 4);
}

// A saved cost raise names its card by the relic's index among the run's relics, the surcharge's
// ordinal among that relic's surcharges (a behaviour of another class between them does not
// count) and the card's place in the deck; a raised card that left the deck is not saved, and
// the lists the record held before are replaced.
TEST(RelicDeck, SavedCostRaisesNameTheRelicTheSurchargeAndTheCard) {
    RelicBattleFixture world(1);
    Deck deck(world.battle, 3);
    // Holds no surcharge and so yields no entry, but it still takes up index 0 among the run's
    // relics.
    auto plain = MakeRelic("Palm", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHands","count":1}])"}});
    auto toll = MakeRelic("Toll", {{"AcquireBehaviors", R"([{"$type":"RelicsBhCardSurcharge","amount":1},{"$type":"RelicsBhHands","count":1},)"
                                                        R"({"$type":"RelicsBhCardSurcharge","amount":2}])"}});
    // Fires all three acquire behaviours. The two surcharges add up on each card: 1 + 1 + 2 = 4.
    Finish(toll->ExecuteAcquire(&world.battle));
    ASSERT_EQ(Costs(world.battle.relics.deck), (std::vector<int32_t>{4, 4, 4})) << "both surcharges raise every card";
    deck.Add(world.battle, "Later");
    // Leaves out D0, which moves the others up: D1 is now at place 0, D2 at 1 and the later card
    // at 2. The saved places must follow this deck and not the one the relic fired on.
    const std::vector<Card*> runDeck(world.battle.relics.deck.begin() + 1, world.battle.relics.deck.end());

    ProceduralMapSaveData record;
    record.CardSurchargeRelicIndices = {9};
    record.CardSurchargeBehaviorIndices = {9};
    record.CardSurchargeCardIndices = {9};
    // The empty slot counts as a place, so the relic with the surcharges has index 2. Skipping it
    // in the count would give 1, and the entries would no longer match the run's list of relics.
    const Relics* relics[] = {plain.get(), nullptr, toll.get()};
    RelicsBhCardSurcharge::CaptureRaised(relics, runDeck, record);
    EXPECT_EQ(record.CardSurchargeRelicIndices, (std::vector<int32_t>{2, 2, 2, 2}));
    // Entries go surcharge by surcharge, and card by card within each. The second surcharge is
    // third in its list but has ordinal 1, because the hand size behaviour between them is not
    // counted.
    EXPECT_EQ(record.CardSurchargeBehaviorIndices, (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(record.CardSurchargeCardIndices, (std::vector<int32_t>{0, 1, 0, 1})) << "D0 left the deck; the later card was never raised";
}

// Refers to the stat inside the fixture's hero, so the reference must not outlive the fixture. The
// stat named Hands has to exist, as the pointer is used directly.
core::Stat& HandsOf(RelicBattleFixture& world) { return *world.hero->GetStats()->GetStat("Hands"); }

// The base value and the relic's tally are saved separately, and both are needed. The raise is 2 +
// 1, so the base goes from 5 to 8 and is saved as 8; the tallies tell the removal to take 3 off
// again. When the tallies are refused, the removal has nothing to take and the value stays at 8.
TEST(RelicDeck, RemovingARunLongHandSizeRaiseAfterAResumeTakesItBack) {
    struct Case {
        const char* name;
        std::string savedRelicCode;
        float afterRemoval;
    };
    const std::vector<Case> cases = {
        {"resumed with its tally", "", 5.0f},
        {"a record of another relic is not applied", "Other", 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(1);
        ASSERT_EQ(HandsOf(world).DefaultValue(), 5.0f);
        // Two behaviours, so the second one's tally is saved under its own ordinal.
        auto relic = MakeRelic("Palm", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHands","count":2},{"$type":"RelicsBhHands","count":1}])"}});
        Finish(relic->ExecuteAcquire(&world.battle));
        ASSERT_EQ(HandsOf(world).DefaultValue(), 8.0f);

        ProceduralMapSaveData record;
        record.RelicCodeNames = {c.savedRelicCode.empty() ? relic->CodeName().str() : c.savedRelicCode};
        const core::Stat* stats[] = {&HandsOf(world)};
        RelicStatBonusSnapshot::CaptureDefaults(stats, &record);
        const Relics* relics[] = {relic.get()};
        RelicsBhHands::CaptureAdded(relics, record);
        ProceduralMapSaveData loaded;
        std::string error;
        ASSERT_TRUE(ProceduralMapSaveData::TryParse(record.ToJson(), loaded, error)) << error;

        log::LogCapture capture;
        // A fresh hero starts again at 5, so the 8 checked below can only come from the saved
        // stats. Reusing the first fixture would hide a failed restore, because its stat is still
        // raised.
        RelicBattleFixture resumed(1);
        core::Stat* restoredStats[] = {&HandsOf(resumed)};
        RelicStatBonusSnapshot::ApplyDefaults(restoredStats, &loaded);
        EXPECT_EQ(HandsOf(resumed).DefaultValue(), 8.0f) << "the raised base value comes back with the stats";
        auto clone = relic->Clone();
        Relics* restored[] = {clone.get()};
        // Sets the tally without touching the stat, which already contains the raise. Adding it
        // here would give 8 + 3 = 11.
        RelicsBhHands::RestoreAdded(restored, loaded);
        RelicsBhHands::RestoreAdded(restored, loaded);  // applying twice changes nothing
        EXPECT_EQ(HandsOf(resumed).DefaultValue(), 8.0f) << "restoring the tally leaves the stat alone";

        Remove(*clone, &resumed.battle);
        EXPECT_EQ(HandsOf(resumed).DefaultValue(), c.afterRemoval);
        Remove(*clone, &resumed.battle);
        EXPECT_EQ(HandsOf(resumed).DefaultValue(), c.afterRemoval) << "a second end takes nothing more";
        // Two tallies, each refused at both restores, make 2 * 2 = 4 warnings. The capture was
        // opened before the restores and also covers the removals, which add none.
        EXPECT_EQ(capture.Count(log::Level::Warning, "[RelicsBhHands]"), c.savedRelicCode.empty() ? 0 : 4) << "one per saved tally at each of the two restores";
    }
}

// Read side by side, the first four entries are refused with a warning each, and the fifth sets
// the tally to 3. The sixth has indices but no amount and is dropped without a warning, so the
// count stays at 4. The 3 comes from the record, not from the relic's own count of 1.
TEST(RelicDeck, RestoredHandSizeEntriesOutsideTheRunAreSkipped) {
    auto relic = MakeRelic("Palm", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHands","count":1}])"}});
    ProceduralMapSaveData record;
    record.RelicCodeNames = {"Palm"};
    // Relic 1 is not in the run, behaviour 1 not in the relic, relic -1 and behaviour -1 name
    // nothing, then one good entry; the amounts list is one short of the others.
    record.HandsRaiseRelicIndices = {1, 0, -1, 0, 0, 0};
    record.HandsRaiseBehaviorIndices = {0, 1, 0, -1, 0, 0};
    record.HandsRaiseAmounts = {7, 7, 7, 7, 3};
    Relics* relics[] = {relic.get()};
    log::LogCapture capture;
    RelicsBhHands::RestoreAdded(relics, record);
    const auto* hands = dynamic_cast<const RelicsBhHands*>(relic->AllBehaviors()[0]);
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(hands->Added(), 3);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[RelicsBhHands]"), 4);
}

// A save names a behaviour by its ordinal among the relic's behaviours of its class over all of
// the relic's lists, slot by slot: a tally kept by a behaviour of a later list, behind another
// class and behind a list with none, comes back to that same behaviour.
TEST(RelicDeck, SavedTallyOrdinalsCountTheBehavioursOfEveryListInSlotOrder) {
    // Over all lists the hand size behaviours have the ordinals 0 (acquire), 1 and 2 (both rest).
    // The amplifiers in between belong to another class and take no number here.
    const std::map<std::string, std::string> cells = {
        {"AcquireBehaviors", R"([{"$type":"RelicsBhHands","count":1},{"$type":"RelicsBhHealAmplify","value":30}])"},
        {"BattleStartBehaviors", R"([{"$type":"RelicsBhHealAmplify","value":10}])"},
        {"RestBehaviors", R"([{"$type":"RelicsBhHands","count":2},{"$type":"RelicsBhHands","count":3}])"},
    };
    auto relic = MakeRelic("Palm", cells);
    ProceduralMapSaveData record;
    record.RelicCodeNames = {"Palm"};
    record.HandsRaiseRelicIndices = {0, 0, 0};
    // Deliberately not in ascending order: 7 belongs to ordinal 2, 5 to ordinal 0 and 0 to ordinal
    // 1. Each amount goes where its ordinal points, which gives 5, 0, 7 in list order. An amount
    // of 0 is accepted without a warning.
    record.HandsRaiseBehaviorIndices = {2, 0, 1};
    record.HandsRaiseAmounts = {7, 5, 0};
    Relics* relics[] = {relic.get()};
    log::LogCapture capture;
    RelicsBhHands::RestoreAdded(relics, record);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[RelicsBhHands]"), 0);

    std::vector<int32_t> tallies;
    for (const RelicsBehavior* behavior : relic->AllBehaviors())
        if (const auto* hands = dynamic_cast<const RelicsBhHands*>(behavior)) tallies.push_back(hands->Added());
    EXPECT_EQ(tallies, (std::vector<int32_t>{5, 0, 7})) << "acquisition's one, then the rest list's two";

    // Captured again, the tallies that are not 0 keep their ordinals, in list order.
    ProceduralMapSaveData again;
    const Relics* held[] = {relic.get()};
    RelicsBhHands::CaptureAdded(held, again);
    EXPECT_EQ(again.HandsRaiseRelicIndices, (std::vector<int32_t>{0, 0}));
    // The tally of 0 is left out, but its behaviour still counts. The last one therefore stays at
    // ordinal 2, and a later restore reaches the same behaviour again.
    EXPECT_EQ(again.HandsRaiseBehaviorIndices, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(again.HandsRaiseAmounts, (std::vector<int32_t>{5, 7}));
}

// The save takes the three shares in one walk: each list as its own capture writes it, the
// ordinals counted per class even where the classes stand mixed in one relic's lists, a relic
// without any and a missing one taking no entry, earlier entries replaced.
TEST(RelicDeck, TheSharesTakenTogetherAreWhatEachCaptureTakesAlone) {
    RelicBattleFixture world(1);
    Deck deck(world.battle, 3);
    const std::vector<Card*>& cards = world.battle.relics.deck;
    // Three separate counts run through this relic's lists: surcharges 0 and 1, hand size
    // behaviours 0 and 1, and amplifiers 0 and 1. The two amplifier kinds share one count although
    // they are different classes, so the shield gain behaviour in the rest list is number 1.
    auto mixed = MakeRelic("Mixed", {
        {"AcquireBehaviors", R"([{"$type":"RelicsBhCardSurcharge","amount":1},{"$type":"RelicsBhHands","count":1},{"$type":"RelicsBhHealAmplify","value":30},{"$type":"RelicsBhCardSurcharge","amount":1}])"},
        {"RestBehaviors", R"([{"$type":"RelicsBhShieldGainAmplify","value":10},{"$type":"RelicsBhHands","count":2}])"},
    });
    auto plain = MakeRelic("Plain", {{"AcquireBehaviors", R"([{"$type":"RelicsBhMana","count":2}])"}});
    auto palm = MakeRelic("Palm", {{"RestBehaviors", R"([{"$type":"RelicsBhHands","count":1}])"}});
    // Puts chosen tallies into the relics without firing them. The entry at index 3 reaches Palm
    // past the empty slot at 2, so restoring must keep empty slots in the count as capturing does.
    ProceduralMapSaveData given;
    given.RelicCodeNames = {"Mixed", "Plain", "Missing", "Palm"};
    given.HandsRaiseRelicIndices = {0, 3};
    given.HandsRaiseBehaviorIndices = {1, 0};
    given.HandsRaiseAmounts = {4, 2};
    given.AmplifyRaiseRelicIndices = {0, 0};
    given.AmplifyRaiseBehaviorIndices = {0, 1};
    given.AmplifyRaiseAmounts = {0.25f, 0.5f};
    given.CardSurchargeRelicIndices = {0, 0, 0};
    given.CardSurchargeBehaviorIndices = {1, 1, 0};
    given.CardSurchargeCardIndices = {2, 0, 1};
    Relics* restored[] = {mixed.get(), plain.get(), nullptr, palm.get()};
    log::LogCapture capture;
    RelicsBhHands::RestoreAdded(restored, given);
    RelicsPlayerAmplify::RestoreAdded(restored, given);
    RelicsBhCardSurcharge::RestoreRaised(restored, cards, given);
    // Every given entry must have been taken. Otherwise the comparison below could succeed on
    // records that are merely empty in the same way.
    ASSERT_EQ(capture.Count(log::Level::Warning), 0);

    const Relics* relics[] = {mixed.get(), plain.get(), nullptr, palm.get()};
    // The three captures write into one record in turn, each filling its own lists and leaving
    // those of the others as they are.
    ProceduralMapSaveData alone;
    RelicsBhHands::CaptureAdded(relics, alone);
    RelicsPlayerAmplify::CaptureAdded(relics, alone);
    RelicsBhCardSurcharge::CaptureRaised(relics, cards, alone);
    ProceduralMapSaveData together;
    // One stale value in a list of each share. If the joint capture appended instead of replacing,
    // these would remain and break the equality.
    together.HandsRaiseRelicIndices = {9};
    together.AmplifyRaiseAmounts = {9.0f};
    together.CardSurchargeCardIndices = {9};
    RelicSaveShares::Capture(relics, cards, together);
    EXPECT_EQ(together, alone);

    // Entries come relic by relic, each relic's in list order.
    EXPECT_EQ(together.HandsRaiseRelicIndices, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(together.HandsRaiseBehaviorIndices, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(together.HandsRaiseAmounts, (std::vector<int32_t>{4, 2}));
    EXPECT_EQ(together.AmplifyRaiseBehaviorIndices, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(together.AmplifyRaiseAmounts, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(together.CardSurchargeBehaviorIndices, (std::vector<int32_t>{0, 1, 1}));
    // Surcharge 0 holds card 1, and surcharge 1 holds cards 2 and 0 in the order they were
    // restored. Cards within one surcharge are not sorted by their place in the deck.
    EXPECT_EQ(together.CardSurchargeCardIndices, (std::vector<int32_t>{1, 2, 0}));
}

TEST(RelicDeck, RemovingRunLongAmplifierRaisesAfterAResumeTakesThemBack) {
    struct Case {
        const char* name;
        std::string savedRelicCode;  // empty: the relic's own
        bool olderRecord;            // a save from before the amplifiers were kept
        float healResumed, gainResumed, healAfterRemoval, gainAfterRemoval;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"resumed with their tallies", "", false, 0.55f, 0.6f, 0.25f, 0.5f, 0},
        {"a record of another relic is not applied", "Other", false, 0.55f, 0.6f, 0.55f, 0.6f, 4},
        {"an older record changes nothing", "", true, 0.125f, 0.125f, 0.125f, 0.125f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(1);
        world.hero->SetHealAmplifier(0.25f);
        world.hero->SetIncreasedShieldGain(0.5f);
        // Both amplifiers in one relic, so the shield gain's tally is saved under its own ordinal.
        auto relic = MakeRelic("Salve", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHealAmplify","value":30},{"$type":"RelicsBhShieldGainAmplify","value":10}])"}});
        Finish(relic->ExecuteAcquire(&world.battle));
        ASSERT_NEAR(world.hero->HealAmplifier(), 0.55f, 1e-6f);
        ASSERT_NEAR(world.hero->IncreasedShieldGain(), 0.6f, 1e-6f);

        ProceduralMapSaveData record;
        record.RelicCodeNames = {c.savedRelicCode.empty() ? relic->CodeName().str() : c.savedRelicCode};
        // Saves the hero's current amplifiers, raises included. The relic's share in them is saved
        // by the separate capture below, since it cannot be told from the sum.
        RelicsPlayerAmplify::CaptureAmplifiers(*world.hero, record);
        const Relics* relics[] = {relic.get()};
        RelicsPlayerAmplify::CaptureAdded(relics, record);
        ASSERT_EQ(record.AmplifyRaiseAmounts.size(), 2u);
        // The older record has neither amplifiers nor tallies, only the relic's code. It must
        // still parse, and the missing fields must read as nothing saved rather than as an
        // amplifier of 0.
        const std::string text = c.olderRecord ? R"({"RelicCodeNames": ["Salve"]})" : record.ToJson();
        ProceduralMapSaveData loaded;
        std::string error;
        ASSERT_TRUE(ProceduralMapSaveData::TryParse(text, loaded, error)) << error;

        log::LogCapture capture;
        RelicBattleFixture resumed(1);
        // Differs from the saved values as well as from the values before the raise, so the checks
        // below show whether the record was applied or the hero was left alone.
        resumed.hero->SetHealAmplifier(0.125f);
        resumed.hero->SetIncreasedShieldGain(0.125f);
        RelicsPlayerAmplify::ApplyAmplifiers(*resumed.hero, loaded);
        auto clone = relic->Clone();
        Relics* restored[] = {clone.get()};
        RelicsPlayerAmplify::RestoreAdded(restored, loaded);
        RelicsPlayerAmplify::RestoreAdded(restored, loaded);  // applying twice changes nothing
        EXPECT_NEAR(resumed.hero->HealAmplifier(), c.healResumed, 1e-6f);
        EXPECT_NEAR(resumed.hero->IncreasedShieldGain(), c.gainResumed, 1e-6f);

        Remove(*clone, &resumed.battle);
        EXPECT_NEAR(resumed.hero->HealAmplifier(), c.healAfterRemoval, 1e-6f);
        EXPECT_NEAR(resumed.hero->IncreasedShieldGain(), c.gainAfterRemoval, 1e-6f);
        Remove(*clone, &resumed.battle);
        EXPECT_NEAR(resumed.hero->HealAmplifier(), c.healAfterRemoval, 1e-6f) << "a second end takes nothing more";
        EXPECT_NEAR(resumed.hero->IncreasedShieldGain(), c.gainAfterRemoval, 1e-6f) << "a second end takes nothing more";
        EXPECT_EQ(capture.Count(log::Level::Warning, "[RelicsPlayerAmplify]"), c.warnings) << "one per saved tally at each of the two restores";
    }
}

// The scripted roll decides the card: 10 picks the first in the list and 60 the second. Both
// copies are then of that same card, and the single firing leaves one relic line, not one per
// copy.
TEST(RelicDeck, InsertionPutsCopiesOfOneRandomCardAtTheFrontOfTheHand) {
    struct Case {
        double roll;
        std::string code;
    };
    for (const Case& c : std::vector<Case>{{10.0, "Ember"}, {60.0, "Frost"}}) {
        SCOPED_TRACE(c.code);
        RelicBattleFixture world(1);
        world.battle.cards["Ember"] = MakeRelicCard("Ember");
        world.battle.cards["Frost"] = MakeRelicCard("Frost");
        world.bindings.rolls.rolls = {c.roll};
        world.battle.battleRandom.Inject(BattleRoll::Relic, &world.bindings.rolls);
        auto relic = MakeRelic("Kiln", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhInsertRandomCard","cards":["Ember","Frost"],"count":2}])"}});
        Finish(relic->ExecutePlayerTurn(&world.battle));
        // Takes the scripted rolls out again, so that the battle no longer points at them after
        // the relic has fired.
        world.battle.battleRandom.Inject(BattleRoll::Relic, nullptr);
        const auto& hands = world.battle.hands;
        ASSERT_EQ(hands.inserted.size(), 2u);
        EXPECT_NE(hands.inserted[0], hands.inserted[1]) << "two instances";
        for (const Card* card : hands.inserted) EXPECT_EQ(card->CodeName(), c.code);
        EXPECT_NE(hands.inserted[0], world.battle.cards[c.code].get()) << "copies, never the template";
        EXPECT_TRUE(hands.insertedAtFront);
        EXPECT_EQ(hands.insertTarget, CardInsertTarget::Hand);
        EXPECT_TRUE(world.battle.relics.deck.empty()) << "the copies are for this battle, not the run deck";
        EXPECT_EQ(world.battle.relicLog.RelicLines(), 1);
    }
}

// The codes a relic inserting random cards puts into the hand over several player turns, in a
// battle of the seed.
std::vector<std::string> InsertedCodes(uint64_t seed) {
    RelicBattleFixture world(1);
    // Must come before the first turn, since each choice draws from the seeded source.
    world.battle.battleRandom.Seed(seed);
    for (const char* code : {"Ember", "Frost", "Spark", "Gale"}) world.battle.cards[code] = MakeRelicCard(code);
    auto relic = MakeRelic("Kiln", {{"PlayerTurnBehaviors",
                                     R"([{"$type":"RelicsBhInsertRandomCard","cards":["Ember","Frost","Spark","Gale"],"count":1}])"}});
    for (int turn = 0; turn < 12; ++turn) Finish(relic->ExecutePlayerTurn(&world.battle));
    std::vector<std::string> codes;
    // Copies the codes into strings of their own, because the cards go away with the fixture when
    // this function returns.
    for (const Card* card : world.battle.hands.inserted) codes.emplace_back(card->CodeName().view());
    return codes;
}

// Each call builds its own battle, so equal results can only come from the seed. Twelve turns with
// four cards allow 4^12 = 16,777,216 sequences, which makes it very unlikely that two seeds give
// the same one.
TEST(RelicDeck, ARelicsRandomChoiceReplaysFromTheBattleSeed) {
    const auto first = InsertedCodes(5);
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first, InsertedCodes(5));
    EXPECT_NE(first, InsertedCodes(6));
}

// Covers a list whose only card the battle does not know, and a behaviour with no card list at
// all. Neither inserts anything or leaves a relic line, and the unknown card is reported as an
// error with the relic's name.
TEST(RelicDeck, InsertionOfAnUnknownCardInsertsNothingAndSpendsNoUse) {
    RelicBattleFixture world(1);
    world.battle.cards["Ember"] = MakeRelicCard("Ember");
    auto relic = MakeRelic("Kiln", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhInsertRandomCard","cards":["Lost"],"usesPerBattle":1},
                                                                 {"$type":"RelicsBhInsertRandomCard"}])"}});
    log::LogCapture capture;
    Finish(relic->ExecutePlayerTurn(&world.battle));
    EXPECT_TRUE(world.battle.hands.inserted.empty());
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 0);
    EXPECT_EQ(capture.Count(log::Level::Error, "[RelicsBhInsertRandomCard] no card 'Lost' (relics: Kiln)"), 1);
    // Index 0 is the behaviour with the unknown card and a limit of one use per battle. Its count
    // stays at 0, so a failed insertion does not use up the limit.
    const auto* unknown = relic->AllBehaviors()[0];
    EXPECT_EQ(unknown->UsesThisBattle(), 0);
}

}  // namespace
}  // namespace cb::domain::test
