/*
 * Supplies what a battle loop reads and calls, so a test can run one on virtual time. The fixture
 * builds a frame loop, then a context whose time service and tutorial hub run on it; AddHero and
 * AddEnemy construct creatures against that context and register them there by raw pointer. The
 * loop reaches the battle through the context's getters, while the test steers it through public
 * members such as roster, intents or field.pendingWave. Event handler, roster and enemy actions
 * can write to one string vector, so their relative order can be compared as a single list.
 */
#pragma once
// A battle for the loop's tests: a context double over a virtual clock with the real facade,
// observer hub, time service and tutorial hub, enemies and a hero made from the fixture stats,
// a roster double, a recording log and a handler that traces every event with its time.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "battle/loop/BattleEventBus.h"
#include "battle/loop/BattleLoop.h"
#include "battle/loop/IBattleLoopContext.h"
#include "battle/queue/GameBattleHandler.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/IEnemyIntent.h"
#include "domain/creature/IMovePicker.h"
#include "domain/creature/MoveRuntimeState.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/Player.h"
#include "domain/relic/Relics.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "managers/tutorial/TutorialSignalHub.h"
#include "platform/async/Async.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::battle::test {

// Records dividers and the lines the log handler writes.
class DividerLog final : public domain::IBattleLogService {
public:
    std::vector<std::string> lines;
    int32_t resets = 0;
    int32_t stops = 0;
    void ResetForBattle() override { ++resets; }
    void StopRecording() override { ++stops; }
    void RecordDivider(std::string_view title) override { lines.push_back("divider " + std::string(title)); }
    // The text arguments of every divider, as "<key>(<arg>,...)", besides its line.
    std::vector<std::string> dividerArgs;
    // Keeps the text arguments and drops the others: key "k" with the arguments "a", 3 and "b" is
    // noted as "k(a,b,)", trailing comma included. The base call at the end keeps the normal
    // divider handling going.
    void RecordDividerOf(std::string_view key, std::span<const core::FormatArg> args) override {
        std::string noted = std::string(key) + "(";
        for (const core::FormatArg& arg : args)
            if (arg.IsText()) noted += std::get<std::string>(arg.Get()) + ",";
        dividerArgs.push_back(noted + ")");
        IBattleLogService::RecordDividerOf(key, args);
    }
    // A null actor still gives a line, "skipped " with nothing after the space.
    void RecordActionSkipped(domain::Creature* actor, const domain::Buff*) override {
        lines.push_back("skipped " + (actor ? actor->DisplayName() : std::string()));
    }
    void RecordBuffApplied(domain::Creature* target, const domain::Buff*) override {
        lines.push_back("buff on " + (target ? target->DisplayName() : std::string()));
    }
    void RecordCardDiscarded(const domain::Card*, bool atTurnEnd) override {
        lines.push_back(atTurnEnd ? "discard at turn end" : "discard");
    }
    // Notes the target and the amount, as in "damage e1 12"; the attacker and the card are left
    // out, so a test cannot tell sources apart from this line.
    void RecordDamage(domain::Creature&, domain::Creature& target, const domain::IDamageCard*, int32_t damage) override {
        lines.push_back("damage " + target.DisplayName() + " " + std::to_string(damage));
    }
    // Shield and heal are dropped on purpose from lines, so an exact comparison of lines does not
    // have to list them.
    void RecordShieldGained(domain::Creature&, int32_t) override {}
    void RecordHeal(domain::Creature&, int32_t) override {}
    void RecordDeath(domain::Creature& creature) override { lines.push_back("death " + creature.DisplayName()); }
    void RecordHandSelectStart(const domain::Card*) override { lines.push_back("select start"); }
    void RecordHandCardPicked(const domain::Card*) override { lines.push_back("picked"); }
};

// A roster double: residents and an order given by the test; records its calls.
class RosterDouble final : public IAllyRoster {
public:
    // Null drops the notes. When set, the vector must outlive this double.
    std::vector<std::string>* trace = nullptr;
    // The player alone unless the test changes it. LatchAllyOrder hands it out by reference and
    // leaves no note, so a change made here also shows through a reference taken earlier.
    domain::AllyRoundOrder::Order order{domain::AllyActor::Player()};
    std::vector<domain::Creature*> residents;
    std::map<std::string, std::string, std::less<>> names;
    void Note(std::string line) {
        if (trace) trace->push_back(std::move(line));
    }
    void ResetForBattle() override { Note("roster reset"); }
    const domain::AllyRoundOrder::Order& LatchAllyOrder() override { return order; }
    // A code without an entry in names is its own display name. The map's transparent comparison
    // lets find take the string_view without building a string.
    std::string GetDisplayName(std::string_view code) const override {
        const auto found = names.find(code);
        return found == names.end() ? std::string(code) : found->second;
    }
    platform::async::Task<void> StagePlayerFront(platform::async::CancellationToken) override { return platform::async::Task<void>::CompletedTask(); }
    platform::async::Task<void> StageNextRoundFirstActor(platform::async::CancellationToken) override { return platform::async::Task<void>::CompletedTask(); }
    // The task is already complete when returned, so a buddy's turn begins without any virtual
    // time passing; the note is written inside the call.
    platform::async::Task<void> BeginBuddyTurn(std::string code, platform::async::CancellationToken) override {
        Note("begin " + code);
        return platform::async::Task<void>::CompletedTask();
    }
    void ReleaseActiveTurn() override { Note("release"); }
    void ExpireRoundBonusMana() override { Note("expire bonus"); }
    const std::vector<domain::Creature*>& Residents() const override { return residents; }
};

