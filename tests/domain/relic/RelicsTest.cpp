// The relic model: the lists read from the row once (and checked at load), trigger dispatch, the
// end timings, the per-battle reset, the behaviour gates and the damage multiplier.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/creature/DamageContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "tests/fixtures/RelicFixture.h"

namespace cb::domain::test {
namespace {

// Builds relics from small JSON cells, fires their triggers and compares what the behaviours wrote
// into one shared journal, so the order of runs, the payloads and the gating can be read from
// plain strings. The probe behaviour and the test conditions do the writing, and the fixture
// supplies the relics, the battle and a table of the trigger operations. The journal and the
// switches of the helper classes are static and outlive a test: the fixture's constructor clears
// the journal and resets the condition, while a test that sets the probe's Pending source must
// null it again.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Turns a payload into the text behind the colon of a journal line. Visiting needs a matching
// overload for each payload type, so a new type without one does not compile. Fractions are cut
// off: a damage of 12.0 prints as 12.
std::string Describe(const RelicTriggerPayload& payload) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "-"; }
        std::string operator()(Card* card) const { return card ? card->CodeName().str() : "null"; }
        std::string operator()(Creature* creature) const { return creature ? creature->DisplayName() : "null"; }
        std::string operator()(float value) const { return std::to_string(static_cast<int>(value)); }
        // The creature named is the other side of the blow: the one hit when the relic's owner
        // deals damage, and the one striking when the owner takes it.
        std::string operator()(const RelicDamageDealt& d) const { return d.TakeCreature->DisplayName() + "/" + std::to_string(static_cast<int>(d.DamageValue)); }
        std::string operator()(const RelicDamageTaken& d) const { return d.ApplyCreature->DisplayName() + "/" + std::to_string(d.Damage); }
        std::string operator()(const RelicBuffEvent& e) const {
            return e.AppliedBuff->CodeName().str() + "/" + e.UseCreature->DisplayName() + "/" + e.TakeCreature->DisplayName();
        }
    };
    return std::visit(Visitor{}, payload);
}

// The gate is taken by value because a coroutine keeps its parameters across the wait; a reference
// could outlive what it refers to. The answer was settled before the wait and is only passed on.
platform::async::Task<bool> AfterGate(platform::async::Task<void> gate, bool fired) {
    co_await std::move(gate);
    co_return fired;
}

// Records each trigger it gets and fires behind the gates; "fail" throws, "pending" leaves an
// interaction open until the test completes it, "waits" keeps its run itself going until then,
// "only" restricts it to a column.
class RelicsBhTestProbe final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Borrowed from the test that owns the source. While it is null, "pending" and "waits" have no
    // effect and the probe completes at once.
    static inline platform::async::CompletionSource<void>* Pending = nullptr;

    platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct) override {
        // Throws before the gates are asked and before anything is journaled, so a failing probe
        // leaves no line and uses up none of its allowed runs.
        if (fail) throw std::runtime_error("probe " + tag + " failed");
        const bool fired = CheckTriggerable(relics, context);
        // A gated run is journaled too, with a mark. That lets a test tell a behaviour that was
        // reached but refused from one that was never reached.
        Journal().push_back(tag + ":" + Describe(obj) + (fired ? "" : " (gated)"));
        // The line above is already written when the run starts to wait, so a waiting probe shows
        // in the journal while those after it do not.
        if (waits && Pending) return AfterGate(Pending->Task(), fired);
        return platform::async::Task<bool>::FromResult(fired);
    }
    // The base decides whether there is anything to end. Only a true answer is journaled, so
    // ending twice after one firing gives one line.
    bool OnEnd(Relics& relics, IBattleContext* context) override {
        const bool fired = RelicsBehavior::OnEnd(relics, context);
        if (fired) Journal().push_back("end:" + tag);
        return fired;
    }
    // Separate from the run itself: the probe's run is over, but its interaction stays open.
    // ExecuteAcquireAsync waits for this task, the plain ExecuteAcquire does not.
    platform::async::Task<void> GetPendingTask() override {
        if (pending && Pending) return Pending->Task();
        return platform::async::Task<void>::CompletedTask();
    }
    // The view points into this probe's own string and is valid only as long as the probe lives.
    std::string_view OnlySlotColumn() const override { return only; }

    std::string tag;
    bool fail = false;
    bool pending = false;
    bool waits = false;
    std::string only;
};
// Lists just the probe's own JSON fields. The ones the tests also write, such as usesPerTurn,
// endTiming and conditions, are not declared here; they come with the shared relic part wrapped
// around the list.
const tables::BehaviorClassInfo& RelicsBhTestProbe::StaticClass() {
    static const tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhTestProbe>("RelicsBhTestProbe")
                                                                                     .Field("tag", &RelicsBhTestProbe::tag)
                                                                                     .Field("fail", &RelicsBhTestProbe::fail)
                                                                                     .Field("pending", &RelicsBhTestProbe::pending)
                                                                                     .Field("waits", &RelicsBhTestProbe::waits)
                                                                                     .Field("only", &RelicsBhTestProbe::only));
    return info;
}

// A condition the test switches; it journals every ally it is asked about.
class BhCdTestSwitch final : public BehaviorCondition {
    CB_BEHAVIOR_CLASS()
public:
    // Answers the question without a target only. The overload with a target ignores it.
    static inline bool Holds = true;
    static inline std::string Refuse;
    bool IsCondition(const BehaviorConditionArgs&, IBattleContext*) const override { return Holds; }
    // Journals before it answers, so refused creatures appear as well. Only a condition named "A"
    // refuses, and only the creature named in Refuse: with "b1" there, A turns b1 down while B
    // would accept it.
    bool IsCondition(const BehaviorConditionArgs&, IBattleContext*, Creature* target) const override {
        Journal().push_back("ask " + name + " " + (target ? target->DisplayName() : "-"));
        return !target || target->DisplayName() != Refuse || name != "A";
    }
    std::string name;
};
const tables::BehaviorClassInfo& BhCdTestSwitch::StaticClass() {
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<BhCdTestSwitch>("BhCdTestSwitch")
                                                      .Root(BehaviorCondition::StaticRoot())
                                                      .Field("name", &BhCdTestSwitch::name)
                                                      .Build();
    return info;
}

