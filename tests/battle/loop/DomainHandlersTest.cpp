// The nine handlers as BattleEventSystem assembles them, over whole rounds of the loop.

#include "battle/loop/BattleEventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "battle/loop/AutoPlayDomainHandler.h"
#include "battle/loop/BattleLogDomainHandler.h"
#include "battle/loop/BuddyDomainHandler.h"
#include "battle/loop/BuffsDomainHandler.h"
#include "battle/loop/CardsDomainHandler.h"
#include "battle/loop/RelicsDomainHandler.h"
#include "battle/loop/ShieldDomainHandler.h"
#include "battle/loop/SpiritsDomainHandler.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehavior.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/context/IHandCard.h"
#include "domain/creature/Buddy.h"
#include "domain/relic/Relics.h"
#include "managers/behaviors/GameBehaviors.h"
#include "platform/async/CompletionSource.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/battle/loop/KnownEvents.h"
#include "tests/battle/loop/LoopFixture.h"
#include "tests/fixtures/RelicFixture.h"

namespace cb::battle::test {
namespace {

using domain::Creature;

// Plays nothing: hears every turn start and stop, lets the test act, ends each turn.
class ScriptDriver final : public IAutoPlayDriver {
public:
    // Dereferenced without a check when a turn starts, so it has to be set before the battle runs:
    // MakeLoop does it for the fixture's driver, the reuse test by hand for its second one. Not
    // owned.
    BattleLoop* loop = nullptr;
    // Optional. When set, it is the same list the scripted actions and the roster double write to,
    // so one sequence shows how their calls interleave with the driver's.
    std::vector<std::string>* trace = nullptr;
    // Runs after turns has been raised, so a callback that reads the counter sees 1 during the
    // first turn. May be left empty.
    std::function<void()> onTurn;
    // Counts actor turns rather than rounds: a round in which a buddy acts after the hero adds 2.
    int32_t turns = 0;
    void OnActorTurnStart() override {
        ++turns;
        if (trace) trace->push_back("auto start");
        if (onTurn) onTurn();
        // The turn is ended even when the callback has just reported victory or cancelled the
        // battle, so the loop must still be alive and accept the call at that point.
        loop->EndPlayerTurn();
    }
    void Stop() override {
        if (trace) trace->push_back("auto stop");
    }
};

// A buff whose end waits until the test lets it go.
class BuffBhGatedEnd final : public domain::BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Static because the behaviour is named in a row's JSON, which leaves the test no instance to
    // hand the gate to. OnEnd follows the pointer unchecked, so a test sets it before a gated buff
    // can end and puts it back to null before its local gate goes away.
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    // Hands out the gate's own task, so the end stays pending until the test calls TrySetResult.
    // The cancellation token is ignored: cancelling would not release it.
    platform::async::Task<void> OnEnd(domain::Buff&, platform::async::CancellationToken) const override { return Gate->Task(); }
};
// The class info is built on the first call and the same object is returned from then on, so a
// reference to it stays valid. The name given to the builder must match the "$type" in kGatedEnd.
const tables::BehaviorClassInfo& BuffBhGatedEnd::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhGatedEnd>("BuffBhGatedEnd").Root(domain::BuffBehavior::StaticRoot()).Build();
    return info;
}

// The game's buffs and the gated one.
void RegisterGatedBuffs(tables::BehaviorTypeRegistry& registry) {
    // Both go into the registry passed in. The tests that use this pass a local one, which keeps
    // the gated behaviour out of the shared registry that the relic tests use.
    domain::RegisterBuffBehaviors(registry);
    registry.Register(BuffBhGatedEnd::StaticClass());
}
// A buff's row of that id, code and timing, with that behaviour (none when empty).
tables::BuffRow BuffRowOf(int32_t id, const char* code, tables::BuffUseTiming timing, const char* behavior = "") {
    // Value-initialised, so columns not set below keep their defaults.
    tables::BuffRow row{};
    row.Id = id;
    row.CodeName = code;
    row.BuffUseTiming = timing;
    // Looks at the first character, so the default "" leaves the column untouched. The pointer
    // itself must not be null.
    if (*behavior != 0) row.Behavior = behavior;
    return row;
}
// The type name has to equal the one registered by BuffBhGatedEnd::StaticClass, since the text is
// the sole link between a row and that class.
constexpr const char* kGatedEnd = R"({"$type":"BuffBhGatedEnd"})";

// Two ways of testing share this fixture. Some tests call MakeLoop and Run and act from
// driver.onTurn; others build a single handler on the context and call it directly, without any
// loop.
class DomainHandlersTest : public LoopFixture {
protected:
    // Must come before Run. The driver is installed after Create and is still heard, so the
    // handlers have to look it up in the context when they need it, not while they are being
    // built.
    void MakeLoop() {
        loop = BattleEventSystem::Create(context);
        driver.loop = loop.get();
        context.autoPlay = &driver;
    }
    // Pumps the fixture's clock until the battle's task completes, then asks for its result so
    // that a failed battle does not pass unnoticed. A failed ASSERT here leaves this helper only;
    // the calling test goes on.
    void Run(platform::async::CancellationToken ct = {}) {
        // Kept in a member, so a battle that does not finish in time is still held when the
        // assertion returns early.
        run = loop->RunBattle(ct, false);
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        run.Result();
    }
    // Brings the enemies on the field to 0 hp and no more. The turn callbacks that use it follow
    // it with NotifyVictory to end the battle.
    void KillAll() {
        for (Creature* enemy : context.enemies) enemy->SetCurrentHp(0);
    }
    // A buff of no effect, for the triggers that carry one.
    domain::Buff& WeakBuff() {
        // Built on first use and kept for the test's lifetime, so the returned reference stays
        // valid and repeated calls give the same buff.
        if (!weak) {
            tables::BuffRow row{};
            row.Id = 1;
            row.CodeName = "Weak";
            weak = std::make_unique<domain::Buff>(row);
        }
        return *weak;
    }
    // Declared before the driver and the task, so it is destroyed after them: members go in
    // reverse order, and the task must not outlive the loop it came from.
    std::unique_ptr<BattleLoop> loop;
    std::unique_ptr<domain::Buff> weak;
    ScriptDriver driver;
    platform::async::Task<void> run;
};

TEST_F(DomainHandlersTest, CreateOrdersNineHandlersBetweenTheTwoSlotsOfOneLog) {
    auto first = BattleEventSystem::Create(context);
    auto second = BattleEventSystem::Create(context);
    // A reference into the first loop's bus, so that loop has to stay alive for the rest of the
    // test.
    const auto& handlers = first->Bus().Handlers();
    ASSERT_EQ(handlers.size(), 9u);
    auto* opening = dynamic_cast<BattleLogDomainHandler::Slot*>(handlers.front());
    auto* closing = dynamic_cast<BattleLogDomainHandler::Slot*>(handlers.back());
    // An ASSERT, since both pointers are followed right below and a failed cast gives null.
    ASSERT_TRUE(opening && closing);
    EXPECT_TRUE(opening->IsOpening());
    EXPECT_FALSE(closing->IsOpening());
    // Equal addresses show that the two slots are faces of one log handler, which is how a single
    // log can be reached both before and after the other seven.
    EXPECT_EQ(&opening->Owner(), &closing->Owner());
    // The seven in between, in their order.
    EXPECT_NE(dynamic_cast<BuffsDomainHandler*>(handlers[1]), nullptr);
    EXPECT_NE(dynamic_cast<RelicsDomainHandler*>(handlers[2]), nullptr);
    EXPECT_NE(dynamic_cast<CardsDomainHandler*>(handlers[3]), nullptr);
    EXPECT_NE(dynamic_cast<SpiritsDomainHandler*>(handlers[4]), nullptr);
    EXPECT_NE(dynamic_cast<BuddyDomainHandler*>(handlers[5]), nullptr);
    EXPECT_NE(dynamic_cast<ShieldDomainHandler*>(handlers[6]), nullptr);
    EXPECT_NE(dynamic_cast<AutoPlayDomainHandler*>(handlers[7]), nullptr);
    // Two battles share nothing.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(&first->Bus(), &second->Bus());
    // Both loops are alive here, so differing addresses really mean separate handlers; a freed one
    // could have had its address used again.
    for (size_t i = 0; i < handlers.size(); ++i) EXPECT_NE(handlers[i], second->Bus().Handlers()[i]);
}

