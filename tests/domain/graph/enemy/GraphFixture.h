#pragma once
// Enemy graphs written as small documents, a battle that records markers, effects, summons and
// document loads, scripted random draws, and enemies on the fixture stats.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/helpers/IRandomSource.h"
#include "domain/context/IAddressableService.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/DamageFloorIdleAction.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IEnemyIntent.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/IEnemySummoner.h"
#include "domain/graph/enemy/MoveNode.h"
#include "domain/graph/enemy/RandomNode.h"
#include "platform/async/CompletionSource.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/DocumentFixture.h"

namespace cb::domain::graphtest {

using test::CombatBindings;
using test::FakeBuffList;
using test::RecordingBattle;

inline ::cb::tables::BehaviorTypeRegistry& Registry() {
    static ::cb::tables::BehaviorTypeRegistry registry;
    static const bool registered = RegisterEnemyGraphNodes(registry);
    EXPECT_TRUE(registered);
    return registry;
}

// A graph document of the nodes (the inside of the "nodes" array).
inline std::string Doc(const std::string& nodes, const std::string& start, const std::string& settings = "{}",
                       const std::string& name = "Test") {
    return R"({"graph": "EnemyGraph", "name": ")" + name + R"(", "settings": )" + settings + R"(, "start": ")" + start +
           R"(", "nodes": [)" + nodes + "]}";
}

inline std::shared_ptr<EnemyDefinition> Load(const std::string& text, const std::string& code = "Test") {
    std::vector<std::string> errors;
    auto definition = EnemyLookup::FromDocument(text, code, Registry(), errors);
    for (const auto& error : errors) ADD_FAILURE() << error;
    return definition;
}

inline MoveNode* Node(const EnemyDefinition& definition, const std::string& id) {
    for (const auto& node : definition.Graph->Nodes)
        if (node && node->NodeId() == id) return node.get();
    ADD_FAILURE() << "no node " << id;
    return nullptr;
}

// The id of the node an action is, "idle" for the idle action, "-" for none.
inline std::string NameOf(IEnemyAction* action) {
    if (!action) return "-";
    if (action == &DamageFloorIdleAction::Instance()) return "idle";
    if (auto* node = dynamic_cast<MoveNode*>(action)) return node->NodeId();
    return "?";
}

// Draws in [0, 1) given one by one; 0.5 when the script runs out. Made for a battle, it is that
// battle's enemy route stream while it lives.
class ScriptedRandom final : public core::IRandomSource {
public:
    explicit ScriptedRandom(BattleRandom* into = nullptr) : into_(into) {
        if (into_) into_->Inject(BattleRoll::EnemyRoute, this);
    }
    ~ScriptedRandom() override {
        if (into_) into_->Inject(BattleRoll::EnemyRoute, nullptr);
    }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    std::deque<double> draws;
    int drawn = 0;
    double NextDouble() override {
        ++drawn;
        if (draws.empty()) return 0.5;
        const double d = draws.front();
        draws.pop_front();
        return d;
    }

private:
    BattleRandom* into_;
};

class FakeQueue final : public IBattleQueue {
public:
    int32_t turn = 1;
    int32_t TurnCount() const override { return turn; }
    bool IsPlayerTurn() const override { return false; }
    bool IsManualAllyTurn() const override { return false; }
    bool IsEnemyTurn() const override { return true; }
    void PushExecute(Job) override {}
};

class RecordingIntent final : public IEnemyIntent {
public:
    IEnemyAction* action = nullptr;
    std::string script;
    int index = -1, total = -1;
    bool released = false;
    void Set(Creature& creature, IEnemyAction& behavior, int stackIndex, int count) override {
        action = &behavior;
        script = behavior.GetDisplayScript(creature, creature.Context());
        index = stackIndex;
        total = count;
    }
    void Release() override { released = true; }
    void SetVisible(bool) override {}
};

class IntentRecorder final : public IEnemyIntentFactory {
public:
    std::vector<std::unique_ptr<RecordingIntent>> made;
    platform::async::Task<IEnemyIntent*> Create(std::string, platform::async::CancellationToken) override {
        made.push_back(std::make_unique<RecordingIntent>());
        return platform::async::Task<IEnemyIntent*>::FromResult(made.back().get());
    }
};

using test::Documents;

class SummonRecorder final : public IEnemySummoner {
public:
    struct Call {
        std::string code;
        int32_t count;
        float stagger;
    };
    std::vector<Call> calls;
    platform::async::Task<std::vector<Enemy*>> Summon(const EnemyDefinition& definition, int32_t count, float stagger, platform::async::CancellationToken) override {
        calls.push_back({definition.CodeName, count, stagger});
        return platform::async::Task<std::vector<Enemy*>>::FromResult({});
    }
};

class HealSettings final : public IInGameEffectSettings {
public:
    std::string_view ShieldRef() const override { return "fx_shield"; }
    std::string_view HealRef() const override { return "fx_heal"; }
};

