#include "run/context/HeadlessBattleContext.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "battle/table/HandCard.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Stats.h"
#include "domain/relic/Relics.h"
#include "domain/relic/reward/IRewardTables.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/DocumentFixture.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/creature/Enemy.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/MapNode.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include <fstream>
#include <iterator>

namespace cb::run {
namespace {

using platform::async::CancellationToken;
using platform::async::CompletionSource;
using platform::async::Task;
using domain::Creature;

// A battle loop that only waits for its outcome; records what reached it.
class OutcomeLoop final : public battle::IBattleLoop {
public:
    battle::BattleTurnPhase CurrentPhase() const override { return battle::BattleTurnPhase::Player; }
    bool AllyInputOpen() const override { return false; }
    bool IsRunning() const override { return running; }
    Task<void> RunBattle(CancellationToken, bool) override {
        running = true;
        return end.Task();
    }
    void NotifyDefeat() override { Finish("defeat"); }
    void NotifyVictory() override { Finish("victory"); }
    void EndPlayerTurn() override {}
    Task<void> FireDeferredBattleEnd() override {
        calls.push_back("battleEnd");
        return Task<void>::CompletedTask();
    }
    void Finish(const char* outcome) {
        calls.push_back(outcome);
        running = false;
        end.TrySetResult();
    }
    bool running = false;
    std::vector<std::string> calls;
    CompletionSource<void> end;
};

class ContextTest : public ::testing::Test {
protected:
    ContextTest() {
        // The lookup reads its relics with the shared registry.
        EXPECT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
        tables::SpecRowSet rows;
        tables::RelicsRow purse{};
        purse.Id = 1;
        purse.CodeName = "Purse";
        purse.AcquireBehaviors = R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":5}])";
        // A kill heals the hero by a tenth of its HP; the purse hears no kill.
        tables::RelicsRow healer{};
        healer.Id = 2;
        healer.CodeName = "Healer";
        healer.EnemyKillBehaviors = R"([{"$type":"RelicsBhHeal","value":10,"target":"Player"}])";
        rows.Relics = {purse, healer};
        tables::ServerItemRow gold{};
        gold.ItemId = 1;
        gold.CodeName = "Gold";
        rows.ServerItem = {gold};
        tables::CardRow strike{};
        strike.Id = 1;
        strike.CardCode = "Strike";
        tables::Card_AbilityRow ability{};
        ability.Id = 1;
        ability.CardCode = "Strike";
        ability.ExecuteBehaviors = "[]";
        rows.Card = {strike};
        rows.Card_Ability = {ability};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    }

    HeadlessBattleServices Services() {
        HeadlessBattleServices services;
        services.Time = &time;
        services.Observer = &hub;
        services.Lookup = &lookup;
        services.Seed = 5;
        services.LoopFactory = [this](domain::IBattleContext&, battle::GameBattleHandler&) {
            auto loop = std::make_unique<OutcomeLoop>();
            lastLoop = loop.get();
            return loop;
        };
        return services;
    }

    // Deals a run deck of eight strikes on the context's card table for a hero of its own and
    // tells each dealt card's place in the run deck, the hand's first. The hero goes on return:
    // the context is left as at a battle's end.
    std::vector<size_t> DealtOrder(HeadlessBattleContext& context) {
        auto hero = domain::test::MakeCreature("hero", &context);
        hero->GetStats()->handsStat->SetDefaultValue(0.0f);  // the balance's counts alone
        hero->GetStats()->manaStat->SetDefaultValue(0.0f);
        context.SetPlayer(hero.get());
        context.InitializeRunData(nullptr, true);
        std::vector<domain::Card*> deck;
        for (int i = 0; i < 8; ++i) deck.push_back(context.GameUserData()->AddCard(*lookup.CardObject("Strike"), false));
        EXPECT_EQ(context.UICardHands(), &context.CardTable());
        battle::UICardHands& table = context.CardTable();
        table.Open();
        table.PlayerTurnStart();
        EXPECT_EQ(table.Sort().Count(), battle::CardTableBalance::DefaultInitHandCount);
        EXPECT_EQ(table.Mana().CurrentMana(), battle::CardTableBalance::DefaultInitMana);
        EXPECT_EQ(context.GameUserData()->Cards(), deck) << "the run deck keeps its order";
        EXPECT_EQ(table.Sort().Count() + static_cast<int32_t>(table.Deck().Cards().size()), 8);
        std::vector<size_t> order;
        for (int32_t i = 0; i < table.Sort().Count(); ++i)
            order.push_back(static_cast<size_t>(std::find(deck.begin(), deck.end(), table.Sort().At(i)->GetCard()) - deck.begin()));
        for (domain::Card* card : table.Deck().Cards())
            order.push_back(static_cast<size_t>(std::find(deck.begin(), deck.end(), card) - deck.begin()));
        context.SetPlayer(nullptr);
        return order;
    }

