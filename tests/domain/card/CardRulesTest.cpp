/*
 * Checks the rules around playing cards: the record of plays, the counts that behaviours read,
 * unlocks by card level, making and inserting cards, drawing, conditions, keyword names and the
 * JSON form of the behaviour classes. Most objects under test are read from short JSON texts
 * through BehaviorJsonContract and the shared test registry, then asked for an answer against a
 * fake battle. The battle, hands, run and queue come from the fixture: a test sets their fields,
 * calls the rule, and reads back what the fakes recorded. Effects of playing a card go through the
 * queue, which has to be run before they are checked.
 */
#include <gtest/gtest.h>

#include "CardTestClasses.h"
#include "domain/card/BehaviorConditions.h"
#include "domain/card/CardBhCount.h"
#include "domain/card/CardBhDraw.h"
#include "domain/card/CardInsertHandler.h"
#include "domain/card/CardKeywords.h"
#include "domain/card/CardLevelUnlock.h"
#include "domain/card/CardUseLedger.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using tables::BehaviorJsonContract;

// The fakes are members of the fixture and so start anew for each test, but the journal is cleared
// by hand so that no test reads records left by an earlier one.
class CardRulesTest : public ::testing::Test, public CardBattleFixture {
protected:
    void SetUp() override { Journal().clear(); }
};

// The ledger answers from a cached card list, so each change is followed by a read: Clear, Add and
// CopyFrom must all make the next Cards() call list the entries afresh.
TEST(CardUseLedgerTest, EntriesByActorAndTheCachedCardList) {
    auto a = MakeCard("A", {});
    auto b = MakeCard("B", {});
    int hero = 0, buddy = 0;
    // The addresses of two ints stand for two actors. That works as long as the ledger merely
    // compares these pointers; following one would be undefined behaviour.
    const auto* heroActor = reinterpret_cast<const Creature*>(&hero);
    const auto* buddyActor = reinterpret_cast<const Creature*>(&buddy);
    CardUseLedger ledger;
    ledger.Add(a.get(), heroActor);
    ledger.Add(a.get(), heroActor);
    ledger.Add(b.get(), buddyActor);
    EXPECT_EQ(ledger.Cards(), (std::vector<Card*>{a.get(), a.get(), b.get()}));
    // A null actor means every actor: two plays by the hero and one by the buddy give 3.
    EXPECT_EQ(ledger.CountOf(nullptr), 3);
    EXPECT_EQ(ledger.CountOf(heroActor), 2);
    std::vector<Card*> of;
    ledger.FillCardsOf(buddyActor, of);
    EXPECT_EQ(of, (std::vector<Card*>{b.get()}));
    // Emptied between the calls, so the count of 3 below does not depend on whether FillCardsOf
    // appends or replaces.
    of.clear();
    ledger.FillCardsOf(nullptr, of);
    EXPECT_EQ(of.size(), 3u);

    CardUseLedger previous;
    previous.CopyFrom(ledger);
    ledger.Clear();
    EXPECT_TRUE(ledger.Cards().empty());  // the cache follows Clear
    ledger.Add(b.get(), heroActor);
    EXPECT_EQ(ledger.Cards(), (std::vector<Card*>{b.get()}));  // and Add
    // The copy was made before Clear and keeps its three entries, so the two ledgers share no
    // storage.
    EXPECT_EQ(previous.Cards().size(), 3u);
    // Copying replaces what the target held: its three entries give way to the single one. The
    // target's list was read just above, so this also shows that an already built cache is
    // dropped.
    previous.CopyFrom(ledger);
    EXPECT_EQ(previous.Cards(), (std::vector<Card*>{b.get()}));  // and CopyFrom
}

// A ledger of twenty plays of A by one actor, whose storage the tests hand on.
class LedgerStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 20; ++i) first.Add(a.get(), heroActor);
        // The read also builds the cached card list, which gives TakeCardStorage a buffer of at
        // least twenty cards to hand on.
        ASSERT_EQ(first.Cards().size(), 20u);
    }
    // The ledger stores plain card pointers, so the fixture owns both cards for as long as the
    // ledgers are used.
    std::unique_ptr<Card> a = MakeCard("A", {});
    std::unique_ptr<Card> b = MakeCard("B", {});
    int hero = 0;
    const Creature* heroActor = reinterpret_cast<const Creature*>(&hero);
    CardUseLedger first;
};

