/*
 * Stands in for the whole battle, so ally code runs without a scene or assets. SpiritBattle is the
 * context that creatures and handlers ask for everything else, and it answers with its own member
 * fakes. Tests steer it through public fields and read the lists the fakes fill. Its asynchronous
 * calls finish at once, except the animator load while loadGate is set. Rows for buffs and spirits
 * are read with AllyRegistry, so their behaviour cells turn into real classes.
 */
#pragma once
// A battle for the ally tests: spirits made from a template on headless views, animator
// overrides by address, a recording job queue, an enemy field, buff templates, and a hand with
// a discard pile, a draw pile and the summoned-cards zone.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/ally/AllyBehaviorRegistration.h"
#include "domain/ally/HandsSummoned.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/ally/SpiritHandler.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IDeckZone.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IHands.h"
#include "domain/creature/Player.h"
#include "platform/async/CompletionSource.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain::test {

// The buff and spirit classes, registered once for the test program.
inline const tables::BehaviorTypeRegistry& AllyRegistry() {
    // A static local of an inline function is one object for the whole program, so all test files
    // share this registry. It is declared before the flag because the flag's initializer fills it.
    static tables::BehaviorTypeRegistry registry;
    static const bool registered = [] {
        // The result is stored first so that both registrations run even when one of them reports
        // failure.
        const bool buffs = RegisterBuffBehaviors(registry);
        return RegisterAllyBehaviors(registry) && buffs;
    }();
    (void)registered;
    return registry;
}

// Answers as if it were permanently the player's turn. Pushed jobs are held and not run, so a test
// can look at the state before and after the work.
class RecordingQueue final : public IBattleQueue {
public:
    int32_t turn = 1;
    std::vector<Job> jobs;
    int32_t TurnCount() const override { return turn; }
    bool IsPlayerTurn() const override { return true; }
    bool IsManualAllyTurn() const override { return false; }
    bool IsEnemyTurn() const override { return false; }
    void PushExecute(Job job) override { jobs.push_back(std::move(job)); }
    // Runs the queued jobs one after another (each must finish without waiting).
    void RunAll() {
        // The list is moved out before running, so a job that pushes another does not change the
        // vector being walked; the new job waits for the next RunAll.
        auto pending = std::move(jobs);
        jobs.clear();
        for (auto& job : pending) {
            auto task = job({});
            (void)task;
        }
    }
};

// Holds plain pointers, so the test keeps the enemies alive for as long as the field is asked.
class FakeField final : public IEnemyField {
public:
    std::vector<Creature*> enemies;
    // Filtered anew at each call and in the order of the list, so an enemy that dies between two
    // calls is missing from the second.
    std::vector<Creature*> AliveEnemies() const override {
        std::vector<Creature*> alive;
        for (Creature* enemy : enemies)
            if (enemy->IsAlive()) alive.push_back(enemy);
        return alive;
    }
    std::vector<Creature*> ReserveAliveEnemies() const override { return AliveEnemies(); }
};

// Records the cards added, in order and without checking for duplicates; the reason is ignored,
// and moves between hand and cemetery do nothing.
class FakeCemetery final : public ICemeteryZone {
public:
    std::vector<Card*> cards;
    int32_t TurnActiveDiscardCount() const override { return 0; }
    int32_t CardCount() const override { return static_cast<int32_t>(cards.size()); }
    void AddCemetery(Card* card, CemeteryReason) override { cards.push_back(card); }
    bool SendHandToCemetery(Card*) override { return false; }
    void SendCemeteryToHand(IHandCard*, CemeteryReason) override {}
};

// Cards can be added but not taken out: both removals leave the list as it is, so it shows
// everything that was added.
class FakeDeck final : public IDeckZone {
public:
    std::vector<Card*> cards;
    const std::vector<Card*>& Cards() const override { return cards; }
    void AddDeck(Card* card) override { cards.push_back(card); }
    void RemoveDeck(int32_t) override {}
    bool RemoveDeck(Card*) override { return false; }
};