    domain::test::CombatBindings bindings;
    platform::loop::FrameLoop frames{10};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    catalog::SpecLookup lookup;
    OutcomeLoop* lastLoop = nullptr;
};

TEST_F(ContextTest, TheCasterIsTheActingCreatureOnlyWhileItLives) {
    HeadlessBattleContext context(Services());
    auto hero = domain::test::MakeCreature("hero", &context);
    auto buddy = domain::test::MakeCreature("buddy", &context);
    EXPECT_EQ(context.Caster(), nullptr);  // no hero yet
    context.SetPlayer(hero.get());
    EXPECT_EQ(context.Caster(), hero.get());
    context.SetActiveCaster(buddy.get());
    EXPECT_EQ(context.Caster(), buddy.get());
    buddy->SetCurrentHp(0.0f);
    EXPECT_EQ(context.Caster(), hero.get());
    context.SetActiveCaster(nullptr);
    EXPECT_EQ(context.Caster(), hero.get());
}

TEST_F(ContextTest, CollectAliveEnemiesRefillsTheCallersListInPlace) {
    HeadlessBattleContext context(Services());
    std::vector<Creature*> alive{nullptr, nullptr, nullptr, nullptr};  // stale content is replaced
    context.CollectAliveEnemies(alive);
    EXPECT_TRUE(alive.empty());
    auto a = domain::test::MakeCreature("a", &context);
    auto b = domain::test::MakeCreature("b", &context);
    auto c = domain::test::MakeCreature("c", &context);
    for (Creature* enemy : {a.get(), b.get(), c.get()}) context.AddEnemy(enemy);
    context.CollectAliveEnemies(alive);
    EXPECT_EQ(alive, context.AliveEnemies());
    const Creature* const* storage = alive.data();
    b->SetCurrentHp(0.0f);
    context.CollectAliveEnemies(alive);
    EXPECT_EQ(alive, (std::vector<Creature*>{a.get(), c.get()}));
    EXPECT_EQ(alive.data(), storage);  // no new list
}

// A kill runs the kill behaviours of the run's relics, each relic's once, and passes over the
// relics that hold none (wherever they are in the list).
TEST_F(ContextTest, AKillRunsTheKillBehavioursOfTheRunsRelicsThatHoldThem) {
    struct Case {
        std::vector<const char*> relics;
        int heals;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{"Purse"}, 0},
        {{"Healer"}, 1},
        {{"Purse", "Healer"}, 1},
        {{"Healer", "Purse", "Healer"}, 2},
    };
    float tenth = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.relics.begin(), c.relics.end())));
        HeadlessBattleContext context(Services());
        auto hero = domain::test::MakeCreature("hero", &context);
        context.SetPlayer(hero.get());
        context.InitializeRunData(nullptr, true);
        for (const char* code : c.relics) ASSERT_NE(context.GameUserData()->AddRelics(*lookup.RelicsObject(code)), nullptr);
        auto enemy = domain::test::MakeCreature("e1", &context);
        context.AddEnemy(enemy.get());
        const float hurt = hero->MaxHp() * 0.5f;
        hero->SetCurrentHp(hurt);
        enemy->Death();
        clock.RunUntilIdle();
        EXPECT_EQ(context.Field().EnemyKillCount(), 1);
        if (tenth == 0.0f) tenth = hero->MaxHp() * 0.1f;
        EXPECT_FLOAT_EQ(hero->CurrentHp(), hurt + tenth * static_cast<float>(c.heals));
        context.SetPlayer(nullptr);
    }
    EXPECT_GT(tenth, 0.0f);
}

TEST_F(ContextTest, AliveEnemiesIsAListEvenWithoutEnemies) {
    HeadlessBattleContext context(Services());
    EXPECT_TRUE(context.AliveEnemies().empty());
    ASSERT_NE(context.GameProceduralMapHandler(), nullptr);
    auto a = domain::test::MakeCreature("a", &context);
    auto b = domain::test::MakeCreature("b", &context);
    context.AddEnemy(a.get());
    context.AddEnemy(b.get());
    a->SetCurrentHp(0.0f);
    const std::vector<Creature*> standing = context.AliveEnemies();
    EXPECT_EQ(standing, (std::vector<Creature*>{b.get()}));
    EXPECT_EQ(standing.capacity(), standing.size());  // sized for the enemies that stand
    EXPECT_EQ(context.GameProceduralMapHandler()->ReserveAliveEnemies(), (std::vector<Creature*>{b.get()}));
    b->SetCurrentHp(0.0f);
    EXPECT_TRUE(context.AliveEnemies().empty());
}