// A loop given back, started over, serves one next context: every handler reaches that
// context only, and the loop is handed out once.
TEST_F(DomainHandlersTest, ALoopGivenBackServesOneNextContextAsItsOwn) {
    (void)BattleEventSystem::Take(context);  // none left over from before
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    driver.onTurn = [&] {
        KillAll();
        loop->NotifyVictory();
    };
    Run();
    // A copy, because the context's log is cleared before the second battle while these lines
    // remain the expected result for it.
    const std::vector<std::string> firstLines = context.log.lines;
    ASSERT_FALSE(firstLines.empty());
    // The finished loop has to be started over before it is given back, and this reports whether
    // that worked.
    ASSERT_TRUE(loop->StartOver());
    // Ownership moves out of the fixture, which leaves its loop member null. From here on the loop
    // lives through shared pointers.
    std::shared_ptr<IBattleLoop> given(std::move(loop));
    // Observes the loop without holding it, so that after GiveBack the object survives only if the
    // pool itself keeps it.
    const std::weak_ptr<IBattleLoop> watch = given;
    BattleEventSystem::GiveBack(std::move(given));
    EXPECT_FALSE(watch.expired()) << "the given loop is kept";

    // Built on the fixture's frames, so the one clock drives the second battle too. Its hero and
    // enemy are put together by hand because AddHero and AddEnemy fill the fixture's own context.
    LoopContext next(frames);
    // Declared before the hero that is given it, so it is destroyed after that hero.
    domain::HeadlessCreatureView view;
    domain::Player hero;
    hero.Construct(&next);
    hero.SetView(view.View());
    hero.Initialize();
    (void)hero.Spawn("");
    next.hero = &hero;
    domain::Enemy enemy;
    // The same kind of enemy as in the first battle, because the two logs are compared line by
    // line later.
    enemy.EnemyTypeCode = "Slime";
    enemy.Construct(&next);
    enemy.Initialize();
    (void)enemy.Spawn("Slime");
    next.enemies.push_back(&enemy);
    const std::shared_ptr<IBattleLoop> taken = BattleEventSystem::Take(next);
    // Checked before the comparison below: an expired watch would lock to null, and null would
    // equal a Take that had returned nothing.
    ASSERT_FALSE(watch.expired());
    // The very object given back, not a new loop built for the second context.
    ASSERT_EQ(taken, watch.lock());
    EXPECT_EQ(BattleEventSystem::Take(next), nullptr) << "a loop handed out twice";

    ScriptDriver nextDriver;
    // The downcast is valid because the line above has shown this to be the BattleLoop that
    // MakeLoop created.
    nextDriver.loop = static_cast<BattleLoop*>(taken.get());
    nextDriver.onTurn = [&] {
        enemy.SetCurrentHp(0);
        taken->NotifyVictory();
    };
    next.autoPlay = &nextDriver;
    // Emptied so that whatever is in it afterwards can only come from the second battle reaching
    // the wrong context.
    context.log.lines.clear();
    platform::async::Task<void> nextRun = taken->RunBattle({}, false);
    ASSERT_TRUE(clock.RunUntil([&] { return nextRun.IsCompleted(); }));
    nextRun.Result();
    // Same cast and same script must give the same log, so state carried over from the first
    // battle would show as a line too many or too few.
    EXPECT_EQ(next.log.lines, firstLines);
    EXPECT_EQ(nextDriver.turns, 1);
    EXPECT_EQ(driver.turns, 1) << "the old context's driver was asked";
    EXPECT_TRUE(context.log.lines.empty()) << "the old context's log was written";
    EXPECT_EQ(taken->KeptOutcome(), BattleLoopOutcome::Victory);
    // Both contexts are checked: the second battle must drop its own subscription and must not
    // have renewed one on the first context.
    EXPECT_EQ(next.observer.BattleTriggerSubscriberCount(), 0u);
    EXPECT_EQ(context.observer.BattleTriggerSubscriberCount(), 0u);
}

TEST_F(DomainHandlersTest, ARoundWithABuddyIsLoggedAndDrivenInDispatchOrder) {
    AddHero();
    AddEnemy("Slime");
    RosterDouble roster;
    roster.trace = &trace;
    // The hero acts first and Ann second, which is why the trace holds two "auto start" entries in
    // its single round.
    roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann")};
    // Code and shown name differ on purpose, so the divider check can tell which of the two was
    // written.
    roster.names = {{"Ann", "Annie"}};
    context.roster = &roster;
    driver.trace = &trace;
    MakeLoop();
    ScriptedAction finish("finish", trace);
    StepPicker picker;
    picker.actions = {&finish};
    // The context lists its enemies as Creature, while the selector belongs to Enemy; AddEnemy put
    // an Enemy there, so the cast holds.
    static_cast<domain::Enemy*>(context.enemies[0])->SetRootSelector(&picker);
    // The enemy brings itself to 0 hp during its own action. Nobody calls NotifyVictory here, so
    // the loop has to find out by itself that the battle is over.
    finish.perform = [&](Creature& self) { self.SetCurrentHp(0); };
    Run();
    // The death falls inside the enemy phase, yet the turn's end is still logged before the
    // battle's end: the round is finished, not cut off.
    EXPECT_EQ(context.log.lines, (std::vector<std::string>{
                                     "divider Code.BattleLog.BattleStart", "divider Code.BattleLog.TurnStart",
                                     "divider Code.BattleLog.PlayerTurnEnd", "divider Code.BattleLog.BuddyTurn",
                                     "divider Code.BattleLog.EnemyTurn", "death ", "divider Code.BattleLog.TurnEnd",
                                     "divider Code.BattleLog.BattleEnd"}));
    // Each actor's start is followed by a stop before the next actor comes, and Ann is released
    // before her stop. The two stops at the tail come after the enemy has acted and show that Stop
    // may be called with no turn running, so a driver has to put up with repeats.
    EXPECT_EQ(trace, (std::vector<std::string>{"roster reset", "auto start", "auto stop", "begin Ann", "auto start", "release",
                                               "auto stop", "act Slime finish", "expire bonus", "auto stop", "auto stop"}));
    EXPECT_EQ(std::count(context.log.dividerArgs.begin(), context.log.dividerArgs.end(), "Code.BattleLog.BuddyTurn(Annie,)"), 1)
        << "the buddy's divider names it as the roster shows it";
    // One reset and one stop for the whole battle, although two actors and an enemy took their
    // turns.
    EXPECT_EQ(context.log.resets, 1);
    EXPECT_EQ(context.log.stops, 1);
}

