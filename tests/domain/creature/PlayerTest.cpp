// The hero: relic hooks, the hit hooks of direct hits only, the postponed death, resurrection,
// self-damage, spawn steps and profile stats.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Player.h"
#include "domain/creature/PlayerStatComposer.h"
#include "platform/loop/FrameLoop.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::FakeBuffList;
using test::MakeCreature;
using test::RecordingBattle;

// Stands in for a relic and turns each hook it is started for into one line of text. The text goes
// to a list the test owns, so several relics, or a relic and a handler, can share one list and
// their order can be compared.
class RecordingRelic final : public IRelicHooks {
public:
    // Leaves the name and the hook set out: such a relic hears every hook, and its notes carry no
    // prefix.
    explicit RecordingRelic(std::vector<std::string>& out) : out_(out) {}
    // A relic that notes its name with each hook and hears only the given hooks.
    RecordingRelic(std::vector<std::string>& out, std::string name, std::set<RelicHook> hears)
        : out_(out), name_(std::move(name)), hears_(std::move(hears)) {}
    // No set and an empty set differ: without a set every hook is heard, with an empty one none
    // is.
    bool Hears(RelicHook hook) const override { return !hears_ || hears_->count(hook) != 0; }
    // A multiplier of 1 leaves the damage as it is, so the expected numbers come from the stats
    // alone.
    float GetDamageMultiplier(const DamageContext&) const override { return 1; }
    platform::async::Task<void> ExecuteCriticalHit(Creature*, IBattleContext*, Ct) override { return Note("critical"); }
    // The value is cut to a whole number for the text, so 100.0 reads "dealt 100".
    platform::async::Task<void> ExecuteApplyDamage(Creature*, float value, IBattleContext*, Ct) override {
        return Note("dealt " + std::to_string(int(value)));
    }
    platform::async::Task<void> ExecuteTakeDamage(Creature*, int32_t damage, IBattleContext*, Ct) override {
        return Note("taken " + std::to_string(damage));
    }
    platform::async::Task<void> ExecuteEvasion(IBattleContext*, Ct) override { return Note("evaded"); }
    platform::async::Task<void> ExecuteChangedHp(float current, IBattleContext*, Ct) override { return Note("hp " + std::to_string(int(current))); }

private:
    // The text is stored before the finished task is returned, so a note is readable as soon as
    // the hook was called, with no frame to wait for.
    platform::async::Task<void> Note(std::string text) {
        // A relic named S notes "S critical", one without a name just "critical".
        out_.push_back(name_.empty() ? std::move(text) : name_ + " " + text);
        return platform::async::Task<void>::CompletedTask();
    }
    // Only a reference: the list must outlive the relic, which is why the fixture declares its
    // list before its relic.
    std::vector<std::string>& out_;
    std::string name_;
    std::optional<std::set<RelicHook>> hears_;
};

// Holds plain pointers it does not own. Relics() gives a view of the current list, so a test swaps
// relics by assigning the list; a view taken before such a change must not be used after it.
class PlayerRunRelics final : public IRunData {
public:
    std::vector<IRelicHooks*> list;
    std::span<IRelicHooks* const> Relics() const override { return list; }
};

// Notes the battle's calls about the hero in one list, which keeps their order across the
// different methods. A test can also run code of its own in the middle of the dying trigger.
class HeroBattle final : public RecordingBattle {
public:
    std::vector<std::string> calls;
    void RaiseCardsTakeDamage() override { calls.push_back("cards"); }
    // The number noted is the one handed to the trigger; an attacker of null is written as "-".
    void EmitPlayerTakeDamage(int32_t damage, Creature* attacker) override {
        calls.push_back("trigger " + std::to_string(damage) + " from " + (attacker ? attacker->DisplayName() : "-"));
    }
    void EmitLostHpPercentChanged() override { calls.push_back("lost hp"); }
    // The callback runs before this returns, so whatever it does to the hero happens while the
    // death is still being decided. The postponed death depends on that.
    void EmitPlayerDying(std::optional<std::string> code) override {
        calls.push_back("dying " + code.value_or("-"));
        if (onDying) onDying();
    }
    std::optional<std::string> CurrentChapterDungeonCode() const override { return std::string("D1"); }
    void HandleDefeat() override { calls.push_back("defeat"); }
    std::function<void()> onDying;
};