// The field's reserve-alive enemies written over a kept list: what it held before is gone and its
// storage is used again.
TEST_F(ContextTest, ReserveAliveEnemiesAreWrittenOverTheList) {
    HeadlessBattleContext context(Services());
    auto a = domain::test::MakeCreature("a", &context);
    auto b = domain::test::MakeCreature("b", &context);
    auto c = domain::test::MakeCreature("c", &context);
    context.AddEnemy(a.get());
    context.AddEnemy(b.get());
    context.AddEnemy(c.get());
    b->SetCurrentHp(0.0f);
    const domain::IEnemyField* field = context.GameProceduralMapHandler();
    ASSERT_NE(field, nullptr);
    std::vector<Creature*> kept{b.get(), b.get(), b.get(), b.get()};
    const Creature* const* storage = kept.data();
    field->CollectReserveAliveEnemies(kept);
    EXPECT_EQ(kept, (std::vector<Creature*>{a.get(), c.get()}));
    EXPECT_EQ(kept, field->ReserveAliveEnemies());
    EXPECT_EQ(kept.data(), storage);
    a->SetCurrentHp(0.0f);
    c->SetCurrentHp(0.0f);
    field->CollectReserveAliveEnemies(kept);
    EXPECT_TRUE(kept.empty());
}

TEST_F(ContextTest, LazyPortsAreMadeOnce) {
    HeadlessBattleContext context(Services());
    domain::ICardPicker* picker = context.Picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(context.Picker(), picker);
    EXPECT_EQ(static_cast<domain::IRewardFx*>(&context.CasePorts()), context.RewardFx());
    EXPECT_EQ(&context.CasePorts(), static_cast<HeadlessCasePorts*>(picker));
    domain::ICombatFx* fx = context.CombatFx();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(context.CombatFx(), fx);
    const domain::IRewardTables* tables = context.RewardTables();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(context.RewardTables(), tables);
}

TEST_F(ContextTest, TheLastEnemysRemovalEndsTheBattleAsAVictory) {
    HeadlessBattleContext context(Services());
    auto hero = domain::test::MakeCreature("hero", &context);
    auto a = domain::test::MakeCreature("a", &context);
    auto b = domain::test::MakeCreature("b", &context);
    context.SetPlayer(hero.get());
    context.AddEnemy(a.get());
    context.AddEnemy(b.get());
    Task<void> battle = context.RunBattleAsync();
    ASSERT_NE(lastLoop, nullptr);
    EXPECT_TRUE(context.BattleHandler()->IsBattleRunning());
    context.DestroyCreature(*hero);  // not an enemy
    a->SetCurrentHp(0.0f);
    context.DestroyCreature(*a);
    EXPECT_FALSE(battle.IsCompleted());
    b->SetCurrentHp(0.0f);
    context.DestroyCreature(*b);
    EXPECT_TRUE(battle.IsCompletedSuccessfully());
    EXPECT_EQ(lastLoop->calls, (std::vector<std::string>{"victory"}));
}

TEST_F(ContextTest, TheHerosDeathEndsTheBattleAndRaisesItsEndOnce) {
    HeadlessBattleContext context(Services());
    Task<void> battle = context.RunBattleAsync();
    ASSERT_NE(lastLoop, nullptr);
    context.HandleDefeat();
    context.HandleDefeat();
    EXPECT_TRUE(battle.IsCompletedSuccessfully());
    EXPECT_EQ(lastLoop->calls, (std::vector<std::string>{"defeat", "battleEnd"}));
    // A new battle may be lost again.
    Task<void> next = context.RunBattleAsync();
    context.HandleDefeat();
    EXPECT_EQ(lastLoop->calls, (std::vector<std::string>{"defeat", "battleEnd"}));
    EXPECT_TRUE(next.IsCompletedSuccessfully());
}