class FakeHands final : public IHands {
public:
    // The constructor body runs after the members are built, so the summoned zone is given a hands
    // object whose piles already exist.
    FakeHands() { summoned.Initialize(this); }
    FakeCemetery cemetery;
    FakeDeck deck;
    HandsSummoned summoned;
    // The use-card getters return references, so they need an empty list that lives as long as
    // this object.
    std::vector<Card*> none;
    // This battle has no hand zone and no mana zone; code that asks for either one gets null.
    IHandZone* HandsSort() override { return nullptr; }
    IManaZone* HandsMana() override { return nullptr; }
    ICemeteryZone* HandsCemetery() override { return &cemetery; }
    IDeckZone* HandsDeck() override { return &deck; }
    HandsSummoned* Summoned() override { return &summoned; }
    const std::vector<Card*>& CurrentTurnUseCards() const override { return none; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return none; }
    void FillUseCardsOf(const Creature*, bool, std::vector<Card*>&) const override {}
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    async::Task<void> InsertCardsAsync(std::vector<Card*>, CardInsertTarget, CardInsertSource, CemeteryReason, bool,
                                       async::CancellationToken) override {
        return async::Task<void>::CompletedTask();
    }
};

// A distinct card handle for zone tests (never dereferenced).
inline Card* FakeCard(int n) { return reinterpret_cast<Card*>(static_cast<uintptr_t>(0x1000) * static_cast<uintptr_t>(n)); }

class RecordingSummoner final : public ISpiritSummoner {
public:
    // Starts as true, so a call that passes false leaves a visible trace.
    bool inactive = true;
    void SetSummonInactive(bool value) override { inactive = value; }
};

class SpiritBattle : public RecordingBattle {
public:
    SpiritHandler spirits;
    RecordingQueue queue;
    FakeField field;
    FakeHands hands;
    // Templates by code name, filled through AddBuff; a code not in the map yields null.
    std::map<std::string, std::shared_ptr<const Buff>> buffs;
    // Each view sits behind its own pointer, so its address stays the same when the vector grows;
    // the spirits are given pointers into these views.
    std::vector<std::unique_ptr<HeadlessCreatureView>> views;
    bool hasTemplate = true;
    bool instantiateFails = false;
    std::optional<Vector3> spiritOffset;
    // When set, the animator load waits on it (a test completes or cancels it).
    std::optional<async::CompletionSource<void>> loadGate;
    int32_t made = 0;

    SpiritBattle() { spirits.Bind(this); }
    // The spirits go before the views they are drawn on.
    ~SpiritBattle() override { owned.clear(); }