// Storage moved from one battle's ledger to the next carries no entry, and the card cache
// follows the entries the new ledger records, not the old ledger's.
TEST_F(LedgerStorageTest, StorageHandedOnCarriesNoEntry) {
    // What moves is the allocated memory. The vector comes back with size 0 but keeps its
    // capacity, so the next ledger can record as many plays without allocating.
    std::vector<CardUseLedger::Entry> storage = first.TakeEntryStorage();
    EXPECT_TRUE(storage.empty());
    EXPECT_GE(storage.capacity(), 20u) << "the storage itself leaves";
    EXPECT_TRUE(first.Cards().empty()) << "a ledger whose storage left holds nothing";
    EXPECT_EQ(first.CountOf(nullptr), 0);

    CardUseLedger next;
    next.GiveEntryStorage(std::move(storage));
    EXPECT_EQ(next.CountOf(nullptr), 0);
    EXPECT_TRUE(next.Cards().empty());
    // Card B is used because the old entries were all A: a leftover entry or stale cache would
    // show up as an A in the list.
    next.Add(b.get(), heroActor);
    EXPECT_EQ(next.Cards(), (std::vector<Card*>{b.get()}));

    // Storage given with entries still in it comes in emptied.
    std::vector<CardUseLedger::Entry> used{{a.get(), heroActor}, {a.get(), heroActor}};
    CardUseLedger third;
    // Two entries go in and none may count, since they belong to another ledger's plays.
    third.GiveEntryStorage(std::move(used));
    EXPECT_EQ(third.CountOf(nullptr), 0);
    EXPECT_TRUE(third.Cards().empty());
}

// The card list handed on the same way: the next ledger answers from it with only its own
// entries, a list handed in with cards still in it comes in emptied, and the ledger it left
// answers on with a list of its own.
TEST_F(LedgerStorageTest, CardStorageHandedOnCarriesNoCard) {
    std::vector<Card*> storage = first.TakeCardStorage();
    EXPECT_TRUE(storage.empty());
    EXPECT_GE(storage.capacity(), 20u) << "the storage itself leaves";
    // The entries were not taken, so the twenty plays of A are still there and this one makes 21.
    first.Add(b.get(), heroActor);
    EXPECT_EQ(first.Cards().size(), 21u) << "the entries stay; only the list's storage left";

    CardUseLedger next;
    next.GiveCardStorage(std::move(storage));
    EXPECT_TRUE(next.Cards().empty());
    next.Add(b.get(), heroActor);
    EXPECT_EQ(next.Cards(), (std::vector<Card*>{b.get()}));

    // A list handed in while the ledger's own answer is current: the next read lists the entries.
    CardUseLedger third;
    third.Add(a.get(), heroActor);
    ASSERT_EQ(third.Cards(), (std::vector<Card*>{a.get()}));
    // Three B cards go in while the cache counts as current. If it went on counting as current,
    // the next read would answer from the list handed in, not from the one recorded play of A.
    third.GiveCardStorage(std::vector<Card*>{b.get(), b.get(), b.get()});
    EXPECT_EQ(third.Cards(), (std::vector<Card*>{a.get()}));
}

// The three parts a count reads, and nothing else of a battle.
struct CountFacets : BattleSidesFacet, BattleHandAreaFacet, BattleRunDataFacet {};
// Stands in for a battle with the hand and the run data filled in. Both pointers are borrowed, and
// stay null until a test sets them.
class CountParts final : public test::NullSides<test::NullHandArea<test::NullRunData<CountFacets>>> {
public:
    IHands* UICardHands() const override { return hands; }
    IRunData* GameUserData() const override { return run; }
    IHands* hands = nullptr;
    IRunData* run = nullptr;
};

