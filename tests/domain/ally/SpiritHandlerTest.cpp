// Summoning, replacing, running and removing the spirit, and what a gone spirit gives back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "tests/fixtures/AllyFixture.h"

namespace cb::domain {
namespace {

using test::AllyRegistry;
using test::MakeHero;
using test::MakeSpirit;
using test::RecordingSummoner;
using test::SpiritBattle;

// Starts with a hero who has a view but without a spirit, so each test makes its own summons. The
// hero's view matters because a spirit's transform is parented to the view's root.
class SpiritHandlerTest : public ::testing::Test {
protected:
    SpiritHandlerTest() {
        (void)AllyRegistry();
        hero = MakeHero(battle, &heroView);
        battle.hero = hero.get();
    }

    // Summons and gives the result; the summon must finish without waiting.
    bool Summon(const std::shared_ptr<const Spirit>& spec, SpiritOriginType origin = SpiritOriginType::Relics,
                SpiritSource source = {}, int32_t enhance = 0) {
        // Like the turn steps, a summon is expected to finish within the call unless a test holds
        // the load open. A failed or cancelled task is returned as false, the same as a refused
        // summon.
        auto task = battle.spirits.TrySummonAsync(spec, hero.get(), origin, source, enhance, {});
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompletedSuccessfully() && task.Result();
    }
    // Gives a borrowed pointer to the spirit in place now, so it must be fetched again after
    // another summon. Tests that keep the old pointer use it to ask whether that spirit was
    // destroyed.
    SpiritCreature* Current() { return battle.spirits.CurrentSpirit(); }

    // heroView is declared before hero, so it is built first and outlives the hero that was made
    // with it.
    test::CombatBindings bindings;
    SpiritBattle battle;
    HeadlessCreatureView heroView;
    std::unique_ptr<Player> hero;
};

// The spirit's Atk is the hero's total at the moment of the summon, 30 + 5 = 35, while its HP
// comes from the stat definition. The turn number and the hero's visual scale are set before the
// summon because both are read during it.
TEST_F(SpiritHandlerTest, SummonPlacesAFullHpSpiritWithTheSummonersStatsBesideTheHero) {
    hero->GetStats()->SetDefaultValue("Atk", 30);
    hero->GetStats()->SetBonusValue("Atk", "Rage", 5);  // temporary bonuses are copied too
    hero->GetStats()->SetDefaultValue("CriPercent", 12);
    hero->ApplyVisualScale(2.0f);
    battle.queue.turn = 4;
    ASSERT_TRUE(Summon(MakeSpirit("Wisp", "", R"([{"$type":"SpiritDcTurnCount","lifeTurns":2}])")));
    SpiritCreature* spirit = Current();
    ASSERT_NE(spirit, nullptr);
    EXPECT_TRUE(spirit->IsAlive());
    EXPECT_FLOAT_EQ(spirit->CurrentHp(), 100.0f) << "the Hp stat definition's default";
    EXPECT_FLOAT_EQ(spirit->MaxHp(), 100.0f);
    EXPECT_FLOAT_EQ(spirit->GetStats()->GetValue("Atk"), 35.0f);
    EXPECT_FLOAT_EQ(spirit->GetStats()->GetValue("CriPercent"), 12.0f);
    EXPECT_EQ(spirit->SummonTurn(), 4);
    EXPECT_EQ(spirit->DisplayName(), "Wisp");
    EXPECT_FLOAT_EQ(spirit->VisualScaleMultiplier(), 2.0f);
    // Under the hero at the fallback offset, scaled by the spirit's scale, less its collider offset.
    auto* root = static_cast<HeadlessTransform*>(spirit->View().Root);
    EXPECT_EQ(root->parent, heroView.View().Root);
    const Vector2 c = spirit->BoxCollider()->Offset();
    // The fallback offset is multiplied by the scale before the collider offset is taken off: x is
    // -2.79 * 2 = -5.58 less c.x, and y is 5.12 * 2 = 10.24 less c.y. The collider offset itself
    // is not scaled here.
    EXPECT_FLOAT_EQ(root->localPosition.x, -2.79f * 2.0f - c.x);
    EXPECT_FLOAT_EQ(root->localPosition.y, 5.12f * 2.0f - c.y);
    // Hits aimed at it go through the attacker's rolls but never touch its HP.
    auto enemy = test::MakeCreature("foe", &battle);
    // 500 is five times the spirit's max HP, so any damage that got through would show.
    enemy->ApplyDamage(spirit, 500.0f);
    EXPECT_FLOAT_EQ(spirit->CurrentHp(), 100.0f);
    EXPECT_TRUE(spirit->IsAlive());
}

TEST_F(SpiritHandlerTest, ASpiritEntersAliveEvenWhenTheStatTableGivesNoHp) {
    // Copies the list so that the replacement Hp entry does not change the shared fixture table.
    // The definitions are const, so the entry is swapped for a new one built from an edited row.
    auto stats = std::make_shared<StatCatalog::List>(*test::FixtureStats());
    for (auto& def : *stats) {
        if (def->CodeName() != "Hp") continue;
        tables::StatRow row = def->Row();
        row.DefaultValue = 0;
        def = std::make_shared<const StatDef>(row);
    }
    StatCatalog::BindList(stats);
    // The hero made by the fixture used the earlier table, so he is made again after the new list
    // is bound.
    hero = MakeHero(battle, &heroView);
    battle.hero = hero.get();
    cb::log::LogCapture capture;
    const auto spec = MakeSpirit("Dusk");
    ASSERT_TRUE(Summon(spec));
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->IsAlive());
    // HP is raised to 1, the smallest value that counts as alive. Without this floor the spirit
    // would enter with 0 HP and be dead on arrival.
    EXPECT_FLOAT_EQ(Current()->CurrentHp(), 1.0f);
    ASSERT_TRUE(Summon(spec));
    EXPECT_TRUE(Current()->IsAlive());
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "Hp 기본값이 1 미만"), 1) << "reported once per spirit";
}