// A spawned hero and an enemy in one battle, with one relic that hears everything. Members are
// destroyed in reverse order, so both creatures go before the relics, the battle and the bindings
// they were set up with.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        relics.list = {&relic};
        battle.run = &relics;
        auto buffs = std::make_unique<FakeBuffList>();
        // Taken before the list is moved into the hero; afterwards this pointer is the test's only
        // way to it, and it is good only while the hero keeps the list.
        heroBuffs = buffs.get();
        // Put in before the spawn, so that a test can see the spawn remove it.
        heroBuffs->held.emplace_back("Strength", 2);
        hero = std::make_unique<Player>(std::move(buffs));
        hero->Construct(&battle);
        // Given before Initialize and Spawn; the spawn test expects the 5 to be part of an Atk of
        // 15.
        hero->SetStatOverrides({StatOverride{"Atk", 5}});
        hero->Initialize();
        (void)hero->Spawn("");
        enemy = MakeCreature("e", &battle);
        // Drops whatever the setup noted, so each test starts with empty lists and can compare
        // them whole.
        relicCalls.clear();
        battle.calls.clear();
    }
    CombatBindings bindings;
    HeroBattle battle;
    std::vector<std::string> relicCalls;
    RecordingRelic relic{relicCalls};
    PlayerRunRelics relics;
    FakeBuffList* heroBuffs = nullptr;
    std::unique_ptr<Player> hero;
    std::unique_ptr<Creature> enemy;
};

TEST_F(PlayerTest, SpawnClearsBuffsAppliesOverridesAndSkins) {
    EXPECT_TRUE(heroBuffs->held.empty());
    EXPECT_FLOAT_EQ(hero->GetStats()->GetValue("Atk"), 15);
    EXPECT_EQ(hero->CurrentSkinNames(), (std::vector<std::string>{"01/01-00", "03/03-00"}));
}

// The base skins are one list every hero shows: a hero's own list replaces it for that hero
// alone, and the next spawn brings the base list back.
TEST_F(PlayerTest, SkinNamesFollowTheLastChangeOfEachHero) {
    const std::vector<std::string> base{"01/01-00", "03/03-00"};
    Player other;
    other.Construct(&battle);
    other.Initialize();
    (void)other.Spawn("");

    hero->ChangeSkins({"02/02-01"});
    EXPECT_EQ(hero->CurrentSkinNames(), (std::vector<std::string>{"02/02-01"}));
    EXPECT_EQ(other.CurrentSkinNames(), base);

    // An empty list is a list of its own: it hides the base skins instead of falling back to them.
    other.SetSkinNames({});
    EXPECT_TRUE(other.CurrentSkinNames().empty());
    EXPECT_EQ(hero->CurrentSkinNames(), (std::vector<std::string>{"02/02-01"}));

    (void)hero->Spawn("");
    // The spawn restores the base list for this hero only; the other hero keeps its empty one.
    EXPECT_EQ(hero->CurrentSkinNames(), base);
    EXPECT_TRUE(other.CurrentSkinNames().empty());
    hero->SetSkinNames({"04/04-00", "05/05-00"});
    EXPECT_EQ(hero->CurrentSkinNames(), (std::vector<std::string>{"04/04-00", "05/05-00"}));
}

TEST_F(PlayerTest, HitHooksFollowTheOutcome) {
    // A critical hit: critical hooks first, then damage dealt.
    hero->GetStats()->SetDefaultValue("CriPercent", 100);
    hero->ApplyDamage(enemy.get(), 100);
    // The noted 100 is the value passed to ApplyDamage, without any critical bonus.
    EXPECT_EQ(relicCalls, (std::vector<std::string>{"critical", "dealt 100"}));
    // A miss: only the damage-dealt hooks.
    relicCalls.clear();
    // CriPercent is still 100, so the missing "critical" below shows that a miss skips those
    // hooks.
    hero->GetStats()->SetDefaultValue("HitRatio", 0);
    hero->ApplyDamage(enemy.get(), 50);
    EXPECT_EQ(relicCalls, (std::vector<std::string>{"dealt 50"}));
    // A derived hit: no hook at all.
    relicCalls.clear();
    hero->GetStats()->SetDefaultValue("HitRatio", 100);
    // The last argument marks the hit as derived. It would land and be critical with these stats,
    // so the empty list is due to that flag alone.
    hero->ApplyDamage(enemy.get(), 50, nullptr, true);
    EXPECT_TRUE(relicCalls.empty());
}