// Filled once, on the first call, and then shared by all tests of the program. The static flag
// exists for its initializer, which runs the registrations exactly one time.
const tables::BehaviorTypeRegistry& ProbeRegistry() {
    static tables::BehaviorTypeRegistry registry;
    static const bool ready = [] {
        RegisterBuffBehaviors(registry);
        RegisterCardBehaviors(registry);
        RegisterRelicBehaviors(registry);
        registry.Register(BhCdTestSwitch::StaticClass());
        return registry.Register(RelicsBhTestProbe::StaticClass());
    }();
    (void)ready;
    return registry;
}

// Pastes the extra fields in as raw JSON: the tag b with the extra "fail":true gives
// {"$type":"RelicsBhTestProbe","tag":"b","fail":true}. Nothing is escaped, so a tag must not
// contain quotes.
std::string Probe(const std::string& tag, const std::string& extra = "") {
    return R"({"$type":"RelicsBhTestProbe","tag":")" + tag + "\"" + (extra.empty() ? "" : "," + extra) + "}";
}
std::string List(std::initializer_list<std::string> items) {
    std::string out = "[";
    // A length above 1 means that something already follows the opening bracket, so a comma is
    // due. No items at all gives [].
    for (const auto& item : items) out += (out.size() > 1 ? "," : "") + item;
    return out + "]";
}

class RelicsModel : public ::testing::Test {
protected:
    // These are statics, so without the reset a test would see the lines and switches left by the
    // one that ran before it.
    RelicsModel() {
        Journal().clear();
        BhCdTestSwitch::Holds = true;
        BhCdTestSwitch::Refuse.clear();
    }
    // Each relic made here is called "Probe", which is the name that shows up in the battle's
    // relic log.
    std::unique_ptr<Relics> Make(const std::map<std::string, std::string>& cells) { return MakeRelic("Probe", cells, ProbeRegistry()); }
    // For triggers that must finish within the call. A fault is thrown again, since a failed task
    // also counts as completed and would otherwise pass unnoticed.
    static void Run(platform::async::Task<void> task) {
        ASSERT_TRUE(task.IsCompleted());
        if (task.IsFaulted()) std::rethrow_exception(task.Exception());
    }
    RelicBattleFixture world{1};

    // Every trigger operation of the relic, with what a probe of its slot journals for it.
    struct Trigger {
        // Nothing runs when the table is built; the operation starts when this is called, so a
        // test can clear the journal first.
        std::function<platform::async::Task<void>()> fire;
        std::string expected;
    };
    // Takes the relic and the card by their owners but keeps only raw pointers, so both must
    // outlive the returned operations.
    std::vector<Trigger> Triggers(const std::unique_ptr<Relics>& relic, const std::unique_ptr<Card>& card) {
        // The operations outlive this call: they hold what they hand over by value.
        Creature* foe = &*world.enemies[0];
        // The battle keeps its buffs as const while the relic's hooks take a plain reference,
        // hence the cast.
        Buff* buff = const_cast<Buff*>(world.battle.buffs.at("Poison").get());
        IBattleContext* ctx = &world.battle;
        Creature* hero = world.hero.get();
        Relics* r = relic.get();
        Card* c = card.get();
        // The expected text is the slot's prefix, a colon and the described payload. For buffs the
        // user comes before the taker, so a buff the player takes from the enemy reads e1/hero.
        // The acquire slot appears twice, since two operations fire it, which makes 23 entries for
        // 22 slots.
        return {
            {[=] { return r->ExecuteAcquire(ctx); }, "aq:-"},
            {[=] { return r->ExecuteAcquireAsync(ctx); }, "aq:-"},
            {[=] { return r->ExecuteGameStart(ctx); }, "gs:-"},
            {[=] { return r->ExecuteBattleStart(ctx); }, "bs:-"},
            {[=] { return r->ExecuteBattleEnd(ctx); }, "be:-"},
            {[=] { return r->ExecuteRest(ctx); }, "r:-"},
            {[=] { return r->ExecuteShop(ctx); }, "s:-"},
            {[=] { return r->ExecutePlayerTurn(ctx); }, "pt:-"},
            {[=] { return r->ExecuteEnemyTurn(ctx); }, "et:-"},
            {[=] { return r->ExecuteApplyDamage(foe, 12.0f, ctx, {}); }, "ad:e1/12"},
            {[=] { return r->ExecuteTakeDamage(foe, 7, ctx, {}); }, "td:e1/7"},
            {[=] { return r->ExecuteChangedHp(55.0f, ctx, {}); }, "hc:55"},
            {[=] { return r->ExecuteCardUsed(c, ctx); }, "cu:Strike"},
            {[=] { return r->ExecuteCardDraw(c, ctx); }, "cd:Strike"},
            {[=] { return r->ExecuteHandEmpty(ctx); }, "he:-"},
            {[=] { return r->ExecuteBootyCardGet(c, ctx); }, "bcg:Strike"},
            {[=] { return r->ExecutePlayerBuffApply(*buff, hero, foe, ctx, {}); }, "pba:Poison/hero/e1"},
            {[=] { return r->ExecuteEnemyBuffApply(*buff, foe, hero, ctx, {}); }, "eba:Poison/e1/hero"},
            {[=] { return r->ExecutePlayerBuffTake(*buff, foe, hero, ctx, {}); }, "pbt:Poison/e1/hero"},
            {[=] { return r->ExecuteEnemyBuffTake(*buff, hero, foe, ctx, {}); }, "ebt:Poison/hero/e1"},
            {[=] { return r->ExecuteEnemyKill(foe, ctx); }, "ek:e1"},
            {[=] { return r->ExecuteCriticalHit(foe, ctx, {}); }, "ch:e1"},
            {[=] { return r->ExecuteEvasion(ctx, {}); }, "ev:-"},
        };
    }
};