TEST_F(DomainHandlersTest, TheLogListensToBattleTriggersOnlyFromBattleStartToBattleEnd) {
    domain::Player& hero = AddHero();
    AddEnemy("Slime");
    MakeLoop();
    domain::Buff& buff = WeakBuff();
    // Fired three times: before the battle, during the hero's turn and after the end. The trigger
    // is identical each time, so a count of 1 at the end can only be due to when the log listens.
    auto emitBuff = [&] {
        domain::BattleTriggerEvent event;
        event.Type = tables::BattleTrigger::BuffApplied;
        event.AppliedBuff = &buff;
        event.Target = &hero;
        context.observer.EmitBattleTrigger(event);
    };
    emitBuff();
    driver.onTurn = [&] {
        emitBuff();
        KillAll();
        loop->NotifyVictory();
    };
    Run();
    emitBuff();
    // Counted over the whole log instead of read at one place, since a line from the early or the
    // late trigger would be just as wrong as a missing one.
    EXPECT_EQ(std::count(context.log.lines.begin(), context.log.lines.end(), "buff on " + hero.DisplayName()), 1);
    EXPECT_EQ(context.observer.BattleTriggerSubscriberCount(), 0u);
}

// A card the log double never reads: only its presence in the trigger matters.
class PickedCard final : public domain::IHandCard {
public:
    // Null by default, which gives the case of a hand card that holds no card.
    domain::Card* card = nullptr;
    domain::Card* GetCard() const override { return card; }
    bool IsCardViewAlive() const override { return true; }
    void Destroy() override {}
    void ChangeCard(domain::Card*) override {}
    void SmokeParticle() override {}
    void CardEffect(const std::string&) override {}
};

TEST_F(DomainHandlersTest, EachBattleTriggerWritesItsOwnLineOrNoneAndOnlyALineAsksForTheLog) {
    domain::Player& hero = AddHero();
    AddEnemy("Slime");
    MakeLoop();
    domain::Buff& buff = WeakBuff();
    // Owns the card for the whole test; the cases and the picked hand card hold bare pointers to
    // it.
    const std::unique_ptr<domain::Card> owned = domain::test::MakeRelicCard("Jab");
    domain::Card* card = owned.get();
    PickedCard picked;
    picked.card = card;
    PickedCard empty;
    // One trigger and the lines it should add. An empty list means that the trigger is passed
    // over.
    struct Case {
        const char* name;
        tables::BattleTrigger type;
        domain::Buff* buff;
        domain::Card* card;
        domain::IHandCard* handCard;
        std::vector<std::string> lines;
    };
    // The cases without a line matter as much as the others. "pick without a hand card" does carry
    // a trigger card, so a pick must take its card from the hand card alone; "draw" carries
    // everything and still writes nothing, so the type decides, not the payload.
    const std::vector<Case> cases = {
        {"buff applied", tables::BattleTrigger::BuffApplied, &buff, nullptr, nullptr, {"buff on " + hero.DisplayName()}},
        {"buff applied without a buff", tables::BattleTrigger::BuffApplied, nullptr, nullptr, nullptr, {}},
        {"discard", tables::BattleTrigger::CardDiscard, nullptr, card, nullptr, {"discard"}},
        {"discard at turn end", tables::BattleTrigger::CardTurnEndDiscard, nullptr, card, nullptr, {"discard at turn end"}},
        {"discard without a card", tables::BattleTrigger::CardDiscard, nullptr, nullptr, nullptr, {}},
        {"turn-end discard without a card", tables::BattleTrigger::CardTurnEndDiscard, nullptr, nullptr, nullptr, {}},
        {"selection start", tables::BattleTrigger::HandCardSelectStart, nullptr, card, nullptr, {"select start"}},
        {"selection start without a card", tables::BattleTrigger::HandCardSelectStart, nullptr, nullptr, nullptr, {}},
        {"pick", tables::BattleTrigger::HandCardSelectPick, nullptr, nullptr, &picked, {"picked"}},
        {"pick of a hand card without a card", tables::BattleTrigger::HandCardSelectPick, nullptr, nullptr, &empty, {}},
        {"pick without a hand card", tables::BattleTrigger::HandCardSelectPick, nullptr, card, nullptr, {}},
        {"draw", tables::BattleTrigger::Draw, &buff, card, &picked, {}},
    };
    // Fired from within a turn because the log listens to triggers only while a battle runs.
    driver.onTurn = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            domain::BattleTriggerEvent event;
            event.Type = c.type;
            event.AppliedBuff = c.buff;
            event.Target = &hero;
            event.TriggerCard = c.card;
            event.HandCard = c.handCard;
            // Length before the trigger; what lies beyond it afterwards is this trigger's doing.
            // With 2 lines before and 3 after, the slice holds the one at index 2.
            const size_t before = context.log.lines.size();
            const int32_t lookups = context.logLookups;
            context.observer.EmitBattleTrigger(event);
            const std::vector<std::string> written(context.log.lines.begin() + static_cast<std::ptrdiff_t>(before),
                                                   context.log.lines.end());
            EXPECT_EQ(written, c.lines);
            // A trigger that writes must ask the context for its log exactly once, and one that is
            // passed over must not ask at all, so a busy battle does not pay for triggers nobody
            // logs.
            EXPECT_EQ(context.logLookups - lookups, c.lines.empty() ? 0 : 1);
        }
        KillAll();
        loop->NotifyVictory();
    };
    Run();
}

TEST_F(DomainHandlersTest, ABattleEndedByTheCallerLeavesNoTriggerSubscription) {
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    platform::async::CancellationTokenSource caller;
    // The enemy is left alive and no victory is reported, so the cancelled token is what ends this
    // battle.
    driver.onTurn = [&] { caller.Cancel(); };
    // Taken before the battle starts, as the level the count has to come back to.
    const size_t before = context.observer.BattleTriggerSubscriberCount();
    // Run still asks for the result, so a cancelled battle is expected to complete like any other
    // and not to end in an error.
    Run(caller.Token());
    // With no divider for the battle's end, the subscription cannot have been dropped while
    // handling that event; cancelling needs its own way of letting go.
    EXPECT_EQ(std::count(context.log.lines.begin(), context.log.lines.end(), "divider Code.BattleLog.BattleEnd"), 0);
    EXPECT_EQ(context.observer.BattleTriggerSubscriberCount(), before);
}