TEST_F(PlayerTest, DirectAndIndirectHitsOnTheHero) {
    enemy->ApplyDamage(hero.get(), 100);  // 10 damage, direct
    // The HP has already changed when the take-damage hook runs: 100 less 10 is noted first.
    EXPECT_EQ(relicCalls, (std::vector<std::string>{"hp 90", "taken 10"}));
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"lost hp", "cards", "trigger 10 from e"}));
    relicCalls.clear();
    battle.calls.clear();
    hero->GetStats()->SetDefaultValue("Shield", 50);
    // The 7 stays within the shield of 50, so the HP hooks have nothing to report, and the
    // indirect flag keeps the other hooks, the cards and the trigger quiet.
    hero->TakeDamage(enemy.get(), 7, false, true, DamageKind::Burn);
    EXPECT_TRUE(relicCalls.empty()) << "a shielded indirect hit changes no HP and fires no hook";
    EXPECT_TRUE(battle.calls.empty());
}

TEST_F(PlayerTest, WithoutRelicsHitsStillReachTheCardsAndTheTriggerAndALaterRelicHearsTheNext) {
    struct Case {
        const char* name;
        bool runData;  // run data without relics, or none at all
    };
    for (const Case c : {Case{"no relic", true}, Case{"no run data", false}}) {
        SCOPED_TRACE(c.name);
        relics.list.clear();
        battle.run = c.runData ? &relics : nullptr;
        relicCalls.clear();
        battle.calls.clear();
        // Read anew in each round, because the HP is not put back: it goes from 100 to 90 and then
        // to 80.
        const float before = hero->CurrentHp();
        enemy->ApplyDamage(hero.get(), 100);  // 10 damage, direct
        hero->ApplyDamage(enemy.get(), 10);
        EXPECT_TRUE(relicCalls.empty());
        EXPECT_EQ(battle.calls, (std::vector<std::string>{"lost hp", "cards", "trigger 10 from e"}));
        EXPECT_FLOAT_EQ(hero->CurrentHp(), before - 10);
    }
    // The relic list is asked at each hit, not remembered from the last one.
    relics.list = {&relic};
    // The last case left the run data null, so the list alone would not be found.
    battle.run = &relics;
    relicCalls.clear();
    enemy->ApplyDamage(hero.get(), 100);
    hero->ApplyDamage(enemy.get(), 10);
    // The third hit of 10 brings the HP from 80 to 70, and the hero's own hit then adds its note.
    EXPECT_EQ(relicCalls, (std::vector<std::string>{"hp 70", "taken 10", "dealt 10"}));
}

TEST_F(PlayerTest, TheTriggerCarriesTheDamageThatCameIn) {
    hero->GetStats()->SetDefaultValue("ReducedDamage", 50);
    hero->GetStats()->SetDefaultValue("Shield", 100);
    hero->TakeDamage(enemy.get(), 40, false, false, DamageKind::Normal);
    // Half of 40 is 20. The shield of 100 absorbs all of it, yet it still counts as taken; the
    // trigger below gets the 40 from before the reduction.
    EXPECT_EQ(hero->LastTakenDamage(), 20);
    EXPECT_EQ(battle.calls.back(), "trigger 40 from e");
}

TEST_F(PlayerTest, EvasionRunsTheEvasionHooks) {
    hero->GetStats()->SetDefaultValue("Evas", 100);
    enemy->ApplyDamage(hero.get(), 100);
    // The whole list is compared, so an evaded hit must reach neither the HP hooks nor the
    // take-damage hooks.
    EXPECT_EQ(relicCalls, (std::vector<std::string>{"evaded"}));
}