// A failed check is an ordinary outcome: the task completes successfully with false and an error
// in the log. Each row uses its own battle and log capture, so neither an earlier message nor a
// leftover object can affect the next row.
TEST_F(SpiritHandlerTest, FailedChecksLogTheirErrorAndLeaveNothingBehind) {
    struct Case {
        const char* Name;
        std::function<void(SpiritBattle&)> Arrange;
        std::shared_ptr<const Spirit> Spec;
        bool NoSummoner;
        const char* Error;
    } cases[] = {
        {"no spec", {}, nullptr, false, "[SpiritHandler] Spec is null."},
        {"no summoner", {}, MakeSpirit("Wisp"), true, "[SpiritHandler] Summoner is null."},
        {"no template", [](SpiritBattle& b) { b.hasTemplate = false; }, MakeSpirit("Wisp"), false,
         "CreaturePrefabConfig 또는 SpiritPrefabRef가 없습니다. Spirit=Wisp"},
        {"no animator address", {}, MakeSpirit("Wisp", "", "", "", ""), false, "Spirit 'Wisp' AnimatorAddress가 설정되지 않았습니다."},
        {"object not made", [](SpiritBattle& b) { b.instantiateFails = true; }, MakeSpirit("Wisp"), false,
         "Failed to instantiate SpiritPrefabRef. Spirit=Wisp"},
        {"animator override missing", {}, MakeSpirit("Wisp", "", "", "", "Missing"), false,
         "AnimatorOverrideController 로드 실패. Spirit=Wisp Addr=Missing"},
    };
    for (const auto& c : cases) {
        SpiritBattle local;
        if (c.Arrange) c.Arrange(local);
        local.hero = hero.get();
        cb::log::LogCapture capture;
        auto task = local.spirits.TrySummonAsync(c.Spec, c.NoSummoner ? nullptr : hero.get(), SpiritOriginType::Relics, {}, 0, {});
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << c.Name;
        EXPECT_FALSE(task.Result()) << c.Name;
        EXPECT_TRUE(capture.Contains(c.Error)) << c.Name;
        EXPECT_FALSE(local.spirits.HasSpirit()) << c.Name;
        // This matters most for the missing animator override, where a spirit object may already
        // have been made and has to be removed again.
        EXPECT_EQ(local.LiveSpirits(), 0) << c.Name << ": no object is left on the field";
    }
    // A handler that was not bound to a battle must refuse too, even though the spec and summoner
    // are valid.
    SpiritHandler unbound;
    cb::log::LogCapture capture;
    auto task = unbound.TrySummonAsync(MakeSpirit("Wisp"), hero.get(), SpiritOriginType::Relics, {}, 0, {});
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(capture.Contains("[SpiritHandler] Context not bound. Call Bind() first."));
}