// A card the last battle destroyed is ended as the next battle starts, and the next copy of its
// definition is made of it; while a next-turn reservation of the last battle still waits (a
// battle resumed after a revive runs it, and it may name that card) the card stays as it was.
TEST_F(ContextTest, ABattleEndsTheLastOnesDestroyedCardsUnlessAReservationWaits) {
    struct Case {
        const char* name;
        bool reserved;
    };
    for (const Case& c : {Case{"nothing reserved", false}, Case{"a reservation waits", true}}) {
        HeadlessBattleContext context(Services());
        context.InitializeRunData(nullptr, true);
        auto strike = lookup.CardObject("Strike");
        Task<void> battle = context.RunBattleAsync();
        domain::Card* destroyed = context.InstanceCard(*strike);
        if (c.reserved) context.BattleHandler()->ReserveNextTurn(destroyed);
        context.DestroyCard(destroyed);
        context.HandleDefeat();
        ASSERT_TRUE(battle.IsCompleted()) << c.name;
        ASSERT_EQ(context.CardTracker().DestroyedCardCount(), 1u) << c.name;
        Task<void> next = context.RunBattleAsync();
        EXPECT_EQ(context.CardTracker().DestroyedCardCount(), c.reserved ? 1u : 0u) << c.name;
        EXPECT_EQ(destroyed->IsDisposed(), c.reserved) << c.name;
        domain::Card* made = context.InstanceCard(*strike);
        EXPECT_EQ(made == destroyed, !c.reserved) << c.name;
        context.HandleDefeat();
        EXPECT_TRUE(next.IsCompleted()) << c.name;
    }
}

// The snapshot the loop's card hooks walk: the tracked cards as Cards() lists them, written over
// whatever the buffer held, and unchanged by later changes to the deck.
TEST_F(ContextTest, CopyCardsWritesTheTrackedCardsOverTheBuffer) {
    HeadlessBattleContext context(Services());
    context.InitializeRunData(nullptr, true);
    auto strike = lookup.CardObject("Strike");
    const battle::IBattleLoopContext& loopContext = context;
    std::vector<domain::Card*> copy(7, nullptr);
    loopContext.CopyCards(copy);
    EXPECT_EQ(copy, context.Cards());
    EXPECT_TRUE(copy.empty()) << "no card yet";
    domain::Card* a = context.InstanceCard(*strike);
    domain::Card* b = context.InstanceCard(*strike);
    loopContext.CopyCards(copy);
    EXPECT_EQ(copy, context.Cards());
    EXPECT_EQ(copy.size(), 2u);
    context.DestroyCard(a);
    EXPECT_EQ(copy.size(), 2u) << "a snapshot";
    loopContext.CopyCards(copy);
    EXPECT_EQ(copy, (std::vector<domain::Card*>{b}));
}

// Each play asks whether a tracked card reacts to it: only an executed card whose abilities
// author card-executed behaviours does, and none once that card is destroyed.
TEST_F(ContextTest, OnlyAnExecutedCardWithCardExecutedBehavioursHearsAPlay) {
    HeadlessBattleContext context(Services());
    context.InitializeRunData(nullptr, true);
    tables::Card_AbilityRow ability{};
    ability.CardCode = "Echo";
    ability.ExecuteBehaviors = "[]";
    ability.CardExeBehaviors = R"([{"$type":"CardBhDraw","count":{"count":1}}])";
    tables::CardRow row{};
    row.CardCode = "Echo";
    const domain::Card echo(row, domain::CardAbility::Select("Echo", std::vector<tables::Card_AbilityRow>{ability}),
                            domain::TextResolver{}, &tables::BehaviorTypeRegistry::Shared());
    auto strike = lookup.CardObject("Strike");
    domain::Card* plain = context.InstanceCard(*strike);
    domain::Card* hearing = context.InstanceCard(echo);
    domain::Card* later = context.InstanceCard(*strike);
    EXPECT_FALSE(context.AnyCardHearsCardExe()) << "nothing executed yet";
    plain->OnExecute({}, &context);
    later->OnExecute({}, &context);
    EXPECT_FALSE(context.AnyCardHearsCardExe()) << "executed without card-executed behaviours";
    hearing->OnExecute({}, &context);
    EXPECT_TRUE(context.AnyCardHearsCardExe());
    context.DestroyCard(plain);
    EXPECT_TRUE(context.AnyCardHearsCardExe()) << "another card's end leaves it hearing";
    context.DestroyCard(hearing);
    EXPECT_FALSE(context.AnyCardHearsCardExe());
}