    // The context's getters are const but hand out mutable helpers, hence the casts here and in
    // the getters below.
    SpiritHandler* Spirits() const override { return const_cast<SpiritHandler*>(&spirits); }
    bool HasSpiritTemplate() const override { return hasTemplate; }
    async::Task<SpiritCreature*> InstantiateSpiritAsync(Vector3, async::CancellationToken) override {
        // A failed creation is a finished task holding null, not an exception, so callers have to
        // check the pointer.
        if (instantiateFails) return async::Task<SpiritCreature*>::FromResult(nullptr);
        auto spirit = std::make_unique<SpiritCreature>(std::make_unique<CreatureBuffHandler>());
        views.push_back(std::make_unique<HeadlessCreatureView>());
        spirit->Construct(this);
        spirit->SetView(views.back()->View());
        // Taken before the move, which leaves the local pointer empty; the battle owns the spirit
        // and the caller merely borrows it.
        SpiritCreature* raw = spirit.get();
        owned.push_back(std::move(spirit));
        ++made;
        return async::Task<SpiritCreature*>::FromResult(raw);
    }
    // The address is passed by value, so the coroutine has its own copy after it has been
    // suspended at the gate.
    async::Task<LoadedAnimatorOverride> LoadAnimatorOverrideAsync(std::string address, async::CancellationToken ct) override {
        if (loadGate) {
            // The load waits on its own copy, so a test can clear or replace loadGate while this
            // load is pending.
            async::CompletionSource<void> gate = *loadGate;
            // Links the caller's token to the gate: cancelling the token cancels the wait, and the
            // load ends there without a result. The registration lasts until the end of this
            // block, so it covers the wait and nothing after it.
            async::CancellationRegistration onCancel = ct.Register([gate]() mutable { gate.TrySetCanceled(); });
            co_await gate.Task();
        }
        LoadedAnimatorOverride loaded;
        // The address "Missing" gives a result without a controller, which is how a test plays an
        // asset that is not there. For other addresses a shared int is enough, since it just has
        // to be non-null.
        if (address != "Missing") loaded.Controller = std::make_shared<int>(1);
        co_return loaded;
    }
    std::optional<Vector3> SpiritOffset() const override { return spiritOffset; }
    IBattleQueue* BattleHandler() const override { return const_cast<RecordingQueue*>(&queue); }
    IEnemyField* GameProceduralMapHandler() const override { return const_cast<FakeField*>(&field); }
    IHands* UICardHands() const override { return const_cast<FakeHands*>(&hands); }
    std::shared_ptr<const Buff> BuffTemplate(std::string_view code) const override {
        const auto it = buffs.find(std::string(code));
        return it == buffs.end() ? nullptr : it->second;
    }

    void AddBuff(const std::string& code, bool debuff = false) {
        tables::BuffRow row{};
        // Ids follow the number of templates: the first buff gets 900, the second 901. Adding a
        // code again replaces its template.
        row.Id = static_cast<int32_t>(900 + buffs.size());
        row.CodeName = code;
        row.BuffType = tables::BuffType::Stack;
        row.IsDebuff = debuff;
        // Each template gets the same stun behaviour, so the buffs differ in code, id and debuff
        // flag.
        row.Behavior = R"({"$type":"BuffBhStun"})";
        buffs[code] = std::make_shared<const Buff>(std::move(row), TextResolver{}, &AllyRegistry());
    }
    // The live (not removed) spirit objects this battle made.
    int32_t LiveSpirits() const {
        // The owned list can also hold other creatures and empty slots, so each entry is checked
        // for null, for its type and for being removed: two spirits, one of them destroyed, and an
        // ordinary creature count as 1.
        int32_t live = 0;
        for (const auto& creature : owned)
            if (creature && dynamic_cast<SpiritCreature*>(creature.get()) && !creature->IsDestroyed()) ++live;
        return live;
    }
};

// A spirit row with behaviour cells, read with the ally registry.
inline std::shared_ptr<const Spirit> MakeSpirit(const std::string& code, const std::string& actions = "",
                                                const std::string& conditions = "", const std::string& deaths = "",
                                                const std::string& animator = "Spirits/Wisp") {
    tables::SpiritRow row;
    // All spirits made here share the id 1; tests tell them apart by code name.
    row.Id = 1;
    row.CodeName = code;
    row.DisplayName = code;
    row.AnimatorAddress = animator;
    row.ActionBehaviorsJson = actions;
    row.DestroyConditionsJson = conditions;
    row.DeathBehaviorsJson = deaths;
    return std::make_shared<const Spirit>(Spirit::FromSpec(row, {}, &AllyRegistry()));
}

// A spawned hero with a buff list on the battle (its own headless view).
inline std::unique_ptr<Player> MakeHero(IBattleContext& battle, HeadlessCreatureView* view) {
    auto hero = std::make_unique<Player>(std::make_unique<CreatureBuffHandler>());
    hero->Construct(&battle);
    // The view is attached before Initialize and Spawn, so both already find it; null means a hero
    // without a view.
    if (view) hero->SetView(view->View());
    hero->Initialize();
    auto spawn = hero->Spawn("hero");
    (void)spawn;
    return hero;
}

}  // namespace cb::domain::test