// The gate holds the animator load open, which stops the summon halfway: one object is made, but
// no spirit is in place yet. Cancelling must finish the task at once as Canceled, and the one
// object made must be the one destroyed.
TEST_F(SpiritHandlerTest, ACancelledSummonLeavesNothingBehind) {
    battle.loadGate.emplace();
    platform::async::CancellationTokenSource cancel;
    auto task = battle.spirits.TrySummonAsync(MakeSpirit("Wisp"), hero.get(), SpiritOriginType::Relics, {}, 0, cancel.Token());
    ASSERT_FALSE(task.IsCompleted()) << "waits on the animator load";
    EXPECT_EQ(battle.made, 1);
    cancel.Cancel();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Status(), platform::async::TaskStatus::Canceled);
    EXPECT_FALSE(battle.spirits.HasSpirit());
    EXPECT_EQ(battle.LiveSpirits(), 0) << "the object made for the cancelled summon is removed";
    EXPECT_EQ(battle.destroyed.size(), 1u);
}

// The origin decides what happens when a spirit is already there: Relics replaces it, Card is
// refused. One is given a death heal just so that an empty job queue proves the replacement
// skipped it.
TEST_F(SpiritHandlerTest, ARelicSummonReplacesSilentlyAndACardSummonIsRefused) {
    RecordingSummoner first;
    const char* deaths = R"([{"$type":"SpiritBhHeal","targetMode":"Player","healPercent":50}])";
    ASSERT_TRUE(Summon(MakeSpirit("One", "", "", deaths), SpiritOriginType::Relics, {nullptr, &first}));
    SpiritCreature* one = Current();
    RecordingSummoner second;
    ASSERT_TRUE(Summon(MakeSpirit("Two"), SpiritOriginType::Relics, {nullptr, &second}));
    EXPECT_NE(Current(), one);
    EXPECT_EQ(Current()->Spec()->CodeName(), "Two");
    EXPECT_TRUE(one->IsDestroyed());
    // The relic is marked inactive while its spirit stands, and the mark is lifted on replacement.
    // If it stayed set, the relic of a replaced spirit would remain blocked.
    EXPECT_FALSE(first.inactive) << "the replaced spirit's relic may summon again";
    EXPECT_TRUE(second.inactive);
    EXPECT_TRUE(battle.queue.jobs.empty()) << "no death behaviours for a silent replacement";

    SpiritCreature* two = Current();
    const int32_t made = battle.made;
    EXPECT_FALSE(Summon(MakeSpirit("Three"), SpiritOriginType::Card));
    EXPECT_EQ(Current(), two);
    EXPECT_EQ(battle.made, made) << "nothing was made for the refused summon";
}

// Each letter in Steps is one event, and GoneAfter is the zero-based index of the event that
// removes the spirit. For "ttt" with 1, it is present after step 0 and gone after steps 1 and 2.
// For "att" with 1, the action at step 0 reaches the limit, but removal waits for the turn end at
// step 1.
TEST_F(SpiritHandlerTest, DestroyConditionsEndTheSpiritAtTheirMoment) {
    struct Case {
        const char* Name;
        const char* Conditions;
        // t: turn end, a: the spirit acts, b: battle end, d: dungeon end; the spirit is gone
        // after the step at GoneAfter (-1: it stays).
        const char* Steps;
        int GoneAfter;
    } cases[] = {
        {"two life turns", R"([{"$type":"SpiritDcTurnCount","lifeTurns":2}])", "ttt", 1},
        {"one action: removed at the next turn end", R"([{"$type":"SpiritDcActionCount","maxActionCount":1}])", "att", 1},
        {"no action, no removal at turn end", R"([{"$type":"SpiritDcActionCount","maxActionCount":1}])", "tt", -1},
        {"battle end", R"([{"$type":"SpiritDcBattleEnd"}])", "tb", 1},
        {"dungeon end survives the battle", R"([{"$type":"SpiritDcDungeonEnd"}])", "tbtbd", 4},
        {"no conditions: ends with the battle", "", "ttb", 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Summon(MakeSpirit("Wisp", "", c.Conditions))) << c.Name;
        const std::string steps = c.Steps;
        for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
            switch (steps[static_cast<size_t>(i)]) {
                case 't': battle.spirits.OnTurnEnd(); break;
                case 'a': {
                    auto turn = battle.spirits.OnSpiritTurnPhaseAsync({});
                    ASSERT_TRUE(turn.IsCompletedSuccessfully()) << c.Name;
                    break;
                }
                case 'b': battle.spirits.OnBattleEnd(); break;
                case 'd': battle.spirits.OnDungeonEnd(); break;
            }
            const bool gone = c.GoneAfter >= 0 && i >= c.GoneAfter;
            EXPECT_EQ(battle.spirits.HasSpirit(), !gone) << c.Name << " after step " << i;
        }
        // The battle is shared by all rows, so the spirit is cleared here; the row with -1 would
        // otherwise pass its spirit on to the next one.
        battle.spirits.Clear();
    }
}