// A turn end asks whether any tracked card has something pending for its hook. The answer
// follows every play, every ended execution and every card that goes, whichever hook asked last.
TEST_F(ContextTest, ATurnEndHookIsDueExactlyWhileATrackedCardHasAnExecutionItEnds) {
    HeadlessBattleContext context(Services());
    context.InitializeRunData(nullptr, true);
    const auto cardEnding = [](const std::string& code, tables::CardExeEndTiming timing) {
        tables::Card_AbilityRow ability{};
        ability.CardCode = code;
        ability.ExecuteBehaviors = "[]";
        ability.CardExeEndTiming = timing;
        tables::CardRow row{};
        row.CardCode = code;
        return std::make_unique<domain::Card>(row, domain::CardAbility::Select(code, std::vector<tables::Card_AbilityRow>{ability}),
                                              domain::TextResolver{}, &tables::BehaviorTypeRegistry::Shared());
    };
    using Hook = domain::CardEndHook;
    const auto due = [&context] {
        std::string hooks;
        for (const auto& [hook, name] : {std::pair{Hook::PlayerTurnEnd, "P"}, {Hook::EnemyTurnEnd, "E"}, {Hook::TurnEnd, "T"}})
            if (context.AnyCardEndDue(hook)) hooks += name;
        return hooks;
    };
    domain::Card* atPlayerEnd = context.InstanceCard(*cardEnding("P", tables::CardExeEndTiming::PlayerTurnEnd));
    domain::Card* atEnemyEnd = context.InstanceCard(*cardEnding("E", tables::CardExeEndTiming::Enemy2TurnEnd));
    domain::Card* atBattleEnd = context.InstanceCard(*cardEnding("B", tables::CardExeEndTiming::BattleEnd));
    domain::Card* atTurnEnd = context.InstanceCard(*cardEnding("T", tables::CardExeEndTiming::Turn3End));
    EXPECT_EQ(due(), "") << "nothing executed yet";
    atBattleEnd->OnExecute({}, &context);
    EXPECT_EQ(due(), "") << "only the battle's end ends it";
    atPlayerEnd->OnExecute({}, &context);
    EXPECT_EQ(due(), "P");
    atPlayerEnd->OnPlayerTurnEnd(&context);
    EXPECT_EQ(due(), "") << "its execution ended";
    atEnemyEnd->OnExecute({}, &context);
    EXPECT_EQ(due(), "E") << "a play after a turn end that found none";
    atEnemyEnd->OnEnemyTurnEnd(&context);
    EXPECT_EQ(due(), "E") << "not due yet: still pending";
    // A card of another context playing does not make this one's due.
    HeadlessBattleContext other(Services());
    other.InitializeRunData(nullptr, true);
    other.InstanceCard(*cardEnding("P", tables::CardExeEndTiming::PlayerTurnEnd))->OnExecute({}, &other);
    EXPECT_TRUE(other.AnyCardEndDue(Hook::PlayerTurnEnd));
    EXPECT_EQ(due(), "E");
    atTurnEnd->OnExecute({}, &context);
    atPlayerEnd->OnExecute({}, &context);
    EXPECT_EQ(due(), "PET");
    context.DestroyCard(atEnemyEnd);
    context.DestroyCard(atPlayerEnd);
    EXPECT_EQ(due(), "T") << "the destroyed cards are no longer asked";
    atTurnEnd->OnBattleEnd(&context);
    EXPECT_EQ(due(), "");
}

TEST_F(ContextTest, BattleInsertedCardsJoinTheDeckAndLeaveItLastFirst) {
    HeadlessBattleContext context(Services());
    context.InitializeRunData(nullptr, true);
    run::GameUserData& run = *context.GameUserData();
    int changes = 0;
    Subscription sub = run.SubscribeCardsChanged([&] { ++changes; });
    auto strike = lookup.CardObject("Strike");
    domain::Card* kept = run.AddCard(*strike, false);
    domain::Card* a = context.InstanceCard(*strike);
    domain::Card* b = context.InstanceCard(*strike);
    changes = 0;
    context.AddBattleInsertedCard(a);
    EXPECT_EQ(changes, 1);
    context.AddBattleInsertedCard(b);
    EXPECT_EQ(run.Cards(), (std::vector<domain::Card*>{kept, a, b}));
    context.ClearBattleInsertedCards();
    EXPECT_EQ(run.Cards(), (std::vector<domain::Card*>{kept}));
    EXPECT_TRUE(context.CardTracker().BattleInsertedCards().empty());
    EXPECT_TRUE(a->IsDisposed());
    EXPECT_TRUE(b->IsDisposed());
    EXPECT_FALSE(kept->IsDisposed());
}

TEST_F(ContextTest, HitsLandWithoutEffectObjectsAndTheConfigurationAnswersNone) {
    HeadlessBattleContext context(Services());
    auto foe = domain::test::MakeCreature("foe", &context);
    int hits = 0;
    Creature* const targets[] = {foe.get()};
    Task<void> play = context.PlayEffectAsync("Fx/Slash", nullptr, targets, 3, [&](Creature&) { ++hits; }, {});
    EXPECT_TRUE(play.IsCompletedSuccessfully());
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(context.IODatabase(), nullptr);
    EXPECT_FALSE(context.MysteryCandidatesFor(domain::MapRoomType::Mystery, nullptr, 0).has_value());
    EXPECT_EQ(context.SpiritTemplate("Nope"), nullptr);
    EXPECT_NE(context.CardTemplate("Strike"), nullptr);
}