TEST_F(RelicsModel, EachTriggerRunsItsOwnListWithItsPayload) {
    std::map<std::string, std::string> cells;
    // Puts one probe into each column, tagged with that slot's prefix. A trigger that walked the
    // wrong list would then journal the wrong tag.
    for (const auto& slot : Relics::Slots()) cells[std::string(slot.Column)] = List({Probe(std::string(slot.Prefix))});
    auto relic = Make(cells);
    auto card = MakeRelicCard("Strike");
    const std::vector<Trigger> cases = Triggers(relic, card);
    for (const auto& c : cases) {
        Journal().clear();
        Run(c.fire());
        EXPECT_EQ(Journal(), std::vector<std::string>{c.expected});
    }
    // One probe for each of the 22 columns: none was dropped on reading and none was read into two
    // lists.
    EXPECT_EQ(relic->AllBehaviors().size(), 22u);
}

// The restricted probe is dropped when the list is read, not skipped at each run, so the battle
// start list holds one entry and not two. A cell with the JSON value null gives an empty list just
// like a column without a cell.
TEST_F(RelicsModel, ARestrictedBehaviourStaysOnlyInItsColumnAndNullsAreEmpty) {
    const std::string onlyAcquire = Probe("x", R"("only":"AcquireBehaviors")");
    auto relic = Make({{"AcquireBehaviors", List({onlyAcquire})},
                       {"BattleStartBehaviors", List({onlyAcquire, Probe("free")})},
                       {"ShopBehaviors", "null"},
                       {"RestBehaviors", ""}});
    EXPECT_EQ(relic->List(Relics::SlotId::Acquire).size(), 1u);
    ASSERT_EQ(relic->List(Relics::SlotId::BattleStart).size(), 1u);
    Run(relic->ExecuteBattleStart(&world.battle));
    EXPECT_EQ(Journal(), std::vector<std::string>{"free:-"});
    EXPECT_TRUE(relic->List(Relics::SlotId::Shop).empty());
    EXPECT_TRUE(relic->List(Relics::SlotId::Rest).empty());
    EXPECT_TRUE(relic->List(Relics::SlotId::CardUse).empty());
    // No list anywhere: the operation completes at once.
    Run(relic->ExecuteShop(&world.battle));
}

// A relic hears a trigger exactly when the trigger's list holds a behaviour (the ones its callers
// pass over run nothing): one probe per relic in one column, and a behaviour its column drops.
TEST_F(RelicsModel, ARelicHearsTheTriggersWhoseListsHoldABehaviour) {
    const auto slots = Relics::Slots();
    for (size_t with = 0; with < slots.size(); ++with) {
        auto relic = Make({{std::string(slots[with].Column), List({Probe(std::string(slots[with].Prefix))})}});
        // The position in Slots() is used as the slot id, so the order of that table and of the
        // enum must agree.
        for (size_t asked = 0; asked < slots.size(); ++asked)
            EXPECT_EQ(relic->Hears(static_cast<Relics::SlotId>(asked)), asked == with) << slots[with].Column << " asked " << slots[asked].Column;
    }
    // The cell has text but its only behaviour is dropped, so what counts is the list as read and
    // not whether the column is filled.
    auto dropped = Make({{"BattleStartBehaviors", List({Probe("x", R"("only":"AcquireBehaviors")")})}});
    EXPECT_FALSE(dropped->Hears(Relics::SlotId::BattleStart));
    EXPECT_FALSE(Make({})->Hears(Relics::SlotId::CardUse));
}

// A creature's hook is heard exactly when firing it runs a behaviour: for every hook and a
// relic with one probe in any one column, the creatures' ask and the hook's own walk agree.
TEST_F(RelicsModel, ACreaturesHookIsHeardExactlyWhenFiringItRunsABehaviour) {
    Creature& foe = *world.enemies[0];
    Buff& buff = const_cast<Buff&>(*world.battle.buffs.at("Poison"));
    IBattleContext* ctx = &world.battle;
    struct Case {
        RelicHook hook;
        // Takes the relic as an argument because the loop below makes a new one for each column
        // and runs the same hooks on it.
        std::function<platform::async::Task<void>(Relics&)> fire;
    };
    const std::vector<Case> cases = {
        {RelicHook::ApplyDamage, [&](Relics& r) { return r.ExecuteApplyDamage(&foe, 12.0f, ctx, {}); }},
        {RelicHook::TakeDamage, [&](Relics& r) { return r.ExecuteTakeDamage(&foe, 7, ctx, {}); }},
        {RelicHook::ChangedHp, [&](Relics& r) { return r.ExecuteChangedHp(55.0f, ctx, {}); }},
        {RelicHook::PlayerBuffApply, [&](Relics& r) { return r.ExecutePlayerBuffApply(buff, world.hero.get(), &foe, ctx, {}); }},
        {RelicHook::EnemyBuffApply, [&](Relics& r) { return r.ExecuteEnemyBuffApply(buff, &foe, world.hero.get(), ctx, {}); }},
        {RelicHook::PlayerBuffTake, [&](Relics& r) { return r.ExecutePlayerBuffTake(buff, &foe, world.hero.get(), ctx, {}); }},
        {RelicHook::EnemyBuffTake, [&](Relics& r) { return r.ExecuteEnemyBuffTake(buff, world.hero.get(), &foe, ctx, {}); }},
        {RelicHook::CriticalHit, [&](Relics& r) { return r.ExecuteCriticalHit(&foe, ctx, {}); }},
        {RelicHook::Evasion, [&](Relics& r) { return r.ExecuteEvasion(ctx, {}); }},
    };
    size_t heard = 0;
    for (const auto& slot : Relics::Slots()) {
        auto relic = Make({{std::string(slot.Column), List({Probe(std::string(slot.Prefix))})}});
        for (const Case& c : cases) {
            Journal().clear();
            Run(c.fire(*relic));
            // Asks through the interface the creatures use, which takes a hook and not a slot id.
            const IRelicHooks& hooks = *relic;
            EXPECT_EQ(hooks.Hears(c.hook), !Journal().empty()) << slot.Column << " asked " << static_cast<int>(c.hook);
            heard += hooks.Hears(c.hook) ? 1 : 0;
        }
    }
    // Guards against a test that agrees for the wrong reason: if no hook were ever heard and none
    // ever ran, each comparison above would still hold. Nine hooks heard once each give a sum of
    // 9.
    EXPECT_EQ(heard, cases.size()) << "each hook is heard from its one column";
    EXPECT_FALSE(static_cast<const IRelicHooks&>(*Make({})).Hears(RelicHook::ApplyDamage));
}