// The relic relays of evasion and HP changes hear in the place a subscription made at the end of
// each spawn takes: after a handler already there, before one subscribed later, and behind one
// that came in between once the hero spawns again.
TEST_F(PlayerTest, EvasionAndHpRelaysHearInTheSpawnsPlaceAmongTheHandlers) {
    // When the test's own handler subscribes: before the only spawn, after it, or after a first
    // spawn that a second one follows.
    enum class Watch { BeforeSpawn, AfterSpawn, BetweenSpawns };
    struct Case {
        const char* name;
        Watch watch;
        bool evade;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"hp, handler first", Watch::BeforeSpawn, false, {"watch", "hp 90"}},
        {"hp, handler later", Watch::AfterSpawn, false, {"hp 90", "watch"}},
        {"hp, handler between spawns", Watch::BetweenSpawns, false, {"watch", "hp 90"}},
        {"evade, handler first", Watch::BeforeSpawn, true, {"watch", "evaded"}},
        {"evade, handler later", Watch::AfterSpawn, true, {"evaded", "watch"}},
        {"evade, handler between spawns", Watch::BetweenSpawns, true, {"watch", "evaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player other;
        other.Construct(&battle);
        other.Initialize();
        Subscription watch;
        // The handler writes to the same list as the relic, so that list shows which of the two
        // was heard first.
        const auto subscribe = [&] {
            if (c.evade) {
                watch = other.OnEvade.Subscribe([&] { relicCalls.push_back("watch"); });
            } else {
                watch = other.OnHpChanged.Subscribe([&](float, float) { relicCalls.push_back("watch"); });
            }
        };
        if (c.watch == Watch::BeforeSpawn) subscribe();
        (void)other.Spawn("");
        if (c.watch != Watch::BeforeSpawn) subscribe();
        // The second spawn moves the relays behind the handler, so the order turns from relay
        // first to "watch" first.
        if (c.watch == Watch::BetweenSpawns) (void)other.Spawn("");
        if (c.evade) other.GetStats()->SetDefaultValue("Evas", 100);
        // Cleared after the last spawn, so that only the hit below is compared.
        relicCalls.clear();
        enemy->ApplyDamage(&other, 100);
        std::vector<std::string> heard;
        // "taken 10" comes from the take-damage hook, not from the two relays under test, so it is
        // left out of the comparison.
        for (const std::string& call : relicCalls)
            if (call != "taken 10") heard.push_back(call);
        EXPECT_EQ(heard, c.heard);
    }
}

// A hook starts only the relics that hear it, in relic order: a relic that hears one hook of
// a critical hit dealt, a direct hit taken and an evaded one is passed over for the others,
// while the relics around it, which hear every hook, see them all.
TEST_F(PlayerTest, EachHookStartsOnlyTheRelicsThatHearIt) {
    struct Case {
        RelicHook hook;
        std::vector<std::string> heard;  // what the selective relic notes
    };
    // The last case names a hook that none of the three hits raises, so that relic must stay
    // silent throughout.
    const std::vector<Case> cases{{RelicHook::CriticalHit, {"S critical"}}, {RelicHook::ApplyDamage, {"S dealt 100"}},
                                  {RelicHook::TakeDamage, {"S taken 10"}},  {RelicHook::ChangedHp, {"S hp 90"}},
                                  {RelicHook::Evasion, {"S evaded"}},       {RelicHook::PlayerBuffApply, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hook));
        std::vector<std::string> calls;
        // Names all five hooks the hits raise, so it notes as much as the last relic does, and the
        // selective one stands between two full listeners.
        RecordingRelic first(calls, "A", {RelicHook::CriticalHit, RelicHook::ApplyDamage, RelicHook::TakeDamage, RelicHook::ChangedHp,
                                          RelicHook::Evasion});
        RecordingRelic selective(calls, "S", {c.hook});
        RecordingRelic last(calls);  // hears every hook, as a relic that cannot tell
        relics.list = {&first, &selective, &last};
        // The previous round cost 10 HP; without this its successor would note "hp 80" instead of
        // "hp 90".
        hero->SetCurrentHp(100);
        hero->GetStats()->SetDefaultValue("CriPercent", 100);
        calls.clear();  // the HP put back heard by every relic that hears a change of HP
        hero->ApplyDamage(enemy.get(), 100);
        hero->GetStats()->SetDefaultValue("CriPercent", 0);
        enemy->ApplyDamage(hero.get(), 100);  // 10 damage, direct
        hero->GetStats()->SetDefaultValue("Evas", 100);
        enemy->ApplyDamage(hero.get(), 100);
        // Evasion left at 100 would make the next round's direct hit miss.
        hero->GetStats()->SetDefaultValue("Evas", 0);

        std::vector<std::string> expected{"A critical"};
        // Adds the selective relic's note at this point only if the case expects it. With
        // ApplyDamage as the hook, only take("dealt 100") adds a line, between "A dealt 100" and
        // "dealt 100".
        auto take = [&](const std::string& text) {
            for (const std::string& heard : c.heard)
                if (heard == "S " + text) expected.push_back(heard);
        };
        take("critical");
        expected.push_back("critical");
        expected.push_back("A dealt 100");
        take("dealt 100");
        expected.push_back("dealt 100");
        expected.push_back("A hp 90");
        take("hp 90");
        expected.push_back("hp 90");
        expected.push_back("A taken 10");
        take("taken 10");
        expected.push_back("taken 10");
        expected.push_back("A evaded");
        take("evaded");
        expected.push_back("evaded");
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(PlayerTest, HpDecreaseAndResurrect) {
    // With 99 the loss of 15 percent is not a whole number, so rounding up would give 84 instead
    // of 85. Maximum and current HP are equal here, so the test does not tell which of them the
    // share is taken from.
    hero->GetStats()->SetDefaultValue("Hp", 99);
    hero->SetCurrentHp(99);
    battle.calls.clear();
    Player::HpDecrease(hero.get(), hero.get(), 15);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 85) << "14 of 99 (14.85 truncated)";
    EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), std::string("cards")), 0) << "indirect";

    hero->GetStats()->SetDefaultValue("Hp", 80);
    hero->Death();
    hero->Resurrect(0);
    // Resurrecting with 0 still gives 1 HP, so the hero does not come back dead.
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 1);
    EXPECT_FALSE(hero->IsDying());
    // The hero is alive by now, and the call still sets the HP, capped at the maximum of 80.
    hero->Resurrect(500);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 80);
}