// A battle with a room of enemies (the living ones count), a turn counter, intent markers,
// effects (recorded; optionally failing) and the ports the graphs reach.
class GraphBattle : public RecordingBattle {
public:
    std::vector<Creature*> enemies;
    FakeQueue queue;
    IntentRecorder intents;
    bool withIntents = true;
    Documents documents;
    SummonRecorder summoner;
    HealSettings healSettings;
    std::vector<std::string> effects;
    bool failEffect = false;
    // When set, an effect lands its hits at once but plays on until this completes.
    platform::async::CompletionSource<void>* heldEffect = nullptr;
    // What the battle says of its effect player: whether an unkeyed play only lands its hits at
    // once, and the effect objects it makes (none: every hit lands directly).
    bool landsUnkeyedHitsAtOnce = false;
    IEffectObjectSource* effectObjects = nullptr;
    // The tables' templates the battle serves (none unless a test gives them).
    std::function<std::shared_ptr<const Buff>(std::string_view)> buffTemplates;
    std::function<std::shared_ptr<const Card>(std::string_view)> cardTemplates;

    std::shared_ptr<const Buff> BuffTemplate(std::string_view code) const override {
        return buffTemplates ? buffTemplates(code) : nullptr;
    }
    std::shared_ptr<const Card> CardTemplate(std::string_view code) const override {
        return cardTemplates ? cardTemplates(code) : nullptr;
    }

    CreatureList AliveEnemies() const override {
        CreatureList alive;
        for (Creature* enemy : enemies)
            if (enemy && enemy->IsAlive()) alive.push_back(enemy);
        return alive;
    }
    IBattleQueue* BattleHandler() const override { return const_cast<FakeQueue*>(&queue); }
    IEnemyIntentFactory* IntentFactory() const override { return withIntents ? const_cast<IntentRecorder*>(&intents) : nullptr; }
    IAddressableService* Addressable() const override { return const_cast<Documents*>(&documents); }
    IEnemySummoner* Summoner() const override { return const_cast<SummonRecorder*>(&summoner); }
    const IInGameEffectSettings* EffectSettings() const override { return &healSettings; }
    bool LandsUnkeyedHitsAtOnce() const override { return landsUnkeyedHitsAtOnce; }
    IEffectObjectSource* EffectObjects() const override { return effectObjects; }
    // A spawned creature of this battle (owned by it): the hero, or an ally buddy.
    Creature& AddHero(const std::string& name = "Hero") {
        owned.push_back(test::MakeCreature(name, this, nullptr, std::make_unique<FakeBuffList>()));
        hero = owned.back().get();
        return *hero;
    }
    Creature& AddBuddy(const std::string& name) {
        owned.push_back(test::MakeCreature(name, this, nullptr, std::make_unique<FakeBuffList>()));
        buddies.push_back(owned.back().get());
        return *owned.back();
    }
    platform::async::Task<void> PlayEffectAsync(std::string effectKey, Creature* source, std::span<Creature* const> targets, int32_t hitCount, HitCallback onHit,
                                      const platform::async::CancellationToken& ct) override {
        effects.push_back(effectKey + " x" + std::to_string(targets.size()));
        if (failEffect) return platform::async::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("effect broke")));
        if (heldEffect) {
            for (Creature* target : targets)
                if (target && onHit) onHit(*target);
            return heldEffect->Task();
        }
        return IBattleContext::PlayEffectAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit), ct);
    }
};

// An enemy of the definition (nullptr: no graph) in the battle's room, spawned on the fixture stats.
inline std::unique_ptr<Enemy> MakeEnemy(GraphBattle& battle, const std::shared_ptr<EnemyDefinition>& definition, const std::string& name,
                                        std::unique_ptr<ICreatureBuffList> buffs = nullptr) {
    auto enemy = std::make_unique<Enemy>(buffs ? std::move(buffs) : std::make_unique<FakeBuffList>());
    enemy->Construct(&battle);
    enemy->Initialize();
    (void)enemy->Spawn(name);
    enemy->EnemyTypeCode = name;
    enemy->SetRootSelector(definition ? definition->Root->CloneForInstance() : nullptr);
    battle.enemies.push_back(enemy.get());
    return enemy;
}

// One turn as the battle loop runs it: intents shown, action performed, graph advanced.
inline std::string Turn(Enemy& enemy, bool advance = true) {
    (void)enemy.SetProphesy();
    const std::string name = NameOf(enemy.CurrentBehavior());
    enemy.RemoveProphesy();
    (void)enemy.ExecuteBehaviorAsync({});
    if (advance) enemy.NextBehavior();
    return name;
}

inline FakeBuffList& BuffsOf(Creature& creature) { return static_cast<FakeBuffList&>(creature.BuffHandler()); }

inline std::vector<std::string> Turns(Enemy& enemy, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(Turn(enemy));
    return names;
}

}  // namespace cb::domain::graphtest