TEST_F(DomainHandlersTest, ShieldsLastUntilTheTurnOfTheSideBehindThemEnds) {
    domain::Player& hero = AddHero();
    domain::Enemy& enemy = AddEnemy("Slime");
    ScriptedAction guard("guard", trace);
    StepPicker picker;
    picker.actions = {&guard};
    enemy.SetRootSelector(&picker);
    std::vector<float> heroShieldAtEnemyAction, enemyShieldBeforeGuard, heroShieldAtTurn, enemyShieldAtTurn;
    // Records both shields before adding its own, so the values show what the start of the enemy
    // phase left standing.
    guard.perform = [&](Creature& self) {
        heroShieldAtEnemyAction.push_back(hero.ShieldHandler().Shield());
        enemyShieldBeforeGuard.push_back(self.ShieldHandler().Shield());
        // 7 here against the hero's 5, so a recorded value tells whose shield it was.
        self.ShieldHandler().AddShield(7, &self, false);
    };
    // Round by round: turn 1 sees 0 and 0, the hero takes 5, and the enemy finds 5 and 0 and takes
    // 7. Turn 2 sees 0 and 7, and the enemy phase again finds 5 and 0. Turn 3 sees 0 and 7 and
    // ends the battle, which is why there are three turn values but two enemy actions.
    driver.onTurn = [&] {
        heroShieldAtTurn.push_back(hero.ShieldHandler().Shield());
        enemyShieldAtTurn.push_back(enemy.ShieldHandler().Shield());
        // Added in the third turn as well, before victory, so the hero does hold 5 when the battle
        // ends and the final check for 0 has something to prove.
        hero.ShieldHandler().AddShield(5, &hero, false);
        if (driver.turns == 3) {
            KillAll();
            loop->NotifyVictory();
        }
    };
    MakeLoop();
    Run();
    // The hero's shield lasts through the enemy phase of its round, then ends with the round.
    EXPECT_EQ(heroShieldAtEnemyAction, (std::vector<float>{5, 5}));
    EXPECT_EQ(heroShieldAtTurn, (std::vector<float>{0, 0, 0}));
    // The enemy's shield lasts through the hero's next turn, then ends when its own phase begins.
    EXPECT_EQ(enemyShieldAtTurn, (std::vector<float>{0, 7, 7}));
    EXPECT_EQ(enemyShieldBeforeGuard, (std::vector<float>{0, 0}));
    // The battle's end clears both sides.
    EXPECT_EQ(hero.ShieldHandler().Shield(), 0);
}

// Each battle's shield handler takes list storage an earlier battle's handler gave back: what it
// clears is the living enemies of its own battle only, however many fewer or more there are.
TEST_F(DomainHandlersTest, AnEnemyPhaseClearsOnlyTheShieldsOfThisBattlesLivingEnemies) {
    for (int i = 0; i < 3; ++i) AddEnemy("Slime");
    // The first three enemies, copied before the field is rebuilt; none of the fields below
    // includes them.
    std::vector<Creature*> first = context.enemies;
    // Clears before adding, so each enemy holds exactly 4 whatever the previous pass left it with.
    const auto shieldAll = [&] {
        for (const auto& enemy : enemyObjects) {
            enemy->ShieldHandler().ClearShield();
            enemy->ShieldHandler().AddShield(4, enemy.get(), false);
        }
    };
    // The field is the last count enemies. The list grows to 6, stays at 6, grows to 15 and stays
    // there, so the fields are places 3 to 5, 5 alone, 3 to 14, and 13 to 14. Going from large to
    // small and back would show entries left over from a longer field.
    for (const std::size_t count : {std::size_t{3}, std::size_t{1}, std::size_t{12}, std::size_t{2}}) {
        while (enemyObjects.size() < 3 + count) AddEnemy("Slime");
        // AddEnemy also puts the new enemy on the field, so the field is emptied and filled again
        // with the wanted ones.
        context.enemies.clear();
        for (std::size_t i = enemyObjects.size() - count; i < enemyObjects.size(); ++i) context.enemies.push_back(enemyObjects[i].get());
        shieldAll();
        Creature* dead = context.enemies.back();  // on the field but dead: keeps its shield
        // Remembered and given back at the end of the pass, because this enemy may stand in a
        // later field and should be alive there.
        const float hp = dead->CurrentHp();
        dead->SetCurrentHp(0);
        {
            // Scoped so that the handler is gone before the next pass builds its own, which is
            // what lets list storage pass from one to the next.
            ShieldDomainHandler shields(context);
            shields.ClearEnemies();
        }
        for (const auto& enemy : enemyObjects) {
            // Cleared means on this field and alive. With a count of 1 the single enemy is the
            // dead one, so nobody's shield may change.
            const bool cleared = enemy.get() != dead && std::find(context.enemies.begin(), context.enemies.end(), enemy.get()) != context.enemies.end();
            EXPECT_EQ(enemy->ShieldHandler().Shield(), cleared ? 0 : 4) << count;
        }
        dead->SetCurrentHp(hp);
    }
    for (Creature* enemy : first) EXPECT_GT(enemy->ShieldHandler().Shield(), 0) << "never on the field";
}

// Each battle's end walks a list whose storage an earlier battle's end gave back: it clears the
// buffs of its own field, however many fewer or more enemies stand there, and of no one else.
TEST_F(DomainHandlersTest, EachBattlesEndClearsTheBuffsOfItsOwnFieldOnly) {
    AddHero();
    // Each enemy gets a real buff handler, because the test needs the buff list that AsBuffHandler
    // gives access to.
    const auto enemyWithBuffs = [&](std::string name) -> Creature& { return AddEnemy(std::move(name), std::make_unique<domain::CreatureBuffHandler>()); };
    const auto give = [&](Creature& creature) {
        auto* list = creature.BuffHandler().AsBuffHandler();
        ASSERT_NE(list, nullptr);
        auto applied = list->ApplyBuff(WeakBuff(), &creature, &creature, nullptr, {}, 1);
        ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
        // Makes sure that the buff is held to begin with; otherwise its absence after the battle's
        // end would prove nothing.
        ASSERT_TRUE(creature.BuffHandler().IsApply("Weak"));
    };
    Creature& elsewhere = enemyWithBuffs("Elsewhere");
    give(elsewhere);
    // Empty in the first pass, so the check on an earlier field starts with the second.
    std::vector<Creature*> earlier;  // the field of the battle before, buffed again
    for (const std::size_t count : {std::size_t{3}, std::size_t{1}, std::size_t{12}, std::size_t{2}}) {
        SCOPED_TRACE(count);
        std::vector<Creature*> field;
        for (std::size_t i = 0; i < count; ++i) field.push_back(&enemyWithBuffs("Slime"));
        // Replaces the whole list, which also takes the creature called Elsewhere and the former
        // fields off it.
        context.enemies = field;
        for (Creature* enemy : field) give(*enemy);
        // The previous end took these buffs away, so they are given anew. If the walk still held
        // pointers from the former field in its reused storage, these are the buffs it would
        // clear.
        for (Creature* enemy : earlier) give(*enemy);
        {
            BuffsDomainHandler buffs(context);
            // The handler is called directly with the event, so no other handler or loop step can
            // be what clears the buffs.
            auto end = buffs.Handle(BattleEvent::BattleEnd, BattleEventCtx::None(), {});
            ASSERT_TRUE(clock.RunUntil([&] { return end.IsCompleted(); }));
            EXPECT_FALSE(end.IsFaulted());
        }
        for (Creature* enemy : field) EXPECT_FALSE(enemy->BuffHandler().IsApply("Weak"));
        for (Creature* enemy : earlier) EXPECT_TRUE(enemy->BuffHandler().IsApply("Weak")) << "an earlier battle's field";
        EXPECT_TRUE(elsewhere.BuffHandler().IsApply("Weak")) << "never on the field";
        earlier = field;
    }
}