// The currency relic grants through a presentation it does not wait for; the context goes away
// while that presentation still runs. The teardown cancels it; nothing touches the context later
// (AddressSanitizer checks this in CI).
TEST_F(ContextTest, ATeardownWithACurrencyGrantInFlightIsClean) {
    log::LogCapture capture;
    auto context = std::make_unique<HeadlessBattleContext>(Services());
    context->CasePorts().PresentSeconds = 2.0f;
    context->InitializeRunData(nullptr, true);
    context->GameUserData()->AddRelics(*lookup.RelicsObject("Purse"));
    EXPECT_EQ(context->GameUserData()->GetCurrencyCount("Gold"), 5);
    EXPECT_TRUE(clock.SecondsToNextDue().has_value());  // the presentation is waiting
    context.reset();
    clock.RunUntilIdle();
    EXPECT_FALSE(clock.SecondsToNextDue().has_value());
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
}

TEST_F(ContextTest, TheBotsChoicesFollowTheSeed) {
    auto choices = [&](int32_t seed) {
        HeadlessBattleServices services = Services();
        services.Seed = seed;
        HeadlessBattleContext context(std::move(services));
        context.InitializeRunData(nullptr, true);
        std::vector<domain::Card*> deck;
        for (int i = 0; i < 6; ++i) deck.push_back(context.GameUserData()->AddCard(*lookup.CardObject("Strike"), false));
        std::vector<size_t> picked;
        for (int i = 0; i < 12; ++i) {
            Task<domain::Card*> change = context.CasePorts().Change(deck, nullptr, {});
            picked.push_back(static_cast<size_t>(std::find(deck.begin(), deck.end(), change.Result()) - deck.begin()));
        }
        return picked;
    };
    EXPECT_EQ(choices(9), choices(9));
    EXPECT_NE(choices(9), choices(10));
}

// The bot's card offers are drawn from the run deck definition through the select screen's
// model: one card confirmed per pick, every offer read from and stored into the run's pity.
TEST_F(ContextTest, TheBotConfirmsADrawnCardOfEveryOfferAndEachOfferUpdatesThePity) {
    tables::SpecRowSet rows;
    for (int32_t i = 0; i < 6; ++i) {
        tables::CardRow card{};
        card.Id = i + 1;
        card.CardCode = "C" + std::to_string(i);
        card.IsCollectible = true;
        rows.Card.push_back(card);
        tables::Card_AbilityRow ability{};
        ability.Id = i + 1;
        ability.CardCode = card.CardCode;
        ability.ExecuteBehaviors = "[]";
        rows.Card_Ability.push_back(ability);
    }
    catalog::SpecLookup cards;
    cards.Build(tables::SpecTables::Build(std::move(rows)));
    const auto offer = [&](int32_t seed, profile::CampaignPityState* pity, const domain::CardPickOptions& options) {
        HeadlessBattleServices services = Services();
        services.Lookup = &cards;
        services.Seed = seed;
        services.CardPity = pity;
        HeadlessBattleContext context(std::move(services));
        context.InitializeRunData(nullptr, true);
        std::vector<std::string> picked;
        Task<void> select = context.CasePorts().Select(3, options, [&](const domain::Card& card) { picked.push_back(card.CodeName().str()); }, {});
        EXPECT_TRUE(select.IsCompleted());
        return picked;
    };
    profile::CampaignPityState pity;
    const auto first = offer(4, &pity, {});
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(pity.MissRareCount, 3) << "three offers of normal cards";
    EXPECT_EQ(pity.MissHeroCount, 3);
    profile::CampaignPityState again;
    EXPECT_EQ(offer(4, &again, {}), first);
    EXPECT_EQ(again, pity);
    // Without a given pity the context draws over its own; a pick from normal cards only has
    // nothing to offer when normal cards are left out, and a skippable one is skipped.
    EXPECT_EQ(offer(4, nullptr, {}).size(), 3u);
    domain::CardPickOptions highOdds;
    highOdds.ExcludeNormal = true;
    highOdds.Cancelable = true;
    profile::CampaignPityState untouched;
    EXPECT_TRUE(offer(4, &untouched, highOdds).empty());
    EXPECT_EQ(untouched, profile::CampaignPityState{}) << "an offer without cards leaves the pity as it was";
}

TEST_F(ContextTest, TheContextHoldsACardTableThatDrawsTheRunDeckInTheSeedsOrder) {
    auto drawn = [&](int32_t seed) {
        HeadlessBattleServices services = Services();
        services.Seed = seed;
        HeadlessBattleContext context(std::move(services));
        return DealtOrder(context);
    };
    EXPECT_EQ(drawn(3), drawn(3));
    EXPECT_NE(drawn(3), drawn(4));
}