// A relic with one slot filled: every other trigger completes at once and runs nothing, its own
// runs its probe with the payload (both acquire operations fire the acquire slot).
TEST_F(RelicsModel, ARelicWithOneFilledSlotRunsOnlyThatSlotsTriggers) {
    auto card = MakeRelicCard("Strike");
    for (const auto& slot : Relics::Slots()) {
        auto relic = Make({{std::string(slot.Column), List({Probe(std::string(slot.Prefix))})}});
        // The colon closes the prefix, so only a whole prefix can match and not the start of a
        // longer one.
        const std::string own = std::string(slot.Prefix) + ":";
        size_t heard = 0;
        for (const auto& trigger : Triggers(relic, card)) {
            Journal().clear();
            Run(trigger.fire());
            const bool ownSlot = trigger.expected.starts_with(own);
            heard += ownSlot ? 1 : 0;
            EXPECT_EQ(Journal(), ownSlot ? std::vector<std::string>{trigger.expected} : std::vector<std::string>{})
                << slot.Column << " fired " << trigger.expected;
        }
        // The acquire slot counts 2 here because both of its operations run the list; the other
        // slots count 1.
        EXPECT_GE(heard, 1u) << slot.Column;
    }
}

// The walks over every behaviour pass over the empty lists: the filled ones, the first and the
// last slot among them, still come in slot order, each front to back.
TEST_F(RelicsModel, EveryBehaviourComesInSlotOrderOverTheFilledListsOnly) {
    // The cells sit in a map sorted by column name, which would give aq, cu, ev, hc. The expected
    // order differs from that, so it can only come from the slots.
    auto relic = Make({{"EvasionBehaviors", List({Probe("ev1"), Probe("ev2")})},
                       {"CardUseBehaviors", List({Probe("cu")})},
                       {"AcquireBehaviors", List({Probe("aq")})},
                       {"HpValueChangedBehaviors", List({Probe("hc")})}});
    std::vector<std::string> tags;
    // Casting to a reference throws if a behaviour is of another class, so a wrong entry cannot
    // slip through as a null.
    for (RelicsBehavior* behavior : relic->AllBehaviors()) tags.push_back(dynamic_cast<RelicsBhTestProbe&>(*behavior).tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"aq", "hc", "cu", "ev1", "ev2"}));
    EXPECT_TRUE(Make({})->AllBehaviors().empty());
}

// The exception does not leave the call: it is stored in the returned task. Probe b fails before
// it writes its line and c is not reached, so only a is in the journal.
TEST_F(RelicsModel, AFailingBehaviourEndsTheWalkWithItsFailure) {
    auto relic = Make({{"PlayerTurnBehaviors", List({Probe("a"), Probe("b", R"("fail":true)"), Probe("c")})}});
    auto task = relic->ExecutePlayerTurn(&world.battle);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(task.Exception()), std::runtime_error);
    EXPECT_EQ(Journal(), std::vector<std::string>{"a:-"});
}

TEST_F(RelicsModel, TheAwaitedAcquireWaitsForEachPendingInteraction) {
    platform::async::CompletionSource<void> gate;
    RelicsBhTestProbe::Pending = &gate;
    auto relic = Make({{"AcquireBehaviors", List({Probe("swap", R"("pending":true)"), Probe("after")})}});
    auto awaited = relic->ExecuteAcquireAsync(&world.battle);
    EXPECT_FALSE(awaited.IsCompleted());
    EXPECT_EQ(Journal(), std::vector<std::string>{"swap:-"});
    // Completing the source resumes the walk on the spot, which is why the next lines can check
    // the result without waiting.
    gate.SetResult();
    EXPECT_TRUE(awaited.IsCompletedSuccessfully());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"swap:-", "after:-"}));

    Journal().clear();
    // A second source is needed because the first is already completed and would hold nothing
    // back.
    platform::async::CompletionSource<void> open;
    RelicsBhTestProbe::Pending = &open;
    Run(relic->ExecuteAcquire(&world.battle));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"swap:-", "after:-"})) << "the plain acquire does not wait";
    // Completed before the source leaves its scope, so the interaction the plain acquire left open
    // does not outlast it.
    open.SetResult();
    RelicsBhTestProbe::Pending = nullptr;
}

