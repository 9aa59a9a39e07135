#pragma once
// A small battle around the card table: a hero and three enemies on headless creatures, a job
// queue that keeps jobs until drained, an observer that records triggers, a run deck and a
// seeded random source, and cards made from ability rows with keywords and costs.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/IRequireHandSelect.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IEffectObjectSource.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/IRelicHooks.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::battle::test {

using domain::Card;
using domain::Creature;

// An execute behaviour that asks for chosen hand cards.
class CardBhTableSelect final : public domain::CardBehavior, public domain::IRequireHandSelect {
    CB_BEHAVIOR_CLASS()
public:
    int32_t GetHandSelectCount(domain::IBattleContext*) const override { return count; }
    domain::HandSelectMode Mode() const override { return upTo ? domain::HandSelectMode::UpTo : domain::HandSelectMode::Exact; }
    std::string ActionVerb() const override { return verb; }
    int32_t count = 0;
    bool upTo = false;
    std::string verb;
};

// A behaviour that raises its own card's level while it is used (a ramping card).
class CardBhTableRamp final : public domain::CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    bool EnhancesSelf() const override { return true; }
};

const tables::BehaviorTypeRegistry& TableRegistry();

// Keeps every pushed job until Drain runs them in push order.
class HeldQueue final : public domain::IBattleQueue {
public:
    int32_t TurnCount() const override { return turn; }
    bool IsPlayerTurn() const override { return playerTurn; }
    bool IsManualAllyTurn() const override { return manual; }
    bool IsEnemyTurn() const override { return !playerTurn; }
    void PushExecute(Job job) override { jobs.push_back(std::move(job)); }
    // With plainAtOnce an empty queue runs a borrowed plain call where it is asked (as an idle
    // battle queue does), counted in plainRuns; else it declines and the caller pushes a job.
    bool RunPlainNow(void* job, PlainRun run) override {
        if (!plainAtOnce || !jobs.empty()) return false;
        ++plainRuns;
        run(job);
        return true;
    }
    int32_t Drain() {
        int32_t ran = 0;
        while (!jobs.empty()) {
            Job job = std::move(jobs.front());
            jobs.pop_front();
            auto task = job({});
            (void)task;
            ++ran;
        }
        return ran;
    }
    std::deque<Job> jobs;
    bool plainAtOnce = false;
    int32_t plainRuns = 0;
    int32_t turn = 1;
    bool playerTurn = true;
    bool manual = true;
};

class RecordingObserver final : public domain::IObserverService {
public:
    void DeliverBattleTrigger(const domain::BattleTriggerEvent& event) override {
        triggers.push_back(event);
        if (onDeliver) onDeliver(event);
    }
    // The triggers some listener may hear (every one unless a test narrows it).
    void SetReach(uint64_t reach) { triggerReach_ = reach; }
    Subscription OnBattleTriggerObs(std::function<void(const domain::BattleTriggerEvent&)>) override { return {}; }
    void EmitDynamicCountChanged(domain::CardBhCountType type) override { counts.push_back(type); }
    Subscription OnDynamicCountChangedObs(std::function<void(domain::CardBhCountType)>) override { return {}; }
    int32_t Count(tables::BattleTrigger type) const {
        int32_t n = 0;
        for (const auto& event : triggers) n += event.Type == type ? 1 : 0;
        return n;
    }
    std::vector<domain::BattleTriggerEvent> triggers;
    std::vector<domain::CardBhCountType> counts;
    // Run after each delivered trigger is recorded (a listener's reaction).
    std::function<void(const domain::BattleTriggerEvent&)> onDeliver;
};

class TableRun final : public domain::IRunData {
public:
    std::span<domain::IRelicHooks* const> Relics() const override { return relics; }
    std::vector<Card*> Cards() const override { return deck; }
    std::vector<Card*> deck;
    // The run's relics, as a draw reads them (none unless a test gives some).
    std::vector<domain::IRelicHooks*> relics;
};

class TableField final : public domain::IEnemyField {
public:
    std::vector<Creature*> AliveEnemies() const override { return ReserveAliveEnemies(); }
    std::vector<Creature*> ReserveAliveEnemies() const override {
        std::vector<Creature*> alive;
        for (Creature* enemy : enemies)
            if (enemy->IsReserveAlive()) alive.push_back(enemy);
        return alive;
    }
    std::vector<Creature*> enemies;
};