// A started-over context keeps its run data object, emptied as a new one's: no runtime until the
// next start, whose currencies, relics and relays begin from nothing, and its table then deals
// the same seed's run deck as a new context does.
TEST_F(ContextTest, AStartedOverContextsRunDataAndTableAnswerAsANewContexts) {
    HeadlessBattleServices services = Services();
    services.Seed = 3;
    HeadlessBattleContext fresh(std::move(services));
    const std::vector<size_t> dealt = DealtOrder(fresh);

    HeadlessBattleContext kept(Services());
    run::GameUserData* data = kept.GameUserData();
    int goldChanges = 0;
    Subscription heard = data->OnCurrencyChanged.Subscribe([&](std::string_view code, int64_t) { goldChanges += code == "Gold"; });
    (void)DealtOrder(kept);
    ASSERT_NE(data->AddRelics(*lookup.RelicsObject("Purse")), nullptr);
    EXPECT_EQ(data->GetCurrencyCount("Gold"), 5);
    EXPECT_EQ(goldChanges, 1);
    int oldRuntimeChanges = 0;
    Subscription oldRuntime = data->SubscribeCardsChanged([&] { ++oldRuntimeChanges; });

    kept.StartOver(3);
    EXPECT_EQ(kept.GameUserData(), data);
    EXPECT_FALSE(data->IsInitialized());
    EXPECT_EQ(data->GetCurrencyCount("Gold"), 0);
    EXPECT_TRUE(data->Relics().empty());
    EXPECT_THROW(data->AddCurrency("Gold", 1), std::logic_error);

    EXPECT_EQ(DealtOrder(kept), dealt);
    ASSERT_NE(data->AddRelics(*lookup.RelicsObject("Purse")), nullptr);
    EXPECT_EQ(data->GetCurrencyCount("Gold"), 5) << "the new runtime starts without the last battle's gold";
    EXPECT_EQ(goldChanges, 2) << "one relay passes each change on once";
    data->NotifyCardsChanged();
    EXPECT_EQ(oldRuntimeChanges, 0) << "the subscription belonged to the runtime that went";
}

// A context's log outlives it on the thread for the next context, which must find it as a new
// one: no lines, not recording and keeping every line in full, whatever the context before set.
// Two contexts living at once never share one.
TEST_F(ContextTest, ANewContextsLogIsANewOneWhateverTheContextBeforeLeftInIt) {
    {
        HeadlessBattleContext first(Services());
        domain::BattleLog& log = first.BattleLog();
        log.SetKeysOnly(true);
        log.ResetForBattle();
        log.RecordDivider("Round 1");
        ASSERT_EQ(log.Entries().size(), 1u);
        HeadlessBattleContext beside(Services());
        EXPECT_NE(&beside.BattleLog(), &log);
        EXPECT_FALSE(beside.BattleLog().KeysOnly());
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HeadlessBattleContext next(Services());
        domain::BattleLog& log = next.BattleLog();
        EXPECT_EQ(static_cast<const domain::IBattleLogService*>(&log), next.Log());
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_FALSE(log.IsRecording());
        EXPECT_FALSE(log.KeysOnly());
        log.RecordDivider("dropped while not recording");
        EXPECT_TRUE(log.Entries().empty());
        log.ResetForBattle();
        log.RecordDivider("Round 1");
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0]->Text(), "Round 1");
        log.SetKeysOnly(true);
    }
}

// A started-over context's run streams start over from the new seed, whatever the battle before
// drew from them and however far: they draw as a new context's of that seed, the same seed as
// before included.
TEST_F(ContextTest, AStartedOverContextsRunStreamsDrawAsANewContexts) {
    using domain::DungeonSeedType;
    const auto draws = [](HeadlessBattleContext& context) {
        std::vector<int32_t> out;
        for (const DungeonSeedType kind : {DungeonSeedType::CardPool, DungeonSeedType::RelicPool, DungeonSeedType::Booty, DungeonSeedType::Mystery})
            for (int i = 0; i < 4; ++i) out.push_back(context.DungeonRandom()->Range(kind, 0, 1 << 30));
        return out;
    };
    for (const int32_t seed : {3, 5, 77}) {
        HeadlessBattleServices services = Services();
        services.Seed = seed;
        HeadlessBattleContext fresh(std::move(services));
        HeadlessBattleContext kept(Services());
        (void)draws(kept);
        (void)kept.DungeonRandom()->Value(DungeonSeedType::Equip);
        kept.StartOver(seed);
        EXPECT_EQ(kept.DungeonRandom()->MasterSeed(), seed);
        EXPECT_EQ(kept.DungeonRandom()->Positions(), (std::array<int64_t, domain::DungeonRandom::StreamCount>{})) << "seed " << seed;
        EXPECT_EQ(draws(kept), draws(fresh)) << "seed " << seed;
    }
}