// A behaviour whose run waits, or whose awaited interaction stays open, holds the walk there:
// the ones after it run once it is through, and a failure after the wait ends the walk as one
// before it would.
TEST_F(RelicsModel, AWaitingBehaviourHoldsTheRestOfTheWalk) {
    struct Case {
        std::string name;
        bool acquire;  // the awaited acquire, else the player's turn
        std::vector<std::string> list;
        // The journal while the gate is still closed. It includes the waiting probe, which writes
        // its line before it waits.
        std::vector<std::string> before;
        // The whole journal once the gate is open, not just the new lines. In the case that fails
        // after the wait it equals the earlier one, because b throws without writing and c never
        // runs.
        std::vector<std::string> after;
        bool faults;
    };
    const std::vector<Case> cases = {
        {"run waits", false, {Probe("a", R"("waits":true)"), Probe("b"), Probe("c")}, {"a:-"}, {"a:-", "b:-", "c:-"}, false},
        {"fails after the wait", false, {Probe("a", R"("waits":true)"), Probe("b", R"("fail":true)"), Probe("c")}, {"a:-"}, {"a:-"}, true},
        {"second waits", false, {Probe("a"), Probe("b", R"("waits":true)"), Probe("c")}, {"a:-", "b:-"}, {"a:-", "b:-", "c:-"}, false},
        {"second's interaction open", true, {Probe("a"), Probe("b", R"("pending":true)"), Probe("c")}, {"a:-", "b:-"}, {"a:-", "b:-", "c:-"}, false},
    };
    for (const auto& c : cases) {
        Journal().clear();
        platform::async::CompletionSource<void> gate;
        RelicsBhTestProbe::Pending = &gate;
        // Joins the items the way List does, which takes only an initializer list and so cannot be
        // given a vector.
        std::string items = "[";
        for (const auto& item : c.list) items += (items.size() > 1 ? "," : "") + item;
        auto relic = Make({{c.acquire ? "AcquireBehaviors" : "PlayerTurnBehaviors", items + "]"}});
        auto task = c.acquire ? relic->ExecuteAcquireAsync(&world.battle) : relic->ExecutePlayerTurn(&world.battle);
        EXPECT_FALSE(task.IsCompleted()) << c.name;
        EXPECT_EQ(Journal(), c.before) << c.name;
        gate.SetResult();
        EXPECT_EQ(task.IsFaulted(), c.faults) << c.name;
        EXPECT_EQ(task.IsCompletedSuccessfully(), !c.faults) << c.name;
        EXPECT_EQ(Journal(), c.after) << c.name;
        // The gate is local to this pass of the loop, so the shared pointer must be cleared before
        // the gate is gone.
        RelicsBhTestProbe::Pending = nullptr;
    }
}