// A buddy's turn uses the turn stacks of the first living resident of its code and of nobody
// else, wherever that resident stands among the others.
TEST_F(DomainHandlersTest, ABuddysTurnUsesTheStacksOfItsOwnLivingResidentOnly) {
    // One stack of it is spent when its holder's turn starts, so a count that drops from 2 to 1
    // marks whose turn it was.
    const domain::Buff haste(BuffRowOf(4, "Haste", tables::BuffUseTiming::TurnStart));
    Creature& hero = AddHero();
    RosterDouble roster;
    context.roster = &roster;
    std::vector<std::unique_ptr<domain::BuddyCreature>> residents;
    // Builds a buddy with its own buff handler and the hero as its owner argument. The residents
    // are held through unique_ptr, so the references returned stay good while the vector grows.
    const auto resident = [&](std::string code) -> Creature& {
        tables::BuddyRow row{};
        row.Id = static_cast<int32_t>(residents.size()) + 1;
        row.CodeName = code;
        row.DisplayName = code;
        auto creature = std::make_unique<domain::BuddyCreature>(std::make_unique<domain::CreatureBuffHandler>());
        creature->Construct(&context);
        creature->Initialize();
        auto setUp = creature->InitializeBuddy(std::make_shared<const domain::Buddy>(row), &hero);
        // The set-up is expected to be finished on return, so the clock is not pumped for it.
        EXPECT_TRUE(setUp.IsCompletedSuccessfully());
        residents.push_back(std::move(creature));
        return *residents.back();
    };
    Creature& bob = resident("Bob");
    Creature& ann = resident("Ann");
    Creature& annAgain = resident("Ann");
    // Bob stands in front, so taking the first resident outright would be wrong, and Ann's code
    // occurs twice, so the choice between the two depends on who is alive.
    roster.residents = {&bob, &ann, &annAgain};
    struct Case {
        const char* name;
        Creature* holder;
        bool annFallen;
        // Either the holder or null in the cases below, as the holder is the one creature with a
        // stack to lose.
        Creature* spent;  // whose stack the turn spends; none when nobody's
    };
    // With the first Ann fallen, the second one acts: the fallen one's 2 stacks stay at 2 in the
    // third case, and the second one's go from 2 to 1 in the fourth.
    for (const Case c : {Case{"the actor, behind another", &ann, false, &ann}, Case{"another resident", &bob, false, nullptr},
                         Case{"the actor, fallen: the next of its code acts", &ann, true, nullptr},
                         Case{"the next of its code, the first fallen", &annAgain, true, &annAgain}}) {
        SCOPED_TRACE(c.name);
        auto applied = c.holder->BuffHandler().AsBuffHandler()->ApplyBuff(haste, c.holder, c.holder, nullptr, {}, 2);
        ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
        const float hp = ann.CurrentHp();
        // Done after the buff was applied, so the fallen resident does hold stacks that could be
        // spent by mistake.
        if (c.annFallen) ann.SetCurrentHp(0);
        BuffsDomainHandler buffs(context);
        auto turn = buffs.Handle(BattleEvent::BuddyTurnStart, BattleEventCtx::ForBuddyActor("Ann"), {});
        ASSERT_TRUE(clock.RunUntil([&] { return turn.IsCompleted(); }));
        EXPECT_TRUE(turn.IsCompletedSuccessfully());
        EXPECT_EQ(c.holder->BuffHandler().GetStack("Haste"), c.spent == c.holder ? 1 : 2);
        ann.SetCurrentHp(hp);
        // Without this the next case would not start from 2 stacks when the same creature holds
        // the buff again, as Ann does in the first and third.
        c.holder->BuffHandler().AsBuffHandler()->ClearAllForRestore();
    }
    // The roster is a local of this test, so the context must not go on pointing to it.
    context.roster = nullptr;
}

// A battle's end clears a buff wherever the walk reaches, also when that creature is the only
// one holding any: the hero, a living enemy, a resident (a fallen one too); a fallen enemy is
// not walked and keeps its buff.
TEST_F(DomainHandlersTest, ABattlesEndClearsTheOnlyBuffHeldWhereverItsWalkReaches) {
    // Says who holds the one buff in a case. The others have buff handlers with nothing in them,
    // so a walk that skipped ahead on finding an empty creature would miss the holder.
    enum class Holder { Hero, SecondEnemy, Resident, FallenResident, FallenEnemy };
    struct Case {
        Holder holder;
        bool cleared;
    };
    RosterDouble roster;
    context.roster = &roster;
    for (const Case c : {Case{Holder::Hero, true}, Case{Holder::SecondEnemy, true}, Case{Holder::Resident, true},
                         Case{Holder::FallenResident, true}, Case{Holder::FallenEnemy, false}}) {
        SCOPED_TRACE(static_cast<int>(c.holder));
        Creature& hero = AddHero(std::make_unique<domain::CreatureBuffHandler>());
        context.enemies.clear();
        Creature& first = AddEnemy("First", std::make_unique<domain::CreatureBuffHandler>());
        Creature& second = AddEnemy("Second", std::make_unique<domain::CreatureBuffHandler>());
        // Made with AddEnemy for convenience; the assignment to the field below leaves it out
        // again, and it is reached through the roster alone.
        Creature& resident = AddEnemy("Resident", std::make_unique<domain::CreatureBuffHandler>());
        context.enemies = {&first, &second};
        roster.residents = {&resident};
        // The fallen enemy is the first of the two, so a living one still stands behind it. Both
        // resident cases use the same creature and differ in its hp.
        Creature& holder = c.holder == Holder::Hero          ? hero
                           : c.holder == Holder::SecondEnemy ? second
                           : c.holder == Holder::FallenEnemy ? first
                                                             : resident;
        auto applied = holder.BuffHandler().AsBuffHandler()->ApplyBuff(WeakBuff(), &holder, &holder, nullptr, {}, 1);
        ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
        ASSERT_TRUE(holder.BuffHandler().IsApply("Weak"));
        // Lowered after the buff was applied and checked, so the holder falls with the buff on it.
        if (c.holder == Holder::FallenResident || c.holder == Holder::FallenEnemy) holder.SetCurrentHp(0);
        BuffsDomainHandler buffs(context);
        auto end = buffs.Handle(BattleEvent::BattleEnd, BattleEventCtx::None(), {});
        ASSERT_TRUE(clock.RunUntil([&] { return end.IsCompleted(); }));
        EXPECT_TRUE(end.IsCompletedSuccessfully());
        // Here the fallen enemy is the one holder that keeps its buff; a fallen resident loses it
        // like the living.
        EXPECT_EQ(holder.BuffHandler().IsApply("Weak"), !c.cleared);
    }
    context.roster = nullptr;
}