// Making the reward tables checks every pool; the contexts of one thread over the same lookup
// and tables take the ones made first, refused pools and all, also after the first context went
// and across a start-over, and a lookup built again gets tables read from its new rows.
TEST_F(ContextTest, ContextsOverTheSameTablesShareTheirRewardTablesAndNewTablesGetTheirOwn) {
    auto build = [&](const char* selfEntry) {
        tables::SpecRowSet rows;
        tables::RandomRewardRow pool;
        pool.CodeName = "Self";
        pool.Rewards = {selfEntry};
        rows.RandomReward = {pool};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    };
    build("Random,Self,1,1");
    log::LogCapture capture;
    const domain::IRewardTables* first = nullptr;
    {
        HeadlessBattleContext a(Services());
        first = a.RewardTables();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->RandomRewardObject("Self"), nullptr) << "a pool that rolls itself is refused";
    }
    HeadlessBattleContext b(Services());
    EXPECT_EQ(b.RewardTables(), first);
    b.StartOver(9);
    EXPECT_EQ(b.RewardTables(), first);
    EXPECT_EQ(capture.Count(log::Level::Error, "[SpecRewardTables]"), 1) << "the pools were checked once";

    build("Currency,Coin,1,1");
    HeadlessBattleContext c(Services());
    ASSERT_NE(c.RewardTables(), nullptr);
    EXPECT_NE(c.RewardTables()->RandomRewardObject("Self"), nullptr) << "the new rows' pool rolls no pool";
    EXPECT_EQ(capture.Count(log::Level::Error, "[SpecRewardTables]"), 1);
}

// A whole room headless: the field sets a generated room up from its pool, the battle runs, and
// the last enemy's death (no death motion: the field destroys it) ends it as a victory; an extra
// wave first comes and is beaten too.
TEST_F(ContextTest, AGeneratedRoomSetUpByTheFieldEndsAsAVictoryOnceEveryWaveIsBeaten) {
    domain::EnemyLookup::Clear();
    ASSERT_TRUE(domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared()));
    domain::test::Documents graphs;
    for (const char* code : {"Slime", "Bat"}) {
        std::ifstream in(::cb::testsupport::SourcePath(std::string("content/Common/") + code + ".json"), std::ios::binary);
        graphs.texts[std::string("Common/") + code] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    HeadlessBattleServices services = Services();
    services.Addressable = &graphs;
    HeadlessBattleContext context(std::move(services));
    auto hero = domain::test::MakeCreature("hero", &context);
    context.SetPlayer(hero.get());
    domain::EncounterPoolConfig::Group group;
    group.Wave.Enemies = {"Slime", "Bat"};
    const domain::EncounterPoolConfig pools({{"Chapter_02", domain::RoomType::Normal, {group}}});
    GameProceduralMapHandler::Services field = context.Field().GetServices();
    field.Pools = &pools;
    context.Field().Construct(field);
    context.Field().SetPlayer(hero.get());
    auto chapter = std::make_shared<domain::DungeonData>();
    chapter->CodeName = "Chapter_02";
    context.Field().SetCurrentChapterDungeon(chapter);
    domain::MapNode node(3, 0, 1);
    node.ExtraWaves = {{{"Bat"}, {}, {}}};
    context.Field().SetCurrentNodeInternal(&node);
    auto setUp = context.Field().SetSpawn({});
    clock.RunUntilIdle();
    ASSERT_TRUE(setUp.IsCompletedSuccessfully());
    ASSERT_EQ(context.AliveEnemies().size(), 2u);

    Task<void> battle = context.RunBattleAsync();
    auto killAll = [&] {
        for (Creature* enemy : context.AliveEnemies()) enemy->Death();
        clock.RunUntilIdle();
    };
    killAll();
    EXPECT_FALSE(battle.IsCompleted()) << "the extra wave comes first";
    ASSERT_EQ(context.AliveEnemies().size(), 1u);
    killAll();
    EXPECT_TRUE(battle.IsCompletedSuccessfully());
    EXPECT_EQ(lastLoop->calls, (std::vector<std::string>{"victory"}));
    EXPECT_EQ(context.Field().EnemyKillCount(), 3);
    domain::EnemyLookup::Clear();
}

}  // namespace
}  // namespace cb::run
