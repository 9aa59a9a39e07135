/*
 * Stands in for the battle around a card, so that card code can run without a real one. That code
 * starts from FakeBattle, which hands out the queue, hand area, run data and observer it has been
 * pointed at; their calls end up in public members that a test sets beforehand and reads
 * afterwards. Pushed work waits until the test calls RunAll, so effects of queued jobs show only
 * after that. Cards come from AbilityRow and MakeCard, which read behaviours through TestRegistry.
 * The registry and the Journal are shared by the whole process, while everything else belongs to
 * its own object.
 */
#pragma once
// Doubles of the battle ports for the card tests: a queue that records jobs and runs them on
// demand, a hand area with its zones, a battle context over them, and a behaviour class that
// records what it was asked. Cards are built from small authored ability rows.

#include <memory>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IDeckZone.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IHandCard.h"
#include "tests/fixtures/HandCardDouble.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/IRelicHooks.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::domain::testing {

// Reports a player turn at all times; only the turn number can be varied. PushExecute stores the
// job without starting it, so a test can look at the queue before anything runs.
class RecordingQueue final : public IBattleQueue {
public:
    int32_t TurnCount() const override { return turn; }
    bool IsPlayerTurn() const override { return true; }
    bool IsManualAllyTurn() const override { return false; }
    bool IsEnemyTurn() const override { return false; }
    void PushExecute(Job job) override { jobs.push_back(std::move(job)); }
    // Runs the queued jobs in push order (jobs pushed while running run too); the number run.
    int RunAll() {
        int n = 0;
        while (!jobs.empty()) {
            // The job is moved out and its slot erased before it runs, because a running job may
            // push another, and growing the vector would invalidate a reference to its front. If A
            // pushes C while B waits, the order is A, B, C and the result is 3.
            auto job = std::move(jobs.front());
            jobs.erase(jobs.begin());
            auto task = job({});
            // Takes note of a faulted task's exception and drops it, so the jobs behind it still
            // run and the failed one still counts. An exception thrown before the job returns its
            // task is not caught and leaves RunAll.
            if (task.IsFaulted()) (void)task.Exception();
            ++n;
        }
        return n;
    }

    int32_t turn = 1;
    std::vector<Job> jobs;
};

// One object plays the hand area and three of its zones, so the zone getters return this and all
// of them share the members below. Most calls only record their arguments: they don't move cards
// between zones, and a test that needs cards in the hand fills handCards itself.
class FakeHands final : public IHands, public IHandZone, public IManaZone, public ICemeteryZone {
public:
    // IHands
    IHandZone* HandsSort() override { return this; }
    IManaZone* HandsMana() override { return this; }
    ICemeteryZone* HandsCemetery() override { return this; }
    // Null on purpose of the interface: code run against this double finds no deck zone and has to
    // cope with that.
    IDeckZone* HandsDeck() override { return nullptr; }
    const std::vector<Card*>& CurrentTurnUseCards() const override { return currentUses; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return previousUses; }
    // Ignores the creature, so each one gets the same cards, and appends to result without
    // clearing it. Calling it twice with one vector lists the cards twice.
    void FillUseCardsOf(const Creature*, bool previousRound, std::vector<Card*>& result) const override {
        const auto& from = previousRound ? previousUses : currentUses;
        result.insert(result.end(), from.begin(), from.end());
    }
    int32_t UseCountOf(const Creature*) const override { return static_cast<int32_t>(currentUses.size()); }
    int32_t TurnZeroCostUseCount() const override { return zeroCostUses; }
    ::cb::platform::async::Task<void> InsertCardsAsync(std::vector<Card*> cards, CardInsertTarget target, CardInsertSource,
                                             CemeteryReason, bool insertAtFront, ::cb::platform::async::CancellationToken) override {
        // Cards pile up over calls, while the target and the front flag keep only the last call's
        // values. Check those after each insert if a test makes several.
        inserted.insert(inserted.end(), cards.begin(), cards.end());
        lastInsertTarget = target;
        lastInsertAtFront = insertAtFront;
        return ::cb::platform::async::Task<void>::CompletedTask();
    }
    // IHandZone
    const std::vector<IHandCard*>& HandCards() const override { return handCards; }
    // Records the request only; handCards and abilityDraws stay as the test set them.
    void Draw(int32_t count, DrawOrigin origin) override { draws.push_back({count, origin}); }
    int32_t BattleAbilityDrawCount() const override { return abilityDraws; }
    ::cb::platform::async::Task<IHandCard*> AddHand(Card*, bool) override { return ::cb::platform::async::Task<IHandCard*>::FromResult(nullptr); }
    void RemoveHand(IHandCard*) override {}
    void RemoveHandVanish(IHandCard* handCard) override { vanished.push_back(handCard); }
    // IManaZone
    int32_t CurrentMana() const override { return mana; }
    int32_t BaseMana() const override { return 3; }
    int32_t InitMana() const override { return 3; }
    void SetInitMana(int32_t) override {}
    // Stays 0 even after a successful UseMana; spending shows only in mana.
    int32_t UsedMana() const override { return 0; }
    void AddMana(int32_t amount) override { mana += amount; }
    // Spends the whole amount or nothing. From 3 mana, UseMana(2) returns true and leaves 1; a
    // second UseMana(2) returns false and still leaves 1.
    bool UseMana(int32_t amount) override {
        if (amount > mana) return false;
        mana -= amount;
        return true;
    }
    // ICemeteryZone
    int32_t TurnActiveDiscardCount() const override { return activeDiscards; }
    int32_t CardCount() const override { return cemeteryCount; }
    void AddCemetery(Card*, CemeteryReason) override { ++cemeteryCount; }
    bool SendHandToCemetery(Card*) override { return false; }
    // Goes by its record, not its name: the hand card and the reason land in discarded, and
    // neither handCards nor cemeteryCount changes. Only AddCemetery raises the count.
    void SendCemeteryToHand(IHandCard* handCard, CemeteryReason reason) override { discarded.push_back({handCard, reason}); }
    bool RemoveCemeteryCard(Card*) override { return false; }