// A battle's end whose clear of one creature waits clears nobody after it until that wait is
// over, then everyone after it; before the wait the walk went on as usual.
TEST_F(DomainHandlersTest, ABattlesEndWaitsForACreaturesClearBeforeClearingTheNextOnes) {
    // Declared before the buff that is built with its address, so it outlives that buff.
    tables::BehaviorTypeRegistry registry;
    RegisterGatedBuffs(registry);
    domain::Buff fade(BuffRowOf(3, "Fade", {}, kGatedEnd), {}, &registry);
    const auto give = [&](Creature& creature, domain::Buff& buff) {
        auto applied = creature.BuffHandler().AsBuffHandler()->ApplyBuff(buff, &creature, &creature, nullptr, {}, 1);
        ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
        ASSERT_TRUE(creature.BuffHandler().IsApply(buff.CodeName().view()));
    };
    Creature& hero = AddHero(std::make_unique<domain::CreatureBuffHandler>());
    Creature& first = AddEnemy("First", std::make_unique<domain::CreatureBuffHandler>());
    Creature& waiting = AddEnemy("Waiting", std::make_unique<domain::CreatureBuffHandler>());
    Creature& last = AddEnemy("Last", std::make_unique<domain::CreatureBuffHandler>());
    context.enemies = {&first, &waiting, &last};
    // Everybody holds the plain buff, so its presence shows exactly how far the walk has come.
    for (Creature* creature : {&hero, &first, &waiting, &last}) give(*creature, WeakBuff());
    // A second buff on the middle enemy. Clearing it runs the gated end, and the walk comes to a
    // halt there.
    give(waiting, fade);
    platform::async::CompletionSource<void> gate;
    BuffBhGatedEnd::Gate = &gate;
    {
        BuffsDomainHandler buffs(context);
        auto end = buffs.Handle(BattleEvent::BattleEnd, BattleEventCtx::None(), {});
        // The condition cannot come true, so the clock runs up to its limit of 3 and the return
        // value is of no interest. This gives the walk the chance to go too far before the checks
        // below.
        clock.RunUntil([] { return false; }, 3);
        // The state at the halt: the hero and the first enemy are done, the gated buff still
        // counts as held, and the last enemy has not been touched. It also shows the order of the
        // walk, the hero before the enemies and those in field order.
        EXPECT_FALSE(end.IsCompleted());
        EXPECT_FALSE(hero.BuffHandler().IsApply("Weak"));
        EXPECT_FALSE(first.BuffHandler().IsApply("Weak"));
        EXPECT_TRUE(waiting.BuffHandler().IsApply("Fade"));
        EXPECT_TRUE(last.BuffHandler().IsApply("Weak")) << "cleared before the wait ended";
        gate.TrySetResult();
        ASSERT_TRUE(clock.RunUntil([&] { return end.IsCompleted(); }));
        EXPECT_TRUE(end.IsCompletedSuccessfully());
    }
    for (Creature* creature : {&waiting, &last}) {
        EXPECT_FALSE(creature->BuffHandler().IsApply("Weak")) << creature->DisplayName();
        EXPECT_FALSE(creature->BuffHandler().IsApply("Fade")) << creature->DisplayName();
    }
    // The gate is a local, so the static pointer would dangle once the test returns.
    BuffBhGatedEnd::Gate = nullptr;
}

// A side's turn end spends one caster-turn-end stack of every buff that side cast, on the hero
// and on the living enemies alike, also when no enemy holds a buff of its own turn end; the
// other side's casts and a fallen enemy's buffs keep theirs.
TEST_F(DomainHandlersTest, ASidesTurnEndSpendsTheCasterTurnEndStacksOfItsOwnCastsOnTheLiving) {
    // Spent when the turn of its caster ends, not that of its holder, so who cast it matters more
    // than who carries it.
    const domain::Buff mark(BuffRowOf(2, "Mark", tables::BuffUseTiming::CasterTurnEnd));
    Creature& hero = AddHero(std::make_unique<domain::CreatureBuffHandler>());
    const auto enemyWithBuffs = [&](std::string name) -> Creature& { return AddEnemy(std::move(name), std::make_unique<domain::CreatureBuffHandler>()); };
    Creature& caster = enemyWithBuffs("Caster");
    Creature& marked = enemyWithBuffs("Marked");
    Creature& fallen = enemyWithBuffs("Fallen");
    const auto give = [&](Creature& from, Creature& to) {
        auto* list = to.BuffHandler().AsBuffHandler();
        ASSERT_NE(list, nullptr);
        // Two stacks, so that one spend leaves the buff in place and a second one uses it up.
        auto applied = list->ApplyBuff(mark, &from, &to, nullptr, {}, 2);
        ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
        ASSERT_EQ(to.BuffHandler().GetStack("Mark"), 2);
    };
    give(caster, hero);
    give(caster, marked);
    // The one cast that goes the other way: the hero's mark on a living enemy, which the enemies'
    // own turn end must leave alone.
    give(hero, caster);
    give(caster, fallen);
    // Falls after being marked, so it holds 2 stacks that no later turn end may touch.
    fallen.SetCurrentHp(0);
    BuffsDomainHandler buffs(context);
    // Read in the order hero, caster, marked, fallen; the expected lists below use the same order.
    const auto stacks = [&] {
        return std::vector<int32_t>{hero.BuffHandler().GetStack("Mark"), caster.BuffHandler().GetStack("Mark"),
                                    marked.BuffHandler().GetStack("Mark"), fallen.BuffHandler().GetStack("Mark")};
    };
    const auto fire = [&](BattleEvent event) {
        auto handled = buffs.Handle(event, BattleEventCtx::None(), {});
        ASSERT_TRUE(clock.RunUntil([&] { return handled.IsCompleted(); }));
        EXPECT_TRUE(handled.IsCompletedSuccessfully());
    };
    fire(BattleEvent::EnemyTurnStart);
    EXPECT_EQ(stacks(), (std::vector<int32_t>{2, 2, 2, 2})) << "a turn's start spends no caster-turn-end stack";
    fire(BattleEvent::EnemyTurnEnd);
    // The caster's marks on the hero and on the living enemy go from 2 to 1. The caster carries
    // the hero's mark and keeps 2.
    EXPECT_EQ(stacks(), (std::vector<int32_t>{1, 2, 1, 2})) << "the enemies' casts";
    fire(BattleEvent::PlayerTurnEnd);
    EXPECT_EQ(stacks(), (std::vector<int32_t>{1, 1, 1, 2})) << "the hero's cast";
    fire(BattleEvent::EnemyTurnEnd);
    // The second spend uses up both marks, and a buff that is gone reads as 0 stacks.
    EXPECT_EQ(stacks(), (std::vector<int32_t>{0, 1, 0, 2})) << "the enemies' casts again";
}

// The battle's count of held buffs decides whether a turn's walks are made at all: a count of 0
// leaves them out (even past a buff it was not told of), a count above 0 or none kept makes them.
TEST_F(DomainHandlersTest, TurnWalksAreLeftOutOnlyWhileTheBattleCountsNoHeldBuff) {
    const domain::Buff mark(BuffRowOf(2, "Mark", tables::BuffUseTiming::CasterTurnEnd));
    Creature& hero = AddHero(std::make_unique<domain::CreatureBuffHandler>());
    Creature& enemy = AddEnemy("Marked", std::make_unique<domain::CreatureBuffHandler>());
    // Cast by the hero, so the hero's turn end is the event that would spend a stack.
    auto applied = enemy.BuffHandler().AsBuffHandler()->ApplyBuff(mark, &hero, &enemy, nullptr, {}, 3);
    ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
    // Counts buffs, not stacks: one buff of 3 stacks is 1.
    ASSERT_EQ(context.tally.Held, 1);
    BuffsDomainHandler buffs(context);
    struct Case {
        bool kept;
        int64_t held;
        int32_t stackAfter;
    };
    // The stacks carry over from case to case: 3 becomes 2, a kept count of 0 leaves it at 2,
    // without a kept count the held value of 0 is disregarded and it drops to 1, and any count
    // above 0, even a wrong one, takes it to 0.
    const Case cases[] = {{true, 1, 2}, {true, 0, 2}, {false, 0, 1}, {true, 5, 0}};
    for (const Case& c : cases) {
        context.keepsTally = c.kept;
        // Overwritten by hand, so the count and the buff really held can disagree.
        context.tally.Held = c.held;
        auto end = buffs.Handle(BattleEvent::PlayerTurnEnd, BattleEventCtx::None(), {});
        ASSERT_TRUE(clock.RunUntil([&] { return end.IsCompleted(); }));
        EXPECT_TRUE(end.IsCompletedSuccessfully());
        EXPECT_EQ(enemy.BuffHandler().GetStack("Mark"), c.stackAfter) << "kept " << c.kept << " held " << c.held;
    }
    context.keepsTally = true;
    // The last case spent the final stack, so 0 is again what is really held.
    context.tally.Held = 0;
}