class TableBattle final : public domain::test::RecordingBattle {
public:
    Creature* Caster() const override { return caster ? caster : hero; }
    domain::IHands* UICardHands() const override { return hands; }
    domain::IEnemyField* GameProceduralMapHandler() const override { return field; }
    CreatureList AliveEnemies() const override { return field ? field->AliveEnemies() : CreatureList{}; }
    domain::IBattleQueue* BattleHandler() const override { return queue; }
    domain::IObserverService* Observer() const override { return observer; }
    domain::IEffectObjectSource* EffectObjects() const override { return effects; }
    // The battle's cards a play walks for their card-executed behaviours.
    std::vector<Card*> Cards() const override { return battleCards; }
    bool AnyCardHearsCardExe() const override { return Card::AnyHearsCardExe(battleCards); }
    std::vector<Card*> battleCards;
    // Records each effect, then lands its hits as the default does.
    platform::async::Task<void> PlayEffectAsync(std::string effectKey, Creature* source, std::span<Creature* const> targets,
                                                int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct) override {
        played.push_back({effectKey, source, std::vector<Creature*>(targets.begin(), targets.end())});
        return RecordingBattle::PlayEffectAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit), ct);
    }
    struct PlayedEffect {
        std::string key;
        Creature* source = nullptr;
        std::vector<Creature*> targets;
    };
    std::vector<PlayedEffect> played;
    domain::IEffectObjectSource* effects = nullptr;
    domain::IHands* hands = nullptr;
    domain::IEnemyField* field = nullptr;
    domain::IBattleQueue* queue = nullptr;
    domain::IObserverService* observer = nullptr;
    Creature* caster = nullptr;
};

class SeededRandom final : public core::IRandomSource {
public:
    explicit SeededRandom(uint64_t seed) : engine(seed) {}
    double NextDouble() override {
        ++drawn;
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    }
    std::mt19937_64 engine;
    int32_t drawn = 0;
};

class TableHost final : public ICardTableHost {
public:
    void EndPlayerTurn() override { ++endedTurns; }
    bool IsBuddyTurn() const override { return buddyTurn; }
    bool IsAutoActive() const override { return autoActive; }
    bool ForceUseAllCards() const override { return forceAll; }
    void IncrementCardUse() override { ++cardUses; }
    std::optional<int32_t> DefaultEnhance(std::string_view) const override { return defaultEnhance; }
    std::optional<int32_t> defaultEnhance;
    int32_t endedTurns = 0;
    int32_t cardUses = 0;
    bool buddyTurn = false;
    bool autoActive = false;
    bool forceAll = false;
};

// Card options for MakeCard.
struct CardSpec {
    std::string code;
    int32_t cost = 1;
    tables::CardTargetType target = tables::CardTargetType::Instance;
    std::string keywords = "[]";
    std::string execute = "[]";
    tables::CardExecuteType executeType = tables::CardExecuteType::Attack;
    // Behaviours while held: another card is played; the holder is hit.
    std::string exeCardOnHands = "[]";
    std::string takeDamageOnHands = "[]";
    // Behaviours once the card has played: any card is played.
    std::string cardExe = "[]";
    // Enhance levels above the base, each a copy of the base row.
    int32_t levels = 0;
    // The effect played when the card is used (none when empty).
    std::string useEffect{};
};

class TableFixture {
public:
    explicit TableFixture(uint64_t seed = 7, bool withChooser = false);
    ~TableFixture();

    Card* MakeCard(const CardSpec& spec);
    Card* MakeCard(const std::string& code, int32_t cost = 1) { return MakeCard(CardSpec{code, cost}); }
    // Fills the run deck with count cards named prefix0, prefix1, ...
    std::vector<Card*> MakeDeck(const std::string& prefix, int32_t count, int32_t cost = 1);
    HandCard* Hand(int32_t index) { return table->Sort().At(index); }
    std::vector<std::string> HandCodes();
    static std::vector<std::string> Codes(const std::vector<Card*>& cards);
    void SetStat(core::Stat* stat, float value);

    domain::test::CombatBindings bindings;
    HeldQueue queue;
    RecordingObserver observer;
    TableRun run;
    TableField field;
    TableBattle battle;
    SeededRandom random;
    HeadlessCardTablePrompt prompt;
    TableHost host;
    FirstCardsChooser chooser;
    std::unique_ptr<Creature> hero;
    std::vector<std::unique_ptr<Creature>> enemies;
    std::vector<std::unique_ptr<Card>> cards;
    std::unique_ptr<UICardHands> table;
};

}  // namespace cb::battle::test