// Needed ahead of WaveField, which refers to the context while the context holds a WaveField by
// value. For the same reason WaveField::AliveEnemies gets its body only after LoopContext is
// complete.
class LoopContext;

// The field as the loop reads it: the context's enemies and a wave the test says is to come.
class WaveField final : public domain::IEnemyField {
public:
    // Runs while the context is still being built, so it may store the reference but must not call
    // through it.
    explicit WaveField(const LoopContext& context) : context_(context) {}
    std::vector<domain::Creature*> AliveEnemies() const override;
    // Same answer as AliveEnemies: damage that is reserved but has not landed does not take an
    // enemy off this list.
    std::vector<domain::Creature*> ReserveAliveEnemies() const override { return AliveEnemies(); }
    bool HasPendingBattleWave() const override { return pendingWave; }
    bool pendingWave = false;

private:
    const LoopContext& context_;
};

class LoopContext : public IBattleLoopContext {
public:
    // The facade receives this while later members such as log and enemies are not built yet; the
    // seed is set in the body, when battleRandom exists. A fixed seed makes the random draws
    // repeat from run to run.
    explicit LoopContext(platform::loop::FrameLoop& frames) : time(frames), tutorial(frames), facade(this) { battleRandom.Seed(0x5EED); }

    // ---- sides
    domain::Creature* Player() const override { return hero; }
    domain::Creature* Caster() const override { return hero; }
    // Builds a new list per call, in the order of enemies, without null or dead entries. A dead
    // enemy stays in enemies until DestroyCreature takes it out.
    CreatureList AliveEnemies() const override {
        CreatureList alive;
        for (domain::Creature* enemy : enemies)
            if (enemy && enemy->IsAlive()) alive.push_back(enemy);
        return alive;
    }
    const CreatureList& AllyBuddies() const override { return buddies; }
    // Removes the pointer but does not delete the creature: enemies made by AddEnemy stay owned by
    // the fixture, so references a test holds remain valid. A creature that is not listed changes
    // nothing.
    void DestroyCreature(domain::Creature& creature) override {
        enemies.erase(std::remove(enemies.begin(), enemies.end(), &creature), enemies.end());
    }
    domain::SpiritHandler* Spirits() const override { return spirits; }
    // Kept as the run's context keeps it; null when a test turns it off.
    domain::HeldBuffTally* HeldBuffs() override { return keepsTally ? &tally : nullptr; }
    // The getter is const but has to give a mutable pointer. The cast is well defined as long as
    // the context object itself is not declared const; the same holds for the other casts in this
    // class.
    GameBattleHandler* BattleHandler() const override { return const_cast<GameBattleHandler*>(&facade); }
    void HandleDefeat() override { facade.NotifyDefeat(); }
    // ---- hand area
    domain::IHands* UICardHands() const override { return hands; }
    domain::CardInsertHandler* CardInsertHandler() const override { return nullptr; }
    std::vector<domain::Card*> Cards() const override { return {}; }
    domain::Card* InstanceCard(const domain::Card&) override { return nullptr; }
    void DestroyCard(domain::Card*) override {}
    void AddBattleInsertedCard(domain::Card*) override {}
    void AddAllyBonusMana(domain::Creature&, int32_t) override {}
    void RaiseCardsTakeDamage() override {}
    // ---- field
    domain::IEnemyField* GameProceduralMapHandler() const override { return const_cast<WaveField*>(&field); }
    domain::IEnemySummoner* Summoner() const override { return nullptr; }
    std::optional<std::string> CurrentChapterDungeonCode() const override { return std::nullopt; }
    std::optional<std::string> CurrentChapterMapKey() const override { return std::nullopt; }
    std::optional<std::vector<std::string>> MysteryCandidatesFor(domain::MapRoomType, const domain::Campaign*, int32_t) const override {
        return std::nullopt;
    }
    // ---- run data
    domain::IRunData* GameUserData() const override { return nullptr; }
    const domain::IRewardTables* RewardTables() const override { return nullptr; }
    std::shared_ptr<const domain::Buff> BuffTemplate(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Card> CardTemplate(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Spirit> SpiritTemplate(std::string_view) const override { return nullptr; }
    domain::IAddressableService* Addressable() const override { return nullptr; }
    domain::IIODatabaseService* IODatabase() const override { return nullptr; }
    // ---- streams and log
    domain::BattleRandom& Random() override { return battleRandom; }
    domain::DungeonRandom* DungeonRandom() const override { return nullptr; }
    managers::IObserverService* Observer() const override { return const_cast<managers::ObserverManager*>(&observer); }
    void EmitPlayerDying(std::optional<std::string>) override {}
    // Counts the question before looking at withLog, so lookups are counted even when the answer
    // is null.
    domain::IBattleLogService* Log() const override {
        ++logLookups;
        return withLog ? const_cast<DividerLog*>(&log) : nullptr;
    }
    // ---- the loop's ports
    IAllyRoster* AllyRoster() const override { return roster; }
    IAutoPlayDriver* AutoPlay() const override { return autoPlay; }
    IBattleTelemetry* Telemetry() const override { return telemetry; }
    bool IsBuddyDead(std::string_view code) const override { return deadBuddies.count(std::string(code)) > 0; }
    // Replaces whatever out held; the relics themselves are shared, not cloned.
    void CopyRunRelics(std::vector<std::shared_ptr<domain::Relics>>& out) const override { out.assign(relics.begin(), relics.end()); }
    const std::vector<std::shared_ptr<domain::Relics>>* RunRelicsInPlace() const override { return relicsInPlace ? &relics : nullptr; }
    void RaiseRoomReady() override { ++roomReady; }
    managers::ITimeService* Time() const override { return const_cast<managers::TimeManager*>(&time); }
    managers::TutorialSignalHub* Tutorial() const override { return const_cast<managers::TutorialSignalHub*>(&tutorial); }
    domain::IEnemyIntentFactory* IntentFactory() const override { return intents; }

    // Members are built in this order and destroyed in reverse: facade goes before observer,
    // tutorial and time, but after log, the creature lists and field.
    managers::TimeManager time;
    managers::TutorialSignalHub tutorial;
    managers::ObserverManager observer;
    GameBattleHandler facade;
    DividerLog log;
    bool withLog = true;
    // How often the log was asked for (a listener that writes nothing need not ask).
    mutable int32_t logLookups = 0;
    domain::BattleRandom battleRandom;
    // Not owned, like the pointers in enemies and buddies. AddHero sets it once the hero has
    // spawned; until then Player and Caster answer null.
    domain::Creature* hero = nullptr;
    CreatureList enemies;
    CreatureList buddies;
    domain::SpiritHandler* spirits = nullptr;
    bool keepsTally = true;
    domain::HeldBuffTally tally;
    // This port and the ones below it start as null, which the getters pass on unchanged. A test
    // that needs one sets it and keeps the object alive for the whole battle.
    IAllyRoster* roster = nullptr;
    IAutoPlayDriver* autoPlay = nullptr;
    IBattleTelemetry* telemetry = nullptr;
    domain::IEnemyIntentFactory* intents = nullptr;
    domain::IHands* hands = nullptr;
    std::vector<std::shared_ptr<domain::Relics>> relics;
    // Whether the run's relics can be read in place (a context that cannot gives only copies).
    bool relicsInPlace = true;
    std::set<std::string> deadBuddies;
    WaveField field{*this};
    int32_t roomReady = 0;
};

// Asks the context, so the field and the context cannot disagree about who is alive. It is inline
// because a header defines it outside its class.
inline std::vector<domain::Creature*> WaveField::AliveEnemies() const { return context_.AliveEnemies(); }

// Traces every event (with the buddy's code and the virtual time) and can react to one.
class TraceHandler final : public IBattleEventHandler {
public:
    TraceHandler(std::vector<std::string>& trace, platform::loop::FrameLoop& frames) : trace_(trace), frames_(frames) {}
    // Called after the event has been traced, so lines it adds follow the event's own line. Handle
    // is a plain function, not a coroutine: a throw from here leaves the call itself instead of
    // failing the returned task.
    std::function<void(BattleEvent, const BattleEventCtx&)> react;
    std::vector<std::pair<BattleEvent, double>> times;
    // An event with buddy code b1 is written as its name plus ":b1", one without a code as the
    // bare name. The time is read from the frame loop during the call, so it is virtual and exact
    // to compare.
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken&) override {
        trace_.push_back(std::string(ToString(event)) + (ctx.BuddyActorCode ? ":" + *ctx.BuddyActorCode : std::string()));
        times.emplace_back(event, frames_.Time().UnscaledTime);
        if (react) react(event, ctx);
        return platform::async::Task<void>::CompletedTask();
    }

private:
    std::vector<std::string>& trace_;
    platform::loop::FrameLoop& frames_;
};

// An enemy action that records its performer and runs what the test gives it.
class ScriptedAction final : public domain::IEnemyAction {
public:
    ScriptedAction(std::string name, std::vector<std::string>& trace) : name_(std::move(name)), trace_(trace) {}
    std::function<void(domain::Creature&)> perform;
    // When set, the action ends when this task does.
    std::function<platform::async::Task<void>()> wait;
    void PerformProphesy(domain::Creature&, domain::IBattleContext*) override {}
    void PerformRemoveProphesy(domain::Creature&, domain::BattleSidesFacet*) override {}
    // Traces first, then runs perform, then asks wait for the task to return, so the line is there
    // even if perform throws. The cast requires the performer to be an Enemy; type "slime" with
    // action "bite" gives "act slime bite".
    platform::async::Task<void> PerformExecuteAsync(domain::Creature& creature, domain::IBattleContext*, platform::async::CancellationToken) override {
        trace_.push_back("act " + static_cast<domain::Enemy&>(creature).EnemyTypeCode + " " + name_);
        if (perform) perform(creature);
        return wait ? wait() : platform::async::Task<void>::CompletedTask();
    }
    void AppendBehaviors(std::vector<domain::IEnemyAction*>& out) override { out.push_back(this); }
    core::IconSpritePtr GetIcon(domain::IBattleContext*) const override { return nullptr; }
    std::string GetDisplayScript(domain::Creature&, domain::IBattleContext*) const override { return name_; }
    std::string DisplayName(domain::IBattleContext*) const override { return name_; }
    std::string Description(domain::IBattleContext*) const override { return name_; }

private:
    std::string name_;
    std::vector<std::string>& trace_;
};

// Walks its actions in order, one step per advance.
class StepPicker final : public domain::IMovePicker {
public:
    std::vector<domain::IEnemyAction*> actions;
    bool failPick = false;
    // The step lives in the context's State under this picker's address, not in the picker.
    // Picking does not move it, so repeated picks agree until Advance. With two actions, steps 0,
    // 1 and 2 give the first, the second and the first again; an empty list gives null.
    domain::IEnemyAction* Pick(const domain::MoveContext& context) override {
        if (failPick) throw std::runtime_error("no move");
        const int& step = context.State->Get<int>(this);
        return actions.empty() ? nullptr : actions[static_cast<size_t>(step) % actions.size()];
    }
    void Advance(const domain::MoveContext& context) override { ++context.State->Get<int>(this); }
    // Sharing one picker between instances works because it holds no progress of its own; the
    // test's actions and failPick then apply to all of them.
    domain::IMovePicker* CloneForInstance() override { return this; }
};

// Stats bound, a virtual clock, the context, a hero and enemies the test adds.
class LoopFixture : public ::testing::Test {
protected:
    LoopFixture() : context(frames) {}