// The hero's turn end spends the hero's own turn-end stacks first: while one of them waits, no
// caster-turn-end stack of the hero's casts is spent; once it is over, they are.
TEST_F(DomainHandlersTest, TheHerosTurnEndSpendsItsCastsStacksOnlyAfterItsOwnWaitingStackIsOver) {
    tables::BehaviorTypeRegistry registry;
    RegisterGatedBuffs(registry);
    // Given to the hero with a single stack, so spending that stack ends the buff and the end
    // waits at the gate.
    const domain::Buff fade(BuffRowOf(3, "Fade", tables::BuffUseTiming::TurnEnd, kGatedEnd), {}, &registry);
    const domain::Buff mark(BuffRowOf(2, "Mark", tables::BuffUseTiming::CasterTurnEnd));
    Creature& hero = AddHero(std::make_unique<domain::CreatureBuffHandler>());
    Creature& enemy = AddEnemy("Marked", std::make_unique<domain::CreatureBuffHandler>());
    // The hero is the caster whoever receives the buff, so both buffs are due at the hero's turn
    // end.
    const auto give = [&](const domain::Buff& buff, Creature& to, int32_t stack) {
        auto applied = to.BuffHandler().AsBuffHandler()->ApplyBuff(buff, &hero, &to, nullptr, {}, stack);
        ASSERT_TRUE(clock.RunUntil([&] { return applied.IsCompleted(); }));
        ASSERT_EQ(to.BuffHandler().GetStack(buff.CodeName().view()), stack);
    };
    give(fade, hero, 1);
    give(mark, enemy, 3);
    platform::async::CompletionSource<void> gate;
    BuffBhGatedEnd::Gate = &gate;
    BuffsDomainHandler buffs(context);
    auto end = buffs.Handle(BattleEvent::PlayerTurnEnd, BattleEventCtx::None(), {});
    // Lets the clock run to its limit of 3, time enough for a handler that did not wait to spend
    // the mark too early.
    clock.RunUntil([] { return false; }, 3);
    EXPECT_FALSE(end.IsCompleted()) << "the hero's spent stack ends through the gate";
    EXPECT_EQ(enemy.BuffHandler().GetStack("Mark"), 3) << "spent before the hero's own stack was over";
    gate.TrySetResult();
    ASSERT_TRUE(clock.RunUntil([&] { return end.IsCompleted(); }));
    EXPECT_TRUE(end.IsCompletedSuccessfully());
    EXPECT_FALSE(hero.BuffHandler().IsApply("Fade"));
    // One stack less than the 3 given: after the wait the casts are spent once, not skipped and
    // not repeated.
    EXPECT_EQ(enemy.BuffHandler().GetStack("Mark"), 2);
    BuffBhGatedEnd::Gate = nullptr;
}

TEST_F(DomainHandlersTest, ARelicPassWalksItsSnapshotWhateverTheRelicsDoToTheList) {
    // The relics below name their behaviours in JSON and look them up in the shared registry, so
    // it has to be filled first. Other tests register as well, so a repeated call in one process
    // must succeed too.
    ASSERT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
    domain::Player& hero = AddHero();
    AddEnemy("Slime");
    auto makeHealer = [](const char* code) {
        tables::RelicsRow row{};
        row.Id = 900;
        row.CodeName = code;
        row.PlayerTurnBehaviors = R"([{"$type": "RelicsBhHeal", "value": 10}])";
        return std::make_shared<domain::Relics>(row, domain::TextResolver{}, &tables::BehaviorTypeRegistry::Shared());
    };
    // Apart from the local makers, the context's list is the only holder of these relics, so
    // replacing it releases them unless the pass itself keeps them alive.
    context.relics = {makeHealer("First"), makeHealer("Second")};
    // Set before the subscription below, as this change of hp would otherwise trigger the swap
    // before the battle begins.
    hero.SetCurrentHp(20);
    // The first heal of the battle swaps the run's relics for a new one, dropping every other
    // hold on the two being walked.
    bool swapped = false;
    // The handle is kept in a local so that the subscription lasts through the battle.
    auto watch = hero.OnHpChanged.Subscribe([&](float, float) {
        if (swapped) return;
        // Set before the list is replaced, so the later heals leave the new list alone.
        swapped = true;
        context.relics = {makeHealer("Third")};
    });
    std::vector<float> hpAtTurn;
    driver.onTurn = [&] {
        hpAtTurn.push_back(hero.CurrentHp());
        if (driver.turns == 2) {
            KillAll();
            loop->NotifyVictory();
        }
    };
    MakeLoop();
    Run();
    // Round 1: both relics of the snapshot heal 10; round 2: only the one that replaced them.
    EXPECT_EQ(hpAtTurn, (std::vector<float>{40, 50}));
}

// Without relics every step of the relics' handler ends at once, at the battle's start too. A
// turn's pass runs the relics whose list for that turn holds a behaviour: one that heals at the
// enemies' turn leaves the player's turn start at once and heals when the enemies' turn starts,
// and the player's turn start still runs its pass after the end-timing pass.
TEST_F(DomainHandlersTest, ARelicTurnPassRunsOnlyWhereARelicHearsItAndEndsAtOnceWithoutOne) {
    ASSERT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
    domain::Player& hero = AddHero();
    AddEnemy("Slime");
    // Made while there are no relics and used throughout the test, so it has to read the run's
    // list anew at each event.
    RelicsDomainHandler relics(context);
    for (const BattleEvent event : {BattleEvent::BattleStart, BattleEvent::TurnStart, BattleEvent::EnemyTurnStart,
                                    BattleEvent::TurnEnd, BattleEvent::BattleEnd}) {
        auto step = relics.Handle(event, BattleEventCtx::None(), {});
        // Checked straight after the call, with no clock in between: a step with nothing to do may
        // not wait for even one frame.
        EXPECT_TRUE(step.IsCompletedSuccessfully()) << ToString(event);
    }
    auto makeHealer = [](const char* code, bool playerTurn, int value) {
        tables::RelicsRow row{};
        row.Id = 900;
        row.CodeName = code;
        // Written to one of the two columns by the flag; the other stays empty, which makes the
        // relic deaf to that turn.
        const std::string heal = R"([{"$type": "RelicsBhHeal", "value": )" + std::to_string(value) + "}]";
        (playerTurn ? row.PlayerTurnBehaviors : row.EnemyTurnBehaviors) = heal;
        return std::make_shared<domain::Relics>(row, domain::TextResolver{}, &tables::BehaviorTypeRegistry::Shared());
    };
    struct Case {
        BattleEvent event;
        float hpAfter;
    };
    hero.SetCurrentHp(20);
    context.relics = {makeHealer("Nightly", false, 5), nullptr};  // a gap in the run's list is passed over
    // 20 stays 20 at the player's turn start, then 20 + 5 = 25 when the enemies' turn starts.
    for (const Case& c : {Case{BattleEvent::TurnStart, 20}, Case{BattleEvent::EnemyTurnStart, 25}}) {
        auto step = relics.Handle(c.event, BattleEventCtx::None(), {});
        ASSERT_TRUE(clock.RunUntil([&] { return step.IsCompleted(); }));
        EXPECT_TRUE(step.IsCompletedSuccessfully()) << ToString(c.event);
        EXPECT_EQ(hero.CurrentHp(), c.hpAfter) << ToString(c.event);
    }
    context.relics.push_back(makeHealer("Daily", true, 10));
    auto start = relics.Handle(BattleEvent::TurnStart, BattleEventCtx::None(), {});
    ASSERT_TRUE(clock.RunUntil([&] { return start.IsCompleted(); }));
    EXPECT_TRUE(start.IsCompletedSuccessfully());
    // 25 + 10 = 35. A result of 40 would mean that the nightly relic had run here too.
    EXPECT_EQ(hero.CurrentHp(), 35) << "the player-turn healer alone heals at the turn's start";
}