    struct DrawCall {
        int32_t Count;
        DrawOrigin Origin;
    };
    // These hold bare pointers, so the cards must be kept alive by the test for as long as it
    // reads them.
    std::vector<Card*> currentUses, previousUses, inserted;
    std::vector<IHandCard*> handCards, vanished;
    std::vector<DrawCall> draws;
    std::vector<std::pair<IHandCard*, CemeteryReason>> discarded;
    CardInsertTarget lastInsertTarget = CardInsertTarget::Hand;
    bool lastInsertAtFront = false;
    int32_t zeroCostUses = 0, abilityDraws = 0, mana = 3, activeDiscards = 0, cemeteryCount = 0;
};

// Run data without relics. Deck additions and change notices are only recorded, so a test can
// check that both happened, though not in which order.
class FakeRun final : public IRunData {
public:
    std::span<IRelicHooks* const> Relics() const override { return {}; }
    // Any code other than "Gold" yields 0, whatever gold is set to.
    int64_t GetCurrencyCount(std::string_view code) const override { return code == "Gold" ? gold : 0; }
    void AddDeckCard(Card* card) override { deck.push_back(card); }
    void NotifyCardsChanged() override { ++notified; }
    int64_t gold = 0;
    std::vector<Card*> deck;
    int notified = 0;
};

// Passes what is delivered straight on to the two events, so a test can either subscribe like real
// code or raise an event to drive its subscribers.
class FakeObserver final : public IObserverService {
public:
    void DeliverBattleTrigger(const BattleTriggerEvent& event) override { triggers.Raise(event); }
    ::cb::Subscription OnBattleTriggerObs(std::function<void(const BattleTriggerEvent&)> onEvent) override {
        return triggers.Subscribe(std::move(onEvent));
    }
    void EmitDynamicCountChanged(CardBhCountType type) override { counts.Raise(type); }
    ::cb::Subscription OnDynamicCountChangedObs(std::function<void(CardBhCountType)> onChange) override {
        return counts.Subscribe(std::move(onChange));
    }
    ::cb::Event<const BattleTriggerEvent&> triggers;
    ::cb::Event<CardBhCountType> counts;
};

// Overrides the parts of the null context that card tests need and inherits the rest. The ports
// start null and are not owned, so each one a test uses has to be set first and outlive its use.
class FakeBattle : public ::cb::domain::test::NullBattleContext {
public:
    IHands* UICardHands() const override { return hands; }
    IBattleQueue* BattleHandler() const override { return queue; }
    IRunData* GameUserData() const override { return run; }
    Creature* Player() const override { return hero; }
    // Falls back to the hero, so a test with a single creature sets hero alone. With both unset
    // the result is null.
    Creature* Caster() const override { return caster ? caster : hero; }
    CreatureList AliveEnemies() const override { return enemies; }
    Card* InstanceCard(const Card& card) override {
        // The battle owns the clone and the caller gets a bare pointer to it. Later clones may
        // make the vector grow, but that moves only the unique_ptrs, not the cards, so earlier
        // pointers stay valid until instances is cleared or the battle is destroyed.
        instances.push_back(card.Clone());
        return instances.back().get();
    }
    void AddBattleInsertedCard(Card* card) override { battleInserted.push_back(card); }
    IObserverService* Observer() const override { return observer; }
    std::vector<Card*> Cards() const override { return cards; }

    IHands* hands = nullptr;
    IBattleQueue* queue = nullptr;
    IRunData* run = nullptr;
    Creature* hero = nullptr;
    Creature* caster = nullptr;
    IObserverService* observer = nullptr;
    std::vector<Card*> cards;
    std::vector<Creature*> enemies;
    std::vector<std::unique_ptr<Card>> instances;
    std::vector<Card*> battleInserted;
};

// A battle over a recording queue, a hand area and run data; the journal starts empty.
class CardBattleFixture {
public:
    // Connects the battle to the members beside it. The pointers lead into this very object, so a
    // fixture must stay where it was built. The observer, hero and caster are left null for the
    // test to set.
    CardBattleFixture() {
        battle.queue = &queue;
        battle.hands = &hands;
        battle.run = &run;
    }
    RecordingQueue queue;
    FakeHands hands;
    FakeRun run;
    // Declared last and therefore destroyed first, so the cards it owns are gone before the queue,
    // hands and run it points to.
    FakeBattle battle;
};

// A registry with every card class and the test classes of CardTestClasses.cpp.
::cb::tables::BehaviorTypeRegistry& TestRegistry();

// What the recording behaviours were asked, in order ("queued:<tag>", "run:<tag>", "end:<tag>").
std::vector<std::string>& Journal();

// An ability row of code and level with the given JSON cells.
::cb::tables::Card_AbilityRow AbilityRow(std::string code, int32_t level, int32_t cost = 1, std::string execute = "[]");
// A card row of that code.
::cb::tables::CardRow CardRowOf(std::string code);
// A card over the row and these ability rows (through CardAbility::Select), reading with TestRegistry.
std::unique_ptr<Card> MakeCard(std::string code, std::vector<::cb::tables::Card_AbilityRow> rows);

}  // namespace cb::domain::testing