// The battle's end also ends what was meant for a turn or for the battle's start, but not what
// ends at None. Removing a relic therefore needs both timings. The ended probes come in slot
// order: those of the player's turn before those of the enemy kill.
TEST_F(RelicsModel, EndTimingEndsTheBehavioursItCovers) {
    const std::vector<std::string> timings = {"None", "TurnStart", "TurnEnd", "BattleStart", "BattleEnd"};
    struct Case {
        RelicsBhEndTiming timing;
        std::vector<std::string> ended;
    };
    const std::vector<Case> cases = {
        {RelicsBhEndTiming::None, {"end:None"}},
        {RelicsBhEndTiming::TurnStart, {"end:TurnStart"}},
        {RelicsBhEndTiming::TurnEnd, {"end:TurnEnd"}},
        {RelicsBhEndTiming::BattleStart, {"end:BattleStart"}},
        {RelicsBhEndTiming::BattleEnd, {"end:TurnStart", "end:TurnEnd", "end:BattleStart", "end:BattleEnd"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> probes;
        for (const auto& t : timings) probes.push_back(Probe(t, "\"endTiming\":\"" + t + "\""));
        auto relic = Make({{"PlayerTurnBehaviors", "[" + probes[0] + "," + probes[1] + "," + probes[2] + "]"},
                           {"EnemyKillBehaviors", "[" + probes[3] + "," + probes[4] + "]"}});
        // Each probe has to fire first, since an end reaches only what has fired since the last
        // one; the second end below finds nothing for that reason.
        Run(relic->ExecutePlayerTurn(&world.battle));
        Run(relic->ExecuteEnemyKill(world.enemies[0].get(), &world.battle));
        Journal().clear();
        relic->EndTiming(c.timing, &world.battle);
        EXPECT_EQ(Journal(), c.ended) << static_cast<int>(c.timing);
        Journal().clear();
        relic->EndTiming(c.timing, &world.battle);
        EXPECT_TRUE(Journal().empty()) << "a second end after one firing ends nothing";
    }
}

// A relic whose behaviours all end at one timing: asked at each timing, it ends them at that one
// and, unless they end at none, at the battle's end, and nothing at any other.
TEST_F(RelicsModel, ARelicWithOneEndTimingEndsItsBehavioursOnlyWhenThatTimingCovers) {
    const std::vector<std::pair<std::string, RelicsBhEndTiming>> timings = {
        {"None", RelicsBhEndTiming::None},         {"TurnStart", RelicsBhEndTiming::TurnStart},
        {"TurnEnd", RelicsBhEndTiming::TurnEnd},   {"BattleStart", RelicsBhEndTiming::BattleStart},
        {"BattleEnd", RelicsBhEndTiming::BattleEnd}};
    for (const auto& [held, heldTiming] : timings) {
        for (const auto& [asked, askedTiming] : timings) {
            SCOPED_TRACE(held + " asked at " + asked);
            const std::string probe = Probe(held, "\"endTiming\":\"" + held + "\"");
            // Three probes with one timing, spread over two slots, so a covered end must give
            // three lines and not stop at the first list or the first entry.
            auto relic = Make({{"PlayerTurnBehaviors", "[" + probe + "]"}, {"RestBehaviors", "[" + probe + "," + probe + "]"}});
            Run(relic->ExecutePlayerTurn(&world.battle));
            Run(relic->ExecuteRest(&world.battle));
            Journal().clear();
            relic->EndTiming(askedTiming, &world.battle);
            // Held at TurnEnd and asked at BattleEnd is covered; held at None and asked at
            // BattleEnd is not, and neither is TurnStart asked at TurnEnd.
            const bool covered = askedTiming == heldTiming || (askedTiming == RelicsBhEndTiming::BattleEnd && heldTiming != RelicsBhEndTiming::None);
            EXPECT_EQ(Journal(), covered ? std::vector<std::string>(3, "end:" + held) : std::vector<std::string>{});
        }
    }
}

// One behaviour's answers over a run of triggers: each step is a turn number, "B" (battle
// start), "E" (its end timing) or "C" (clone the relic); the fired flags follow.
TEST_F(RelicsModel, GatesFollowTurnsBattlesAndEnds) {
    struct Case {
        std::string gates;
        // Only the turn numbers fire the relic, so the flags are fewer than the steps when a
        // letter is among them.
        std::vector<std::string> steps;
        std::string fired;
    };
    // With two uses per turn and three per battle, turn 1 allows two runs and gates the third;
    // turn 2 allows one more, which is the third of the battle, and gates the next: 11010. Zero
    // and negative limits mean no limit. A behaviour that triggers once is freed by its end or by
    // cloning, but not by a battle start.
    const std::vector<Case> cases = {
        {R"("usesPerTurn":1)", {"1", "1", "2", "2", "3"}, "10101"},
        {R"("usesPerBattle":2)", {"1", "2", "3", "B", "4"}, "1101"},
        {R"("hasTriggeredOnce":true,"endTiming":"TurnEnd")", {"1", "1", "E", "2", "2"}, "1010"},
        {R"("hasTriggeredOnce":true)", {"1", "2", "B", "3", "E", "4"}, "1001"},
        {R"("hasTriggeredOnce":true)", {"1", "2", "C", "3"}, "101"},
        {R"("usesPerTurn":0,"usesPerBattle":-1)", {"1", "1", "1"}, "111"},
        {R"("usesPerTurn":2,"usesPerBattle":3)", {"1", "1", "1", "2", "2"}, "11010"},
    };
    for (const auto& c : cases) {
        auto relic = Make({{"PlayerTurnBehaviors", List({Probe("p", c.gates)})}});
        std::string fired;
        for (const auto& step : c.steps) {
            if (step == "B") {
                relic->ResetAllBehaviorBattleState(&world.battle);
                continue;
            }
            if (step == "E") {
                // The two calls together cover all five end timings, so the step works whichever
                // timing the case uses.
                relic->EndTiming(RelicsBhEndTiming::BattleEnd, &world.battle);
                relic->EndTiming(RelicsBhEndTiming::None, &world.battle);
                continue;
            }
            if (step == "C") {
                // The original is destroyed by the assignment, so the steps that follow can only
                // see the state of the clone.
                relic = relic->Clone();
                continue;
            }
            // The gates read the turn from the battle's queue, so setting it here is all that is
            // needed to start a new turn.
            world.battle.queue.turn = std::stoi(step);
            Journal().clear();
            Run(relic->ExecutePlayerTurn(&world.battle));
            // Reading the first line with a range check makes the test fail loudly if the probe
            // was never reached at all.
            fired += Journal().at(0).find("(gated)") == std::string::npos ? "1" : "0";
        }
        EXPECT_EQ(fired, c.fired) << c.gates;
    }
}

// The relic has nothing in its battle start list, yet that trigger must still reset the counters
// of its other lists. The card use is allowed once, gated, and allowed again after the battle
// start.
TEST_F(RelicsModel, BattleStartResetsTheCountersOfEveryList) {
    auto relic = Make({{"CardUseBehaviors", List({Probe("cu", R"("usesPerBattle":1)")})}});
    auto card = MakeRelicCard("Strike");
    Run(relic->ExecuteCardUsed(card.get(), &world.battle));
    Run(relic->ExecuteCardUsed(card.get(), &world.battle));
    Run(relic->ExecuteBattleStart(&world.battle));
    Run(relic->ExecuteCardUsed(card.get(), &world.battle));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"cu:Strike", "cu:Strike (gated)", "cu:Strike"}));
}

// The run on turn 4 counts. On turn 5 the condition refuses, which must cost neither the turn's
// single use nor a log line, so the same turn can still fire once the condition holds. That gives
// three journal lines but only two in the relic log.
TEST_F(RelicsModel, AFailingConditionSpendsNothingAndLogsNothing) {
    auto relic = Make({{"PlayerTurnBehaviors", List({Probe("p", R"("usesPerTurn":1,"conditions":[{"$type":"BhCdTestSwitch"}])")})}});
    world.battle.queue.turn = 4;
    Run(relic->ExecutePlayerTurn(&world.battle));
    BhCdTestSwitch::Holds = false;
    world.battle.queue.turn = 5;
    Run(relic->ExecutePlayerTurn(&world.battle));
    // The list holds the live behaviour, so its counter can be read directly after a run.
    const auto* probe = relic->List(Relics::SlotId::PlayerTurn)[0].get();
    EXPECT_EQ(probe->UsesThisTurn(), 0) << "the turn moved on: the count was refreshed though the condition failed";
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 1);
    BhCdTestSwitch::Holds = true;
    Run(relic->ExecutePlayerTurn(&world.battle));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p:-", "p:- (gated)", "p:-"}));
    EXPECT_EQ(world.battle.relicLog.lines, (std::vector<std::string>{"relic Probe", "relic Probe"}));
}