// Removal and death effects are separate steps: the turn end takes the spirit out of its place and
// queues one job, and the heal happens when the queue runs. The job still has to work with a
// spirit that is no longer current. It heals 10 percent of 100 max HP, from 40 to 50.
TEST_F(SpiritHandlerTest, DeathBehavioursRunThroughTheJobQueue) {
    hero->SetCurrentHp(40);
    const char* deaths = R"([{"$type":"SpiritBhHeal","targetMode":"Player","healPercent":10}])";
    ASSERT_TRUE(Summon(MakeSpirit("Wisp", "", R"([{"$type":"SpiritDcActionCount","maxActionCount":1}])", deaths)));
    SpiritCreature* spirit = Current();
    auto turn = battle.spirits.OnSpiritTurnPhaseAsync({});
    EXPECT_EQ(spirit->ActionCount(), 1);
    battle.spirits.OnTurnEnd();
    EXPECT_FALSE(battle.spirits.HasSpirit());
    EXPECT_TRUE(spirit->IsDying());
    ASSERT_EQ(battle.queue.jobs.size(), 1u);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 40.0f) << "nothing runs before the queue does";
    battle.queue.RunAll();
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 50.0f);
}

// The event that ends the spirit decides where its card goes. A turn end during battle sends cardA
// to the cemetery, and the battle end sends cardB to the deck. The card is put in the summoned
// zone first because the zone hands on cards it holds and no others.
TEST_F(SpiritHandlerTest, ACardSourceGoesBackToTheDiscardPileOrAfterTheBattleToTheDrawPile) {
    Card* cardA = test::FakeCard(1);
    Card* cardB = test::FakeCard(2);
    auto& zone = battle.hands.summoned;

    zone.AddSummoned(cardA);
    ASSERT_TRUE(Summon(MakeSpirit("Wisp", "", R"([{"$type":"SpiritDcTurnCount","lifeTurns":1}])"), SpiritOriginType::Card,
                       {cardA, nullptr}));
    battle.spirits.OnTurnEnd();
    EXPECT_EQ(battle.hands.cemetery.cards, (std::vector<Card*>{cardA}));
    EXPECT_EQ(zone.Count(), 0);

    zone.AddSummoned(cardB);
    ASSERT_TRUE(Summon(MakeSpirit("Wisp", "", R"([{"$type":"SpiritDcBattleEnd"}])"), SpiritOriginType::Card, {cardB, nullptr}));
    battle.spirits.OnBattleEnd();
    EXPECT_EQ(battle.hands.deck.cards, (std::vector<Card*>{cardB}));
    // Still the one card from the first half: cardB went to the deck and was not also discarded.
    EXPECT_EQ(battle.hands.cemetery.cards.size(), 1u);
}

// The cards are returned from the zone itself, not through a spirit's source, so this must work
// with no spirit in place. Both reach the deck in the order they were added.
TEST_F(SpiritHandlerTest, DungeonEndWithoutASpiritStillReturnsEverySummonedCard) {
    Card* cards = test::FakeCard(1);
    battle.hands.summoned.AddSummoned(cards);
    battle.hands.summoned.AddSummoned(test::FakeCard(2));
    battle.spirits.OnDungeonEnd();
    EXPECT_EQ(battle.hands.deck.cards, (std::vector<Card*>{cards, test::FakeCard(2)}));
    EXPECT_EQ(battle.hands.summoned.Count(), 0);
}

// Hiding switches off the view's root and keeps the spirit, while Clear destroys it. The spirit
// has a death heal so that the empty queue means something: unlike an end by its own conditions,
// clearing queues no job.
TEST_F(SpiritHandlerTest, HidingAndClearing) {
    ASSERT_TRUE(Summon(MakeSpirit("Wisp", "", "", R"([{"$type":"SpiritBhHeal"}])")));
    SpiritCreature* spirit = Current();
    battle.spirits.SetVisible(false);
    EXPECT_FALSE(static_cast<HeadlessTransform*>(spirit->View().Root)->active);
    battle.spirits.Clear();
    EXPECT_FALSE(battle.spirits.HasSpirit());
    EXPECT_TRUE(spirit->IsDestroyed());
    EXPECT_TRUE(battle.queue.jobs.empty()) << "clearing runs no death behaviours";
}

}  // namespace
}  // namespace cb::domain