    // Registers the hero in the context last, after it has spawned. Call it once per test: a
    // second call destroys the first hero, and references to it dangle.
    domain::Player& AddHero(std::unique_ptr<domain::ICreatureBuffList> buffs = nullptr) {
        heroObject = std::make_unique<domain::Player>(std::move(buffs));
        heroObject->Construct(&context);
        heroObject->SetView(heroView.View());
        heroObject->Initialize();
        (void)heroObject->Spawn("");
        context.hero = heroObject.get();
        return *heroObject;
    }
    // The name serves as both type code and spawn argument, and so appears in ScriptedAction's
    // lines. The returned reference survives later calls, since a growing vector moves the owning
    // pointers and not the enemies.
    domain::Enemy& AddEnemy(std::string name, std::unique_ptr<domain::ICreatureBuffList> buffs = nullptr) {
        auto enemy = std::make_unique<domain::Enemy>(std::move(buffs));
        enemy->EnemyTypeCode = name;
        enemy->Construct(&context);
        enemy->Initialize();
        (void)enemy->Spawn(name);
        context.enemies.push_back(enemy.get());
        enemyObjects.push_back(std::move(enemy));
        return static_cast<domain::Enemy&>(*enemyObjects.back());
    }

    // Declared first, so the bindings exist before the context and the creatures and outlast them.
    domain::test::CombatBindings bindings;
    platform::loop::FrameLoop frames{60};
    platform::loop::VirtualClock clock{frames};
    LoopContext context;
    domain::HeadlessCreatureView heroView;
    std::unique_ptr<domain::Player> heroObject;
    // Owns the enemies even after the context has dropped them. Declared after context, so they
    // are destroyed before the context they were constructed with.
    std::vector<std::unique_ptr<domain::Creature>> enemyObjects;
    std::vector<std::string> trace;
};

}  // namespace cb::battle::test