// Resolves ally targets through the base for the test.
class RelicsBhTestAllies final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Leaves everything to the base: it fills the list of allies, and its answer tells whether
    // there is anyone to act on. The journal line comes after the conditions' own lines, so it
    // shows the outcome of the asks before it.
    platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) override {
        AllyList allies;
        const bool ok = TryResolveAllyTargets(relics, context, allies, nullptr);
        std::string names;
        for (Creature* ally : allies) names += ally->DisplayName() + " ";
        Journal().push_back("allies " + names + (ok ? "ok" : "none"));
        return platform::async::Task<bool>::FromResult(ok);
    }
};
// This behaviour has no fields of its own; its conditions come from the shared relic part.
const tables::BehaviorClassInfo& RelicsBhTestAllies::StaticClass() {
    static const tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhTestAllies>("RelicsBhTestAllies"));
    return info;
}

TEST_F(RelicsModel, AllyTargetsAreMarkedOnceAndAskEachConditionInTurn) {
    // Needs its own registry because the shared one does not know the ally behaviour.
    tables::BehaviorTypeRegistry registry;
    RegisterCardBehaviors(registry);
    RegisterRelicBehaviors(registry);
    registry.Register(BhCdTestSwitch::StaticClass());
    registry.Register(RelicsBhTestAllies::StaticClass());
    world.AddBuddy("b1");
    world.AddBuddy("b2");
    BhCdTestSwitch::Refuse = "b1";
    auto relic = MakeRelic("Allies", {{"PlayerTurnBehaviors",
                                       R"([{"$type":"RelicsBhTestAllies","conditions":[{"$type":"BhCdTestSwitch","name":"A"},{"$type":"BhCdTestSwitch","name":"B"}]}])"}},
                           registry);
    Run(relic->ExecutePlayerTurn(&world.battle));
    // The asks run from the last ally to the first, and an ally is dropped at its first refusal:
    // b1 is turned down by A, so B is never asked about it. The list that remains keeps its
    // original order, with the hero before b2.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ask A b2", "ask B b2", "ask A b1", "ask A hero", "ask B hero", "allies hero b2 ok"}));
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 1) << "one firing for two allies";

    Journal().clear();
    // With no hit points left nobody is a candidate, so the conditions are not asked and the
    // journal holds just the closing line.
    world.hero->SetCurrentHp(0);
    for (auto& buddy : world.buddies) buddy->SetCurrentHp(0);
    Run(relic->ExecutePlayerTurn(&world.battle));
    EXPECT_EQ(Journal(), std::vector<std::string>{"allies none"});
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 1) << "nobody to act on: not marked";
}

TEST_F(RelicsModel, CheckingRowsReportsEachBadColumnOnceAndPlayReadsItAsEmpty) {
    // Five columns each fail in their own way: an unknown class, an object in place of a list, a
    // missing count, an empty count and text in place of a number. The acquire column is good and
    // must survive its bad neighbours.
    auto row = RelicRow("Broken", {{"CardUseBehaviors", R"([{"$type":"RelicsBhNoSuchThing"}])"},
                                   {"PlayerTurnBehaviors", R"({"$type":"RelicsBhBuff"})"},
                                   {"BattleStartBehaviors", R"([{"$type":"RelicsBhBuff","buff":"Strength"}])"},
                                   {"CardDrawBehaviors", R"([{"$type":"RelicsBhCardDrawBuff","card":"X","target":"AllAllies","count":{}}])"},
                                   {"DamageModifierBehaviors", R"([{"multiplier":"lots"}])"},
                                   {"AcquireBehaviors", R"([{"$type":"RelicsBhBuff","buff":"Strength","count":{"count":2}}])"}},
                           321);
    const auto errors = Relics::CheckRow(row, RelicRegistry());
    std::vector<std::string> columns;
    for (const auto& e : errors) columns.push_back(e.Column);
    // Errors come in slot order and not in the order written above, with the damage modifiers
    // after the trigger lists.
    EXPECT_EQ(columns, (std::vector<std::string>{"BattleStartBehaviors", "PlayerTurnBehaviors", "CardUseBehaviors", "CardDrawBehaviors",
                                                 "DamageModifierBehaviors"}));
    {
        // The inner block ends this capture before the next one starts, so the errors reported
        // here cannot be counted as errors reported in play.
        log::LogCapture capture;
        std::vector<tables::RelicsRow> rows{row};
        EXPECT_EQ(Relics::CheckRows(rows, RelicRegistry()), 5);
        EXPECT_EQ(capture.Count(log::Level::Error, "sheet Relics, row 321 (Broken), column CardUseBehaviors"), 1);
        EXPECT_EQ(capture.Count(log::Level::Error, "column BattleStartBehaviors: [0] RelicsBhBuff: \"count\" is required"), 1);
        // A registry without relic classes has nothing to check against.
        EXPECT_EQ(Relics::CheckRows(rows, tables::BehaviorTypeRegistry()), 0);
    }
    Relics relic(row, {}, &RelicRegistry());
    log::LogCapture quiet;
    auto card = MakeRelicCard("X");
    // Fired twice, since a bad column must stay silent both on its first use and on later ones.
    for (int i = 0; i < 2; ++i) Run(relic.ExecuteCardUsed(card.get(), &world.battle));
    EXPECT_TRUE(relic.List(Relics::SlotId::CardUse).empty());
    EXPECT_EQ(relic.List(Relics::SlotId::Acquire).size(), 1u) << "good columns of the row still read";
    EXPECT_EQ(quiet.Count(log::Level::Error), 0) << "nothing is reported again in play";
}