TEST_F(PlayerTest, DeathPostponedByATutorial) {
    // The tutorial postpones while the dying trigger runs and resurrects the hero meanwhile.
    battle.onDying = [this] { hero->DeferDeath(); };
    // A hit of 100 cost 10 HP before; with this Atk it takes far more than the hero has.
    enemy->GetStats()->SetDefaultValue("Atk", 1000);
    enemy->ApplyDamage(hero.get(), 100);
    EXPECT_FALSE(hero->IsDying());
    EXPECT_TRUE(hero->IsDeathDeferred());
    EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), std::string("defeat")), 0);
    // Left in place, it would postpone again at any later dying trigger.
    battle.onDying = nullptr;
    hero->Resurrect(10);
    // The hero has HP again, so the postponed death is dropped without a defeat.
    hero->ResolveDeferredDeath();
    EXPECT_TRUE(hero->IsAlive());
    EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), std::string("defeat")), 0);

    // Without the resurrection the death happens when the tutorial completes.
    battle.onDying = [this] { hero->DeferDeath(); };
    enemy->ApplyDamage(hero.get(), 100);
    battle.onDying = nullptr;
    // Leaves only the calls made by resolving, so the count at the end covers both calls of
    // ResolveDeferredDeath.
    battle.calls.clear();
    hero->ResolveDeferredDeath();
    EXPECT_TRUE(hero->IsDying());
    EXPECT_EQ(battle.calls.back(), "defeat");
    hero->ResolveDeferredDeath();  // nothing postponed any more
    EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), std::string("defeat")), 1);
}

TEST_F(PlayerTest, PlainDeathRaisesTheDyingTriggerThenDefeat) {
    enemy->GetStats()->SetDefaultValue("Atk", 1000);
    enemy->ApplyDamage(hero.get(), 100);
    ASSERT_GE(battle.calls.size(), 2u);
    // The dying trigger is the very first call: no HP or card call comes before it on a killing
    // hit.
    EXPECT_EQ(battle.calls[0], "dying D1");
    EXPECT_EQ(battle.calls[1], "defeat");
    EXPECT_TRUE(hero->IsDying());
}

TEST_F(PlayerTest, UpdateUserDataAppliesProfileStats) {
    // This binding is shared by all heroes, not held by this one, so the test removes it again at
    // its end.
    PlayerStatComposer::BindUserStats([] { return std::vector<UserStatEntry>{{"user_equip:Sword:0", "Atk", 4}}; });
    int raised = 0;
    auto sub = hero->OnUpdateUserStats.Subscribe([&] { ++raised; });
    hero->UpdateUserData();
    hero->UpdateUserData();
    // 15 plus 4: the second update replaces the profile's share, where adding it again would give
    // 23.
    EXPECT_FLOAT_EQ(hero->GetStats()->GetValue("Atk"), 19);
    // The event is raised at each update, even when the stats stay the same.
    EXPECT_EQ(raised, 2);
    PlayerStatComposer::BindUserStats({});
}

}  // namespace
}  // namespace cb::domain