// Each descriptor is read with the full battle, with no battle and with the hand area alone. The
// contract is that a part that is not there gives 0 and does not fail, while plain numbers need no
// battle and stay the same.
TEST_F(CardRulesTest, CountDescriptorTable) {
    auto strike = MakeCard("Strike", {});
    auto other = MakeCard("Other", {});
    // Strike is in the hand twice and, below, among this turn's four uses three times. The
    // different numbers keep the hand count and the use count from being mistaken for each other.
    FakeHandCard h1(strike.get()), h2(other.get()), h3(strike.get());
    hands.handCards = {&h1, &h2, &h3};
    hands.currentUses = {strike.get(), other.get(), strike.get(), strike.get()};
    hands.mana = 4;
    hands.zeroCostUses = 2;
    hands.activeDiscards = 3;
    hands.cemeteryCount = 6;
    hands.abilityDraws = 5;
    run.gold = 250;
    CountParts parts;
    parts.hands = &hands;
    parts.run = &run;
    // The hand area alone: the hand's counts, but no gold (and no caster) to read.
    const CountSources handOnly(nullptr, &parts, nullptr);
    struct Case {
        const char* json;
        int32_t withBattle;
        int32_t withoutBattle;
        int32_t withHandOnly;
    };
    // Counts read from the battle are scaled: 4 mana times 2 is 8, 4 uses times 0.5 is 2, 6
    // cemetery cards times 0.5 is 3, and 250 gold times 0.1 is 25. A fixed Number is not scaled,
    // so 4 with a magnification of 3 stays 4. An empty object counts as 1. The last three rows
    // need a target or caster, and without one they give 0.
    const Case cases[] = {
        {R"({})", 1, 1, 1},
        {R"({"type":"Number","count":4,"magnification":3})", 4, 4, 4},
        {R"({"type":"RangeNumber","count":4,"rangeCount":2})", 2, 2, 2},
        {R"({"type":"HandCardsCount"})", 3, 0, 3},
        {R"({"type":"CurrentMana","magnification":2})", 8, 0, 8},
        {R"({"type":"CardUseCountInTurn","cardUseCountInTurn":"Strike"})", 3, 0, 3},
        {R"({"type":"CardCountOnHand","cardUseCountInTurn":"Strike"})", 2, 0, 2},
        {R"({"type":"TurnUseCardCount","magnification":0.5})", 2, 0, 2},
        {R"({"type":"TurnActiveDiscardCount"})", 3, 0, 3},
        {R"({"type":"TurnZeroCostUseCount"})", 2, 0, 2},
        {R"({"type":"CemeteryCardCount","magnification":0.5})", 3, 0, 3},
        {R"({"type":"DungeonGold","magnification":0.1})", 25, 0, 0},
        {R"({"type":"BattleAbilityDrawCount"})", 5, 0, 5},
        {R"({"type":"BuffStackOfTarget","targetBuff":"Burn"})", 0, 0, 0},
        {R"({"type":"LostHpPercent"})", 0, 0, 0},
        {R"({"type":"BuffStackOfSelf","targetBuff":"Burn"})", 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto count = BehaviorJsonContract::Deserialize<CardBhCount>(c.json, TestRegistry());
        ASSERT_NE(count, nullptr) << c.json;
        // The whole battle and a double of only the three parts read the same.
        EXPECT_EQ(count->GetCount(&battle, nullptr), c.withBattle) << c.json;
        EXPECT_EQ(count->GetCount(CountSources(&parts, &parts, &parts), nullptr), c.withBattle) << c.json;
        EXPECT_EQ(count->GetCount(nullptr, nullptr), c.withoutBattle) << c.json;
        EXPECT_EQ(count->GetCount(CountSources{}, nullptr), c.withoutBattle) << c.json;
        EXPECT_EQ(count->GetCount(handOnly, nullptr), c.withHandOnly) << c.json;
    }
    // True marks a count that the battle alone can settle, such as gold. Fixed numbers do not
    // depend on the battle, and a target's buff stack needs a target as well, so both are false.
    EXPECT_FALSE(CardBhCount::IsContextResolvable(CardBhCountType::Number));
    EXPECT_FALSE(CardBhCount::IsContextResolvable(CardBhCountType::RangeNumber));
    EXPECT_FALSE(CardBhCount::IsContextResolvable(CardBhCountType::BuffStackOfTarget));
    EXPECT_TRUE(CardBhCount::IsContextResolvable(CardBhCountType::DungeonGold));
    // An unknown type name is reported as a failed result and does not turn into a default count.
    EXPECT_FALSE(BehaviorJsonContract::TryDeserialize<CardBhCount>(R"({"type":"Nope"})", TestRegistry()).Ok());
}

// Seven of the ten cells are kept. Square brackets and spaces around the parts are accepted, and a
// cell that cannot be used is left out without spoiling the rest of the list.
TEST(CardLevelUnlockTest, AggregateAndResolveByCardLevel) {
    const std::vector<std::string> cells = {"[Stat, 3, Atk, 5]", "Enhance,2,1", "Stat,1,Hp",  "Foo,1,2",
                                            "Stat,x,Atk,5",      "Enhance,2,y", "Stat,1,Atk,2", "Stat,2,,7",
                                            "Enhance,5,3",       "Stat,6,Hp,4"};
    const auto unlocks = CardLevelUnlock::ParseAll(cells);
    ASSERT_EQ(unlocks.size(), 7u);
    struct Case {
        int32_t level;
        std::vector<std::pair<std::string, int64_t>> stats;
        int32_t enhance;
    };
    // Stats add up over all unlocks reached, in whatever order the cells come: at level 3 Atk is 2
    // from level 1 plus 5 from level 3, so 7. Enhance does not add up; the highest unlock reached
    // decides, so level 3 still has the 1 from level 2 and level 6 has the 3 from level 5. The
    // cell with an empty stat name adds nothing.
    const Case cases[] = {
        {0, {}, 0},
        {2, {{"Atk", 2}}, 1},  // two Enhance unlocks at level 2: the first wins
        {3, {{"Atk", 7}}, 1},
        {6, {{"Atk", 7}, {"Hp", 4}}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardLevelUnlock::AggregateStats(unlocks, c.level), c.stats) << c.level;
        EXPECT_EQ(CardLevelUnlock::ResolveEnhance(unlocks, c.level), c.enhance) << c.level;
    }
}

TEST_F(CardRulesTest, InsertHandlerMakesInstancesForTheBattleOrTheRun) {
    auto strike = MakeCard("Strike", {});
    CardInsertHandler handler;
    // The handler can make nothing before SetContext. It answers with an empty list, as it does
    // for a null card or a count of 0.
    EXPECT_TRUE(handler.CreateCards(strike.get(), 2, CardInsertDuration::Battle).empty());  // no context yet
    handler.SetContext(&battle);
    EXPECT_TRUE(handler.CreateCards(nullptr, 2, CardInsertDuration::Battle).empty());
    EXPECT_TRUE(handler.CreateCards(strike.get(), 0, CardInsertDuration::Battle).empty());

    // The callback adjusts the new cards, here with a discount of 1. The template is not one of
    // them: the result holds new instances.
    auto battleCards = handler.CreateCards(strike.get(), 2, CardInsertDuration::Battle,
                                           [](Card& c) { c.SetDiscount(1); });
    ASSERT_EQ(battleCards.size(), 2u);
    EXPECT_NE(battleCards[0], strike.get());
    EXPECT_EQ(battleCards[0]->Discount(), 1);
    // Cards made for the battle are recorded with the battle and leave the run's deck alone. Cards
    // made for the game, below, go into the deck with one notification and leave the battle's list
    // at two.
    EXPECT_EQ(battle.battleInserted, battleCards);
    EXPECT_TRUE(run.deck.empty());

    auto runCards = handler.CreateCards(strike.get(), 1, CardInsertDuration::Game);
    EXPECT_EQ(run.deck, runCards);
    EXPECT_EQ(run.notified, 1);
    EXPECT_EQ(battle.battleInserted.size(), 2u);

    // With nothing to insert the task is already complete and the hands are not touched.
    auto done = handler.InsertWithPresentationAsync({}, CardInsertTarget::Hand, CardInsertSource::Middle,
                                                    CemeteryReason::Use, true, {});
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    EXPECT_TRUE(hands.inserted.empty());
    auto inserted = handler.InsertWithPresentationAsync(battleCards, CardInsertTarget::Cemetery, CardInsertSource::Middle,
                                                        CemeteryReason::Use, true, {});
    EXPECT_TRUE(inserted.IsCompletedSuccessfully());
    // Inserting passes on the same instances in the same order, together with the chosen target.
    EXPECT_EQ(hands.inserted, battleCards);
    EXPECT_EQ(hands.lastInsertTarget, CardInsertTarget::Cemetery);
}

TEST_F(CardRulesTest, DrawBehavioursDrawTheirCountAsAnAbilityDraw) {
    // Both type names, CardBgDraw and CardBhDraw, are read as draw behaviours. The three counts
    // are a fixed 2, the size of the cemetery and 0.
    auto card = MakeCard("D", {AbilityRow("D", 0, 1,
                                          R"([{"$type":"CardBgDraw","count":{"count":2}},)"
                                          R"({"$type":"CardBhDraw","count":{"type":"CemeteryCardCount"}},)"
                                          R"({"$type":"CardBhDraw","count":{"count":0}}])")});
    // Set after the card was made, so the 3 must be read when the count is asked for. The estimate
    // is then 2 + 3 + 0 = 5.
    hands.cemeteryCount = 3;
    EXPECT_EQ(card->GetAutoPhase(), AutoPhase::DrawUp);
    EXPECT_EQ(card->GetAutoEstimate(&battle).DrawCount, 5);
    card->OnExecute({}, &battle);
    // Playing the card puts its draws on the queue. They reach the hands when the queue runs, so
    // the checks come after it.
    queue.RunAll();
    ASSERT_EQ(hands.draws.size(), 2u);  // a count of 0 draws nothing
    EXPECT_EQ(hands.draws[0].Count, 2);
    EXPECT_EQ(hands.draws[1].Count, 3);
    EXPECT_EQ(hands.draws[0].Origin, DrawOrigin::Ability);
}

// The card conditions look at the source card in the arguments. Without one the code condition is
// false and does not fail.
TEST_F(CardRulesTest, CardConditionsReadTheCardOfTheHit) {
    auto rowOf = AbilityRow("Strike", 0);
    // The skill or attack type belongs to the ability row, so it has to be set before the card is
    // built from that row.
    rowOf.ExecuteType = tables::CardExecuteType::Skill;
    auto card = MakeCard("Strike", {rowOf});
    auto isCode = BehaviorJsonContract::Deserialize<BehaviorCondition>(R"({"$type":"BhCdCardIsCode","code":"Strike"})", TestRegistry());
    auto isSkill = BehaviorJsonContract::Deserialize<BehaviorCondition>(R"({"$type":"BhCdCardType","type":"Skill"})", TestRegistry());
    auto isAttack = BehaviorJsonContract::Deserialize<BehaviorCondition>(R"({"$type":"BhCdCardType","type":"Attack"})", TestRegistry());
    auto held2 = BehaviorJsonContract::Deserialize<BehaviorCondition>(R"({"$type":"BhCdCardHandOnTurn","count":2})", TestRegistry());
    ASSERT_TRUE(isCode && isSkill && isAttack && held2);
    BehaviorConditionArgs none;
    BehaviorConditionArgs hit;
    hit.SourceCard = card.get();
    EXPECT_TRUE(isCode->IsCondition(hit, &battle));
    EXPECT_FALSE(isCode->IsCondition(none, &battle));
    EXPECT_TRUE(isSkill->IsCondition(hit, &battle));
    EXPECT_FALSE(isAttack->IsCondition(hit, &battle));
    EXPECT_FALSE(held2->IsCondition(hit, &battle));  // never in hand
    queue.turn = 3;
    // The card notes the turn on which it enters the hand. Added on turn 3 with a count of 2, it
    // is held for 1 turn on turn 4, which is too few, and for 2 on turn 5, which is enough.
    card->OnAddHand(&battle);
    queue.turn = 4;
    EXPECT_FALSE(held2->IsCondition(hit, &battle));
    queue.turn = 5;
    EXPECT_TRUE(held2->IsCondition(hit, &battle));
    // Target conditions are false without a target.
    for (const char* json : {R"({"$type":"BhCdTargetHasBuff","buff":"Burn"})", R"({"$type":"BhCdTargetHasShield"})",
                             R"({"$type":"BhCdTargetBuffStackTotal","buff":"Burn","stack":1})"}) {
        auto condition = BehaviorJsonContract::Deserialize<BehaviorCondition>(json, TestRegistry());
        // Must hold before the condition is used below; a null one would crash the run instead of
        // failing with its JSON shown.
        ASSERT_NE(condition, nullptr) << json;
        EXPECT_FALSE(condition->IsCondition(hit, &battle)) << json;
    }
}

// Without a resolver the name is the class name less its CKey prefix, and the description is
// empty. A resolver is asked with a key built from the full class name.
TEST(CardKeywordTextTest, DisplayNameFromTheLanguageOrTheClassName) {
    CKeyVolatile volatileKeyword;
    EXPECT_EQ(volatileKeyword.DisplayName(), "Volatile");
    EXPECT_EQ(volatileKeyword.Description(), "");
    const TextResolver texts = [](std::string_view key, std::string_view fallback) {
        return key == "Keyword.CKeyVolatile.DisplayName" ? std::string("Fleeting") : std::string(fallback);
    };
    EXPECT_EQ(volatileKeyword.DisplayName(texts), "Fleeting");
}

// Each class is made from its type name alone, written, read again and written again; the two
// texts must match. A field that is written but not read back the same way would show as a
// difference. The loop walks the class list, so a class added to that list is covered without a
// change here.
TEST(CardRegistrationTest, EveryClassRoundTripsFromItsTypeAlone) {
    for (const auto* info : CardBehaviorClasses()) {
        const std::string json = R"({"$type":")" + info->Name + "\"}";
        auto first = BehaviorJsonContract::DeserializeObject(json, {info->Root, nullptr}, TestRegistry());
        ASSERT_NE(first, nullptr) << info->Name;
        // The comparison starts from this text and not from the short one above, because writing
        // may spell out fields that the input left at their defaults.
        const auto written = BehaviorJsonContract::Serialize(first.get());
        auto second = BehaviorJsonContract::DeserializeObject(written, {info->Root, nullptr}, TestRegistry());
        ASSERT_NE(second, nullptr) << info->Name;
        EXPECT_EQ(BehaviorJsonContract::Serialize(second.get()), written) << info->Name;
    }
}

}  // namespace
}  // namespace cb::domain