// A clone copies its behaviours from the row's first read, not from the relic it was made from:
// every list (a restricted behaviour still only in its column, a gated one with its gates fresh)
// and the damage modifiers, as their own objects, also for a clone of a clone.
TEST_F(RelicsModel, AClonesBehavioursAreFreshCopiesOfWhatTheRowReads) {
    const std::string onlyAcquire = Probe("x", R"("only":"AcquireBehaviors")");
    auto relic = Make({{"AcquireBehaviors", List({onlyAcquire})},
                       {"BattleStartBehaviors", List({onlyAcquire, Probe("bs")})},
                       {"PlayerTurnBehaviors", List({Probe("once", R"("hasTriggeredOnce":true)"), Probe("pt", R"("usesPerBattle":1)")})},
                       {"DamageModifierBehaviors", R"([{"multiplier":20},{"multiplier":50}])"}});
    world.battle.queue.turn = 1;
    // Uses up both gated probes before the clones are made. A clone that copied the relic's
    // current state would start out gated.
    Run(relic->ExecutePlayerTurn(&world.battle));
    Journal().clear();
    Run(relic->ExecutePlayerTurn(&world.battle));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"once:- (gated)", "pt:- (gated)"}));

    auto clone = relic->Clone();
    auto second = clone->Clone();
    Creature& foe = *world.enemies[0];
    DamageContext dc{world.hero.get(), &foe, nullptr, &world.battle, 100};
    for (Relics* copy : {clone.get(), second.get()}) {
        Journal().clear();
        Run(copy->ExecutePlayerTurn(&world.battle));
        Run(copy->ExecuteBattleStart(&world.battle));
        Run(copy->ExecuteAcquire(&world.battle));
        EXPECT_EQ(Journal(), (std::vector<std::string>{"once:-", "pt:-", "bs:-", "x:-"}));
        // The product can be compared exactly because the expectation multiplies the same two
        // floats: 20 percent gives 1.2 and 50 percent gives 1.5.
        EXPECT_EQ(copy->GetDamageMultiplier(dc), 1.2f * 1.5f);
        ASSERT_EQ(copy->List(Relics::SlotId::PlayerTurn).size(), 2u);
        // Different addresses show that each clone has its own objects. Shared ones could give the
        // same journal and still mix up their counters.
        EXPECT_NE(copy->List(Relics::SlotId::PlayerTurn)[0].get(), relic->List(Relics::SlotId::PlayerTurn)[0].get());
    }
    EXPECT_NE(second->List(Relics::SlotId::PlayerTurn)[0].get(), clone->List(Relics::SlotId::PlayerTurn)[0].get());
    // The clones' use did not reach the relic they came from.
    Journal().clear();
    // The clones have gone through a battle start, which resets the count per battle. This relic
    // is still gated, so that reset did not reach its own behaviours either.
    Run(relic->ExecutePlayerTurn(&world.battle));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"once:- (gated)", "pt:- (gated)"}));
}

TEST_F(RelicsModel, DamageMultiplierIsTheProductOfTheEntries) {
    auto strike = MakeRelicCard("X");
    struct Case {
        std::string modifiers;
        // How often card X counts as played this turn, for the entries whose count depends on it.
        int usesOfX;
        bool shielded;
        float expected;
    };
    const float both = 1.2f * 1.5f;
    // With a unit of 2, only full pairs of uses count: 5 uses make 2 units of 10 percent, so 1.2.
    // Eight uses make 4 units, or 40 percent, which the maximum cuts to 30, so 1.3. One use makes
    // no full unit and leaves 1.0. An entry whose condition fails also leaves the factor at 1.0,
    // as does a relic without entries.
    const std::vector<Case> cases = {
        {"", 0, false, 1.0f},
        {R"([{"multiplier":20},{"multiplier":50}])", 0, false, both},
        {R"([{"multiplier":20,"conditions":[{"$type":"BhCdTargetHasShield"}]}])", 0, false, 1.0f},
        {R"([{"multiplier":20,"conditions":[{"$type":"BhCdTargetHasShield"}]}])", 0, true, 1.2f},
        {R"([{"multiplier":10,"count":{"type":"CardUseCountInTurn","cardUseCountInTurn":"X"},"unit":2,"maxMultiplier":30}])", 5, false, 1.2f},
        {R"([{"multiplier":10,"count":{"type":"CardUseCountInTurn","cardUseCountInTurn":"X"},"unit":2,"maxMultiplier":30}])", 8, false, 1.3f},
        {R"([{"multiplier":10,"count":{"type":"CardUseCountInTurn","cardUseCountInTurn":"X"},"unit":2}])", 1, false, 1.0f},
    };
    Creature& foe = *world.enemies[0];
    for (const auto& c : cases) {
        auto relic = MakeRelic("Edge", c.modifiers.empty() ? std::map<std::string, std::string>{}
                                                          : std::map<std::string, std::string>{{"DamageModifierBehaviors", c.modifiers}});
        // The use count is read from this list of plays, so the same card is entered once per use.
        // Assigning also drops the plays of the case before.
        world.battle.hands.plays.assign(static_cast<size_t>(c.usesOfX), strike.get());
        // Set in each case, to zero as well, because the one enemy serves all cases and would
        // otherwise keep its shield.
        foe.GetStats()->SetDefaultValue("Shield", c.shielded ? 5.0f : 0.0f);
        DamageContext dc{world.hero.get(), &foe, nullptr, &world.battle, 100};
        EXPECT_EQ(relic->GetDamageMultiplier(dc), c.expected) << c.modifiers << " uses " << c.usesOfX;
    }
}

}  // namespace
}  // namespace cb::domain::test