// A relic's bonus that lasts until a timing ends at that timing's pass and at no other, whether
// the run's relics are read in place or only as a copy.
TEST_F(DomainHandlersTest, ARelicBonusEndsAtItsOwnTimingWhicheverWayTheRunsRelicsAreRead) {
    ASSERT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
    domain::Player& hero = AddHero();
    AddEnemy("Slime");
    core::Stat* atk = hero.GetStats()->GetStat("Atk");
    ASSERT_NE(atk, nullptr);
    // Read before any relic acts; the expectations are offsets from it and do not depend on the
    // hero's own value.
    const float base = atk->Value();
    // Each relic adds 4 to the stat at the player's turn start, and the given timing says when
    // that bonus ends.
    auto makeBonus = [](const char* code, const char* endTiming) {
        tables::RelicsRow row{};
        row.Id = 900;
        row.CodeName = code;
        row.PlayerTurnBehaviors =
            std::string(R"([{"$type": "RelicsBhStatBonus", "statCode": "Atk", "value": 4, "endTiming": ")") + endTiming + R"("}])";
        return std::make_shared<domain::Relics>(row, domain::TextResolver{}, &tables::BehaviorTypeRegistry::Shared());
    };
    struct Case {
        BattleEvent event;
        float bonusAfter;
    };
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "read in place" : "read as a copy");
        context.relicsInPlace = inPlace;
        // Two bonuses that end at different timings, with a gap between them that both ways of
        // reading have to pass over.
        context.relics = {makeBonus("Fang", "TurnEnd"), nullptr, makeBonus("Claw", "BattleEnd")};
        RelicsDomainHandler relics(context);
        // Both bonuses give 8. The turn's end removes Fang's and leaves 4; the next turn start
        // brings it back to 8, not 12, so Claw's running bonus is not added twice. The battle's
        // end takes the last 4 away, and the second way of reading starts from the base again.
        for (const Case& c : {Case{BattleEvent::TurnStart, 8}, Case{BattleEvent::EnemyTurnStart, 8}, Case{BattleEvent::TurnEnd, 4},
                              Case{BattleEvent::TurnStart, 8}, Case{BattleEvent::TurnEnd, 4}, Case{BattleEvent::BattleEnd, 0}}) {
            auto step = relics.Handle(c.event, BattleEventCtx::None(), {});
            ASSERT_TRUE(clock.RunUntil([&] { return step.IsCompleted(); }));
            EXPECT_TRUE(step.IsCompletedSuccessfully()) << ToString(c.event);
            EXPECT_EQ(atk->Value(), base + c.bonusAfter) << ToString(c.event);
        }
    }
}

// A buddy's turn divider names the buddy as the roster shows it: the name the turn's payload
// carries when it has one, else the roster's, and none without a roster.
TEST_F(DomainHandlersTest, ABuddyTurnDividerNamesTheBuddyFromThePayloadOrElseTheRoster) {
    RosterDouble roster;
    roster.names = {{"Ann", "Annie"}};
    struct Case {
        const char* name;
        bool withRoster;
        std::string_view carried;
        std::string expected;
    };
    // The carried name wins although the roster knows the buddy. The case without a roster comes
    // last, which also leaves the context without a pointer to the local roster.
    for (const Case& c : {Case{"carried", true, "Shown", "Code.BattleLog.BuddyTurn(Shown,)"},
                          Case{"from the roster", true, {}, "Code.BattleLog.BuddyTurn(Annie,)"},
                          Case{"without a roster", false, {}, "Code.BattleLog.BuddyTurn(,)"}}) {
        SCOPED_TRACE(c.name);
        context.roster = c.withRoster ? &roster : nullptr;
        context.log.dividerArgs.clear();
        BattleLogDomainHandler handler(context);
        // Carries the code alone; the shown name is filled in by the next line and is empty in two
        // of the three cases.
        BattleEventCtx ctx = BattleEventCtx::ForBuddyActor("Ann");
        ctx.BuddyActorName = c.carried;
        // The divider is written straight from the event, so the handler need not be subscribed to
        // triggers, and the step must be complete on return.
        ASSERT_TRUE(handler.Opening().Handle(BattleEvent::BuddyTurnStart, ctx, {}).IsCompletedSuccessfully());
        EXPECT_EQ(context.log.dividerArgs, std::vector<std::string>{c.expected});
    }
}

TEST_F(DomainHandlersTest, EachLogSlotDeclaresExactlyTheEventsItWritesFor) {
    RosterDouble roster;
    roster.names = {{"Ann", "Annie"}};
    context.roster = &roster;
    const auto& events = kKnownEvents;
    for (const bool opening : {true, false}) {
        for (const BattleEvent event : events) {
            SCOPED_TRACE(std::string(ToString(event)) + (opening ? " opening" : " closing"));
            // A fresh handler each time, already listening, so that opening and closing the
            // battle's subscription both show.
            BattleLogDomainHandler handler(context);
            handler.Subscribe();
            context.log.lines.clear();
            context.log.resets = context.log.stops = 0;
            BattleLogDomainHandler::Slot& slot = opening ? handler.Opening() : handler.Closing();
            // The same payload for each event; the buddy's code is there for the event that needs
            // an actor.
            auto done = slot.Handle(event, BattleEventCtx::ForBuddyActor("Ann"), {});
            ASSERT_TRUE(done.IsCompletedSuccessfully());
            // Any trace counts as acting: a line, a reset, a stop, or the subscription made above
            // being gone.
            const bool acted = !context.log.lines.empty() || context.log.resets > 0 || context.log.stops > 0 ||
                               !handler.IsSubscribed();
            // Checked in both directions: an event that is declared but leaves no trace fails just
            // like one that acts without being declared.
            EXPECT_EQ(slot.Handles(event), acted);
        }
    }
    // The two slots never both answer one event.
    for (const BattleEvent event : events)
        EXPECT_FALSE(BattleLogDomainHandler(context).Opening().Handles(event) && BattleLogDomainHandler(context).Closing().Handles(event));
}

}  // namespace
}  // namespace cb::battle::test
