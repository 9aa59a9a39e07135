#include "run/field/BuddyBattleHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/creature/IOverheadBars.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/async/Async.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/GameUserRuntime.h"
#include "run/data/SeededRandomSource.h"
#include "run/field/GameProceduralMapHandler.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/BuddyRunFixture.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/LateBarBattle.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::run {
namespace {

using domain::AllyActor;

class FakeRecords final : public IRunPlayerRecords {
public:
    std::vector<std::string> formation;
    std::map<std::string, int32_t> tiers;
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return {}; }
    std::vector<std::string> Formation() const override { return formation; }
    std::optional<int32_t> OwnedBuddyTier(std::string_view code) const override {
        const auto it = tiers.find(std::string(code));
        return it == tiers.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    int32_t CardEnhance(std::string_view) const override { return 0; }
    std::shared_ptr<const domain::Card> EquippedUltimateCardOf(std::string_view owner) const override {
        const auto it = ultimates.find(std::string(owner));
        return it == ultimates.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<const domain::Card>> ultimates;
};

// A card job that runs until the test lets it end, then looks at its card.
platform::async::Task<void> HoldJob(platform::async::CompletionSource<void>& running, std::function<void()> atEnd) {
    co_await running.Task();
    atEnd();
}

class RecordingStaging final : public IAllyStaging {
public:
    std::map<domain::Creature*, AllyPlacement> at;
    std::vector<bool> smallFrames;
    platform::async::Task<void> Place(domain::Creature& ally, AllyPlacement placement, bool) override {
        at[&ally] = placement;
        return platform::async::Task<void>::CompletedTask();
    }
    void SetVisible(domain::Creature&, bool) override {}
    void SetSmallPartyFrame(bool small, bool) override { smallFrames.push_back(small); }
};

// Two buddies: Kitsu (hand 3, mana 2, a deck of five at tier 1 with a card the tables lack) and
// Bram (no hand count, no mana: the fallbacks).
// A card row of the code under the id, with an ability row that executes nothing.
void AddPlainCard(tables::SpecRowSet& rows, int32_t id, const char* code) {
    rows.Card.push_back(tables::testing::MakeCard(id, code));
    tables::Card_AbilityRow ability{};
    ability.Id = id;
    ability.CardCode = code;
    ability.ExecuteBehaviors = "[]";
    rows.Card_Ability.push_back(ability);
}

class RosterTest : public ::testing::Test {
protected:
    RosterTest() {
        EXPECT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
        tables::SpecRowSet rows;
        auto kitsu = tables::testing::MakeBuddy(1, "Kitsu");
        kitsu.HandCount = 3;
        kitsu.Mana = 2;
        kitsu.HpPercent = 50;
        kitsu.AtkPercent = 50;
        kitsu.Cards = {"Strike,0,2", "Defend,0,2", "Ghost,1,1", "Strike,2,1"};
        auto bram = tables::testing::MakeBuddy(2, "Bram");
        bram.HpPercent = 85;
        bram.AtkPercent = 30;
        bram.Cards = {"Defend,0,1"};
        rows.Buddy = {kitsu, bram};
        for (const char* code : {"Strike", "Defend"}) AddPlainCard(rows, static_cast<int32_t>(rows.Card.size()) + 1, code);
        {
            // A special card for a buddy to have equipped.
            const int32_t id = static_cast<int32_t>(rows.Card.size()) + 1;
            tables::CardRow nova = tables::testing::MakeCard(id, "Nova");
            nova.CardCategory = tables::CardCategory::Special;
            rows.Card.push_back(nova);
            tables::Card_AbilityRow ability{};
            ability.Id = id;
            ability.CardCode = "Nova";
            ability.ExecuteBehaviors = "[]";
            rows.Card_Ability.push_back(ability);
        }
        cb::test::AddHeldBuffRow(rows);
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        records.formation = {"@player", "Kitsu", "@locked", "Bram"};
        records.tiers = {{"Kitsu", 1}, {"Bram", 0}};

        HeadlessBattleServices services;
        services.Time = &time;
        services.Observer = &hub;
        services.Lookup = &lookup;
        services.Records = &records;
        services.Seed = 3;
        services.LoopFactory = [](domain::IBattleContext&, battle::GameBattleHandler&) { return nullptr; };
        context = std::make_unique<HeadlessBattleContext>(std::move(services));
        hero = domain::test::MakeCreature("hero", context.get());
        context->SetPlayer(hero.get());
        context->InitializeRunData(nullptr, true);
        Bind(7);
    }
    // The handler's services over the context, shuffling from the source given.
    BuddyBattleHandler::Services ServicesShuffledBy(core::IRandomSource* source) {
        BuddyBattleHandler::Services s;
        s.Context = context.get();
        s.RunData = context->GameUserData();
        s.Records = &records;
        s.Lookup = &lookup;
        s.Battle = context->BattleHandler();
        s.Hands = &context->CardTable();
        s.ShuffleRandom = source;
        s.Staging = &staging;
        s.SetActiveCaster = [this](domain::Creature* c) { context->SetActiveCaster(c); };
        return s;
    }
    void Bind(int32_t seed) {
        shuffle = std::make_unique<SeededRandomSource>(seed);
        roster.Bind(ServicesShuffledBy(shuffle.get()));
    }
    void EnsureResidents() {
        auto task = roster.EnsureResidentsAsync({});
        clock.RunUntilIdle();
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    std::vector<std::string> DeckCodes(std::string_view buddy) const {
        std::vector<std::string> out;
        if (const auto* state = roster.HandsStateOf(buddy))
            for (const domain::Card* card : state->Deck) out.emplace_back(card->CodeName().view());
        return out;
    }
    bool Tracked(const domain::Card* card) const {
        const auto cards = context->Cards();
        return std::find(cards.begin(), cards.end(), card) != cards.end();
    }
    GameUserRuntime& Run() { return context->GameUserData()->Runtime(); }
    static int32_t BuffsOf(domain::Creature& creature) { return cb::test::HeldBuffs(creature); }
    // Gives the creature a held buff.
    void GiveBuff(domain::Creature& creature) {
        const auto stun = lookup.BuffObject("Stun");
        ASSERT_TRUE(stun);
        auto applying = cb::test::ApplyHeldBuff(creature, *stun);
        clock.RunUntilIdle();
        ASSERT_TRUE(applying.IsCompleted());
        ASSERT_GE(BuffsOf(creature), 1);
    }

    domain::test::CombatBindings bindings;
    platform::loop::FrameLoop frames{60};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    catalog::SpecLookup lookup;
    FakeRecords records;
    RecordingStaging staging;
    std::unique_ptr<HeadlessBattleContext> context;
    std::unique_ptr<domain::Creature> hero;
    std::unique_ptr<SeededRandomSource> shuffle;
    BuddyBattleHandler roster;
};

TEST_F(RosterTest, TheRosterFollowsTheFormationWithoutTheDeadAndTheOrderLatchesFromIt) {
    struct Row {
        std::vector<std::string> formation;
        std::vector<std::string> dead;
        std::vector<std::string> roster;
        domain::AllyRoundOrder::Order order;
    };
    const Row rows[] = {
        {{"@player", "Kitsu", "@locked", "Bram"}, {}, {"Kitsu", "Bram"}, {AllyActor::Player(), AllyActor::OfBuddy("Kitsu"), AllyActor::OfBuddy("Bram")}},
        {{"Kitsu", "@player", "Bram"}, {"Bram"}, {"Kitsu"}, {AllyActor::OfBuddy("Kitsu"), AllyActor::Player()}},
        {{"Bram", "", "Nobody"}, {}, {"Bram"}, {AllyActor::Player(), AllyActor::OfBuddy("Bram"), AllyActor::OfBuddy("Nobody")}},
    };
    for (const Row& r : rows) {
        records.formation = r.formation;
        Run().SetDeadBuddyCodes(&r.dead);
        roster.RebuildRoster();
        std::vector<std::string> codes;
        for (const auto& buddy : roster.Roster()) codes.emplace_back(buddy->CodeName());
        EXPECT_EQ(codes, r.roster);
        EXPECT_EQ(roster.AllyOrder(), r.order);
    }
    EXPECT_EQ(roster.GetDisplayName("Nobody"), "Nobody");
    EXPECT_EQ(roster.RosterIndexOf(*hero), BuddyBattleHandler::NotInRoster);
}

// A handler rebuilding its roster, or latching its order, again and again gives what a new
// handler gives at each step: with nothing changed, after a reordered formation, a fall, a
// revive, a latch between a fall and a revive, new tables and other records.
TEST_F(RosterTest, ARosterRebuiltAgainAndAgainIsTheRosterANewHandlerBuilds) {
    FakeRecords others;
    others.formation = {"Bram", "@player"};
    others.tiers = records.tiers;
    const auto tablesOf = [](std::vector<std::string> codes) {
        tables::SpecRowSet rows;
        int32_t id = 1;
        for (const std::string& code : codes) rows.Buddy.push_back(tables::testing::MakeBuddy(id++, code));
        return tables::SpecTables::Build(std::move(rows));
    };
    const auto setDead = [&](std::vector<std::string> dead) { Run().SetDeadBuddyCodes(&dead); };
    const auto records2 = [&] {
        BuddyBattleHandler::Services services = ServicesShuffledBy(shuffle.get());
        services.Records = &others;
        return services;
    };
    bool otherRecords = false;
    struct Step {
        const char* how;
        std::function<void()> change;
        bool latchOnly;
    };
    const Step steps[] = {
        {"the first rebuild", [] {}, false},
        {"nothing changed", [] {}, false},
        {"a latch with nothing changed", [] {}, true},
        {"a reordered formation", [&] { records.formation = {"Bram", "@player", "Kitsu"}; }, false},
        {"Kitsu fallen, latched first", [&] { setDead({"Kitsu"}); }, true},
        {"Kitsu fallen, rebuilt", [] {}, false},
        {"Kitsu back, latched", [&] { setDead({}); }, true},
        {"Bram fallen and back between two latches", [&] {
             setDead({"Bram"});
             (void)roster.LatchAllyOrder();
             setDead({});
         }, true},
        {"Kitsu back, rebuilt", [] {}, false},
        {"Kitsu inserted by hand while still fallen", [&] {
             setDead({"Kitsu"});
             roster.RebuildRoster();
             roster.InsertRosterInFormationOrder(lookup.BuddyObject("Kitsu"));
         }, false},
        {"Kitsu back again", [&] { setDead({}); }, false},
        {"the tables built again without Kitsu", [&] { lookup.Build(tablesOf({"Bram"})); }, false},
        {"other records", [&] {
             otherRecords = true;
             roster.Bind(records2());
         }, false},
        {"the same formation in the other records", [] {}, false},
    };
    for (const Step& step : steps) {
        step.change();
        if (step.latchOnly) (void)roster.LatchAllyOrder();
        else roster.RebuildRoster();
        BuddyBattleHandler fresh;
        fresh.Bind(otherRecords ? records2() : ServicesShuffledBy(shuffle.get()));
        fresh.RebuildRoster();
        if (!step.latchOnly) {
            EXPECT_EQ(roster.Roster(), fresh.Roster()) << step.how;
        }
        EXPECT_EQ(roster.AllyOrder(), fresh.AllyOrder()) << step.how;
    }
}

// A handler started over shows no roster and no order, and its next rebuild gives what a new
// handler's gives, whatever changed since the roster it had was made: nothing, the formation,
// the fallen, the roster by hand, the tables, the records, a rebuild without records between.
TEST_F(RosterTest, AStartedOverHandlersNextRosterIsTheRosterANewHandlerBuilds) {
    FakeRecords others;
    others.formation = {"Bram", "@player"};
    others.tiers = records.tiers;
    const auto setDead = [&](std::vector<std::string> dead) { Run().SetDeadBuddyCodes(&dead); };
    const auto bound = [&](const FakeRecords* with) {
        BuddyBattleHandler::Services services = ServicesShuffledBy(shuffle.get());
        services.Records = with;
        return services;
    };
    const FakeRecords* current = &records;
    struct Step {
        const char* how;
        std::function<void()> beforeStartOver;  // after the last step's rebuild
        std::function<void()> afterStartOver;   // before the rebuild
    };
    const Step steps[] = {
        {"nothing changed", [] {}, [] {}},
        {"nothing changed again", [] {}, [] {}},
        {"a reordered formation", [] {}, [&] { records.formation = {"Bram", "@player", "Kitsu"}; }},
        {"Kitsu fallen", [] {}, [&] { setDead({"Kitsu"}); }},
        {"Kitsu back", [] {}, [&] { setDead({}); }},
        {"the order latched over a fall that healed before the start-over", [&] {
             setDead({"Bram"});
             (void)roster.LatchAllyOrder();
             setDead({});
         }, [] {}},
        {"the order latched over a fall that healed, and again after the start-over", [&] {
             setDead({"Bram"});
             (void)roster.LatchAllyOrder();
             setDead({});
         }, [&] { (void)roster.LatchAllyOrder(); }},
        {"Kitsu inserted by hand while fallen", [&] {
             setDead({"Kitsu"});
             roster.RebuildRoster();
             roster.InsertRosterInFormationOrder(lookup.BuddyObject("Kitsu"));
         }, [] {}},
        {"Kitsu back once more", [] {}, [&] { setDead({}); }},
        {"a rebuild without records between", [] {}, [&] {
             roster.Bind(bound(nullptr));
             roster.RebuildRoster();
             roster.Bind(bound(current));
         }},
        {"started over twice", [&] { roster.StartOver(); }, [] {}},
        {"the tables built again", [] {}, [&] {
             tables::SpecRowSet rows;
             rows.Buddy.push_back(tables::testing::MakeBuddy(1, "Bram"));
             rows.Buddy.push_back(tables::testing::MakeBuddy(2, "Kitsu"));
             lookup.Build(tables::SpecTables::Build(std::move(rows)));
         }},
        {"other records with another formation", [] {}, [&] { current = &others; }},
        {"other records with the first formation", [] {}, [&] {
             others.formation = records.formation;
             current = &others;
         }},
    };
    roster.RebuildRoster();
    for (const Step& step : steps) {
        step.beforeStartOver();
        roster.StartOver();
        EXPECT_TRUE(roster.Roster().empty()) << step.how;
        EXPECT_TRUE(roster.AllyOrder().empty()) << step.how;
        step.afterStartOver();
        roster.Bind(bound(current));
        roster.RebuildRoster();
        BuddyBattleHandler fresh;
        fresh.Bind(bound(current));
        fresh.RebuildRoster();
        EXPECT_EQ(roster.Roster(), fresh.Roster()) << step.how;
        EXPECT_EQ(roster.AllyOrder(), fresh.AllyOrder()) << step.how;
        // Rebuilt again and latched, it still stands as the new handler's.
        roster.RebuildRoster();
        EXPECT_EQ(roster.Roster(), fresh.Roster()) << step.how << " (rebuilt again)";
        EXPECT_EQ(roster.AllyOrder(), roster.LatchAllyOrder()) << step.how;
        EXPECT_EQ(roster.AllyOrder(), fresh.AllyOrder()) << step.how << " (rebuilt again)";
    }
}

// A buddy's shown name (its turn's banner and log divider, at every turn) is its name in the
// current language and table, else its code; each buddy of the roster by its own.
class RosterNameTest : public text::testing::LocalizationTest {
protected:
    static std::string Table(const char* korean, const char* english) {
        return std::string(R"({"LocalizationTable": [{"Key": "Buddy.Kitsu.DisplayName", "ko-KR": ")") + korean + R"(", "en-US": ")" +
               english + R"("}]})";
    }
};

TEST_F(RosterNameTest, EachBuddyIsNamedInTheLanguageAndTableOfTheMoment) {
    Load(Table("키츠", "Kitsu"), Language::Korean);
    tables::SpecRowSet rows;
    rows.Buddy = {tables::testing::MakeBuddy(1, "Kitsu"), tables::testing::MakeBuddy(2, "Bram")};
    catalog::SpecLookup lookup;
    lookup.Build(tables::SpecTables::Build(std::move(rows)));
    FakeRecords records;
    records.formation = {"Kitsu", "Bram"};
    BuddyBattleHandler roster;
    BuddyBattleHandler::Services services;
    services.Records = &records;
    services.Lookup = &lookup;
    roster.Bind(std::move(services));
    roster.RebuildRoster();
    ASSERT_EQ(roster.Roster().size(), 2u);
    const auto names = [&] {
        return std::vector<std::string>{roster.GetDisplayName("Kitsu"), roster.GetDisplayName("Bram"), roster.GetDisplayName("Kitsu"),
                                        roster.GetDisplayName("Nobody")};
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"키츠", "Bram", "키츠", "Nobody"}));
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    EXPECT_EQ(names(), (std::vector<std::string>{"Kitsu", "Bram", "Kitsu", "Nobody"}));
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    EXPECT_EQ(roster.GetDisplayName("Kitsu"), "키츠");
    // Another table of the same language.
    text::LocalizationManager::ResetStatics();
    system.ReleaseTable("LocalizationTable", "ko-KR");
    Load(Table("여우", "Fox"), Language::Korean);
    EXPECT_EQ(roster.GetDisplayName("Kitsu"), "여우");
}

// Each battle's buddies spawn under their display names in the language and table of that
// battle, the names they are shown by (the shown name is the code where the display name is
// empty): a handler started over after a language switch or a new table spawns under the new one.
TEST_F(RosterTest, EachBattlesBuddiesSpawnUnderTheirNamesInTheLanguageAndTableOfTheMoment) {
    using Language = platform::localization::SystemLanguage;
    platform::localization::LocalizationSystem system;
    MemoryPreferences preferences;
    text::testing::FakeLabels labels;
    system.AddLocale({"ko-KR", "Korean (South Korea) (ko-KR)"});
    system.AddLocale({"en-US", "English (United States) (en-US)"});
    system.AddCollection("LocalizationTable");
    system.SetDeviceLanguage(Language::Korean);
    text::LocalizationManager::BindPlatform(&system, &preferences, &labels);
    text::LocalizationManager::ResetStatics();
    struct Unbind {
        ~Unbind() {
            text::LocalizationManager::BindPlatform(nullptr, nullptr, nullptr);
            text::LocalizationManager::ResetStatics();
        }
    } unbind;
    const auto run = [&](platform::async::Task<text::LocalizationLoadResult> task) {
        clock.RunUntil([&] { return task.IsCompleted(); }, 600);
        return task.Result();
    };
    const auto load = [&](const char* kitsu, const char* bram) {
        text::LocalizationManager::SpecPatcher().SetSource(std::string(R"({"LocalizationTable": [{"Key": "Buddy.Kitsu.DisplayName", "ko-KR": ")") +
                                                           kitsu + R"(", "en-US": "Kitsu"}, {"Key": "Buddy.Bram.DisplayName", "ko-KR": ")" +
                                                           bram + R"(", "en-US": "Bram"}]})");
        text::LocalizationManager::SetCurrentLanguage(Language::Korean);
        ASSERT_TRUE(run(text::LocalizationManager::InitializeAsync("LocalizationTable")).Ok());
    };
    struct Step {
        const char* how;
        std::function<void()> change;
        std::vector<std::string> spawned;  // Kitsu's, Bram's
    };
    const Step steps[] = {
        {"Korean", [&] { load("키츠", "브람"); }, {"키츠", "브람"}},
        {"the same language again", [] {}, {"키츠", "브람"}},
        {"English", [&] { ASSERT_TRUE(run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok()); }, {"Kitsu", "Bram"}},
        {"another Korean table", [&] {
             text::LocalizationManager::ResetStatics();
             system.ReleaseTable("LocalizationTable", "ko-KR");
             load("여우", "곰");
         }, {"여우", "곰"}},
    };
    for (const Step& step : steps) {
        roster.StartOver();
        Bind(7);
        step.change();
        EnsureResidents();
        std::vector<std::string> spawned;
        for (const char* code : {"Kitsu", "Bram"}) {
            const domain::BuddyCreature* creature = roster.GetResident(code);
            ASSERT_NE(creature, nullptr) << step.how;
            spawned.push_back(creature->DisplayName());
            // As a fresh read of the buddy gives it, and as the buddy's turn shows it.
            EXPECT_EQ(spawned.back(), creature->GetBuddy()->DisplayName()) << step.how;
            EXPECT_EQ(roster.GetDisplayName(code), spawned.back().empty() ? std::string(code) : spawned.back()) << step.how;
        }
        EXPECT_EQ(spawned, step.spawned) << step.how;
    }
}

// A buddy standing up for a room brings its equipped ultimate into the run's special cards,
// under its code, once for the run; a buddy without one, or a card that is not special, brings
// nothing.
TEST_F(RosterTest, AStandingBuddyBringsItsEquippedUltimateOnceUnderItsCode) {
    const auto nova = lookup.CardObject("Nova");
    ASSERT_NE(nova, nullptr);
    ASSERT_TRUE(nova->IsSpecial());
    records.ultimates = {{"Kitsu", nova}, {"Bram", lookup.CardObject("Strike")}};
    std::vector<std::pair<std::string, domain::Card*>> raised;
    GameUserRuntime& runtime = Run();
    Subscription added = runtime.OnBuddySpecialCardAdded.Subscribe(
        [&](std::string_view owner, domain::Card* card) { raised.emplace_back(std::string(owner), card); });
    EnsureResidents();
    ASSERT_EQ(roster.Residents().size(), 2u);
    const auto& held = runtime.BuddySpecialCards();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].Owner, "Kitsu");
    ASSERT_NE(held[0].Card, nullptr);
    EXPECT_EQ(held[0].Card->CodeName().view(), "Nova");
    EXPECT_NE(held[0].Card, nova.get()) << "the run's own instance";
    EXPECT_EQ(raised, (std::vector<std::pair<std::string, domain::Card*>>{{"Kitsu", held[0].Card}}));
    EXPECT_TRUE(runtime.SpecialCards().empty()) << "the hero's special cards stay the hero's";
    // The next room stands them up again: nothing new.
    roster.DespawnResidents();
    EnsureResidents();
    EXPECT_EQ(runtime.BuddySpecialCards().size(), 1u);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(RosterTest, TheFirstActorIsTheFirstSlotWithACreatureOnStage) {
    records.formation = {"Kitsu", "@player", "Bram"};
    roster.RebuildRoster();
    EXPECT_EQ(roster.FirstActorCode(), std::nullopt) << "no creature yet: the hero's slot ends the walk";
    EnsureResidents();
    EXPECT_EQ(roster.FirstActorCode(), std::optional<std::string>("Kitsu"));
    ASSERT_EQ(roster.Residents().size(), 2u);
    EXPECT_EQ(roster.RosterIndexOf(*roster.Residents()[1]), 1);
}

// Residents kept from the last room follow a reordered formation: the one sort puts them in
// roster order again.
TEST_F(RosterTest, KeptResidentsFollowAReorderedFormation) {
    records.formation = {"@player", "Kitsu", "Bram"};
    EnsureResidents();
    ASSERT_EQ(roster.Residents().size(), 2u);
    domain::Creature* kitsu = roster.Residents()[0];
    domain::Creature* bram = roster.Residents()[1];
    records.formation = {"@player", "Bram", "Kitsu"};
    EnsureResidents();
    EXPECT_EQ(roster.Residents(), (std::vector<domain::Creature*>{bram, kitsu})) << "the same creatures, in the new order";
    EXPECT_EQ(roster.RosterIndexOf(*roster.Residents()[0]), 0);
    EXPECT_EQ(roster.RosterIndexOf(*roster.Residents()[1]), 1);
}

TEST_F(RosterTest, HandStatesSeedFromTierAndFallbacksAndShuffleFromTheInjectedSource) {
    log::LogCapture capture;
    roster.ResetForBattle();
    const domain::BuddyHandsState* kitsu = roster.HandsStateOf("Kitsu");
    const domain::BuddyHandsState* bram = roster.HandsStateOf("Bram");
    ASSERT_NE(kitsu, nullptr);
    ASSERT_NE(bram, nullptr);
    EXPECT_EQ(kitsu->HandCount, 3);
    EXPECT_EQ(kitsu->Mana, 2);
    EXPECT_EQ(bram->HandCount, BuddyBattleHandler::FallbackHandCount);
    EXPECT_EQ(bram->Mana, BuddyBattleHandler::FallbackMana);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[BuddyBattleHandler] 덱 카드 미존재 — 스킵. Buddy=Kitsu Card=Ghost"), 1);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[BuddyBattleHandler] HandCount 스펙이 0 이하 — 폴백 3 적용. Buddy=Bram"), 1);
    // Tier 1: Strike x2, Defend x2; Ghost is not in the tables (the repeated Strike is the table's to drop).
    auto sorted = DeckCodes("Kitsu");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Defend", "Defend", "Strike", "Strike"}));

    auto deckFor = [&](int32_t seed) {
        Bind(seed);
        roster.ResetForBattle();
        return DeckCodes("Kitsu");
    };
    EXPECT_EQ(deckFor(11), deckFor(11)) << "a seed replays its shuffle";
    std::set<std::vector<std::string>> orders;
    for (int32_t seed = 0; seed < 12; ++seed) orders.insert(deckFor(seed));
    EXPECT_GT(orders.size(), 1u) << "the source decides the order";
}

// A handler started over after a battle (its residents hurt and buffed, a buddy dead, the order
// latched, a turn open, the stage set) stands the next battle's buddies up as a new handler does:
// the same roster, order, creatures, hand states and decks, nothing of the last battle kept.
TEST_F(RosterTest, AStartedOverHandlerStandsUpTheNextBattleAsANewOne) {
    struct Seen {
        std::vector<std::string> roster, order, residents;
        std::vector<float> hp;
        std::vector<int32_t> buffs;
        std::map<std::string, std::vector<std::string>> decks;
        std::map<std::string, std::pair<int32_t, int32_t>> hands;
        bool runBuddies = false, stage = false;
        std::optional<std::string> staged;
        int32_t frameSerial = 0;
        size_t pendingRevives = 0;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [&](BuddyBattleHandler& handler) {
        Seen out;
        for (const auto& buddy : handler.Roster()) out.roster.emplace_back(buddy->CodeName().view());
        for (const AllyActor& actor : handler.LatchAllyOrder()) out.order.push_back(actor.IsPlayer() ? "hero" : *actor.BuddyCode);
        for (domain::Creature* creature : handler.Residents()) {
            out.residents.emplace_back(creature->AsBuddy()->GetBuddy()->CodeName().view());
            out.hp.push_back(creature->CurrentHp());
            out.buffs.push_back(BuffsOf(*creature));
        }
        for (const std::string& code : out.roster) {
            const domain::BuddyHandsState* state = handler.HandsStateOf(code);
            if (state == nullptr) continue;
            for (const domain::Card* card : state->Deck) out.decks[code].emplace_back(card->CodeName().view());
            out.hands[code] = {state->HandCount, state->Mana};
        }
        out.runBuddies = handler.HasRunBuddies();
        out.stage = handler.BattleStage();
        out.staged = handler.StagedCode();
        out.frameSerial = handler.LastPartyFrame().Serial;
        out.pendingRevives = handler.PendingReviveFx().size();
        return out;
    };
    // Each stand-up shuffles from a source of its own, from the same seed.
    std::vector<std::unique_ptr<SeededRandomSource>> sources;
    const auto standUp = [&](BuddyBattleHandler& handler) {
        sources.push_back(std::make_unique<SeededRandomSource>(7));
        handler.Bind(ServicesShuffledBy(sources.back().get()));
        auto task = handler.EnsureResidentsAsync({});
        clock.RunUntilIdle();
        EXPECT_TRUE(task.IsCompleted());
        handler.ResetForBattle();
        return seen(handler);
    };
    BuddyBattleHandler fresh;
    const Seen want = standUp(fresh);
    ASSERT_EQ(want.residents, (std::vector<std::string>{"Kitsu", "Bram"}));
    fresh.StartOver();

    // A battle that leaves every kind of trace: a hurt and buffed buddy, a dead one, a turn and
    // the stage.
    EnsureResidents();
    roster.ResetForBattle();
    (void)roster.LatchAllyOrder();
    roster.ApplyRoomStage(true, true);
    domain::BuddyCreature* kitsu = roster.GetResident("Kitsu");
    domain::BuddyCreature* bram = roster.GetResident("Bram");
    ASSERT_NE(kitsu, nullptr);
    ASSERT_NE(bram, nullptr);
    GiveBuff(*kitsu);
    kitsu->SetCurrentHp(kitsu->CurrentHp() / 2);
    auto turn = roster.BeginBuddyTurn("Kitsu", {});
    clock.RunUntilIdle();
    bram->TakeDamage(hero.get(), 1000000, false, false, domain::DamageKind::Normal);
    clock.RunUntilIdle();
    ASSERT_FALSE(roster.GetResident("Bram"));
    // The run data forgets the death, as a new battle's does.
    ASSERT_TRUE(context->GameUserData()->UnmarkBuddyDead("Bram"));
    roster.StartOver();
    EXPECT_TRUE(roster.Residents().empty());
    EXPECT_TRUE(roster.Roster().empty());
    EXPECT_EQ(roster.HandsStateOf("Kitsu"), nullptr);
    EXPECT_EQ(standUp(roster), want);
    roster.StartOver();
    EXPECT_EQ(standUp(roster), want) << "a second start-over as well";
}

// A buddy's turn opens the same with a stage to place first or without one (at once): the buddy
// acts and is staged, its piles go in front; a token cancelled before the piles leaves them out and
// ends the task cancelled; a code outside the roster opens nothing.
TEST_F(RosterTest, ABuddysTurnOpensTheSameWithAStageOrWithoutOne) {
    struct Row {
        bool staged;
        bool cancelled;
        const char* code;
    };
    const Row rows[] = {{true, false, "Kitsu"}, {false, false, "Kitsu"}, {true, true, "Kitsu"},
                        {false, true, "Kitsu"}, {true, false, "Nobody"}, {false, false, "Nobody"}};
    context->CardTable().Open();
    for (const Row& r : rows) {
        const std::string label = std::string(r.staged ? "staged" : "unstaged") + (r.cancelled ? " cancelled " : " ") + r.code;
        roster.StartOver();
        staging.at.clear();
        BuddyBattleHandler::Services services = ServicesShuffledBy(shuffle.get());
        if (!r.staged) services.Staging = nullptr;
        roster.Bind(std::move(services));
        EnsureResidents();
        roster.ResetForBattle();
        domain::BuddyCreature* kitsu = roster.GetResident("Kitsu");
        ASSERT_NE(kitsu, nullptr) << label;
        const bool inRoster = std::string_view(r.code) == "Kitsu";
        platform::async::CancellationTokenSource source;
        if (r.cancelled) source.Cancel();
        auto turn = roster.BeginBuddyTurn(r.code, source.Token());
        clock.RunUntilIdle();
        ASSERT_TRUE(turn.IsCompleted()) << label;
        EXPECT_EQ(turn.IsCanceled(), r.cancelled) << label;
        if (r.cancelled) EXPECT_THROW(turn.Result(), platform::async::OperationCanceledException) << label;
        else EXPECT_NO_THROW(turn.Result()) << label;
        EXPECT_EQ(roster.ActiveCreature(), inRoster ? kitsu : nullptr) << label;
        EXPECT_EQ(context->Caster(), inRoster ? static_cast<domain::Creature*>(kitsu) : hero.get()) << label;
        EXPECT_EQ(roster.StagedCode(), inRoster ? std::optional<std::string>("Kitsu") : std::nullopt) << label;
        EXPECT_EQ(context->CardTable().HandOwner(), inRoster && !r.cancelled ? roster.HandsStateOf("Kitsu") : nullptr) << label;
        EXPECT_EQ(staging.at.count(kitsu), r.staged && inRoster ? 1u : 0u) << label;
        roster.ReleaseActiveTurn();
        EXPECT_EQ(context->CardTable().HandOwner(), nullptr) << label;
        EXPECT_EQ(roster.ActiveCreature(), nullptr) << label;
    }
}

// A battle's piles are seeded into the storage the last battle's piles left, by the next battle
// of the same handler or after a start-over, yet hold that battle's cards alone: the deck a new
// handler seeds from the same source, the discard pile empty.
TEST_F(RosterTest, ABattlesPilesTakeTheLastBattlesStorageButNoneOfItsCards) {
    const std::vector<std::string> codes = {"Kitsu", "Bram"};
    const auto decks = [&](BuddyBattleHandler& handler) {
        std::map<std::string, std::vector<std::string>> out;
        for (const std::string& code : codes)
            if (const domain::BuddyHandsState* state = handler.HandsStateOf(code))
                for (const domain::Card* card : state->Deck) out[code].emplace_back(card->CodeName().view());
        return out;
    };
    std::vector<std::unique_ptr<SeededRandomSource>> sources;
    const auto seed = [&](BuddyBattleHandler& handler) {
        sources.push_back(std::make_unique<SeededRandomSource>(7));
        handler.Bind(ServicesShuffledBy(sources.back().get()));
        handler.ResetForBattle();
    };
    BuddyBattleHandler fresh;
    seed(fresh);
    const auto want = decks(fresh);
    ASSERT_EQ(want.size(), 2u);
    fresh.StartOver();

    // Each buddy takes a turn: its hand goes to its discard pile.
    context->CardTable().Open();
    const auto playTurns = [&] {
        for (const std::string& code : codes) {
            auto turn = roster.BeginBuddyTurn(code, {});
            clock.RunUntilIdle();
            ASSERT_TRUE(turn.IsCompleted());
            roster.ReleaseActiveTurn();
            clock.RunUntilIdle();
            const domain::BuddyHandsState* state = roster.HandsStateOf(code);
            ASSERT_NE(state, nullptr);
            ASSERT_FALSE(state->Cemetery.empty()) << code << ": the turn's hand is discarded";
        }
    };
    const auto expectSeededAnew = [&](const char* how) {
        EXPECT_EQ(decks(roster), want) << how;
        for (const std::string& code : codes) {
            const domain::BuddyHandsState* state = roster.HandsStateOf(code);
            ASSERT_NE(state, nullptr) << how;
            EXPECT_TRUE(state->Cemetery.empty()) << code << " " << how;
            EXPECT_GT(state->Cemetery.capacity(), 0u) << code << " " << how << ": the discard pile has the room the last one grew";
        }
    };
    seed(roster);
    ASSERT_NO_FATAL_FAILURE(playTurns());
    seed(roster);
    expectSeededAnew("the next battle");
    ASSERT_NO_FATAL_FAILURE(playTurns());
    roster.StartOver();
    seed(roster);
    expectSeededAnew("after a start-over");
}

// The starting decks a handler keeps from battle to battle follow each buddy's tier of the
// moment and the buddy objects of the tables: a tier change or new tables give their own deck.
TEST_F(RosterTest, EachBattlesDecksFollowTheTierAndTablesOfTheMoment) {
    log::LogCapture capture;
    const auto ghostWarnings = [&] { return capture.Count(log::Level::Warning, "Buddy=Kitsu Card=Ghost"); };
    struct Step {
        int32_t kitsuTier;
        bool newTables;  // the same rows built again: other buddy objects
        int32_t ghosts;  // the tier-1 card the tables lack: warned once per deck that holds it
        size_t kitsuCards;
    } steps[] = {{0, false, 0, 4}, {1, false, 1, 4}, {0, false, 0, 4}, {1, false, 1, 4}, {1, true, 1, 4}, {0, true, 0, 4}};
    for (const Step& step : steps) {
        records.tiers["Kitsu"] = step.kitsuTier;
        if (step.newTables) {
            tables::SpecRowSet rows;
            auto kitsu = tables::testing::MakeBuddy(1, "Kitsu");
            kitsu.HandCount = 3;
            kitsu.Mana = 2;
            kitsu.Cards = {"Strike,0,1", "Ghost,1,1"};
            rows.Buddy = {kitsu};
            rows.Card.push_back(tables::testing::MakeCard(1, "Strike"));
            tables::Card_AbilityRow ability{};
            ability.Id = 1;
            ability.CardCode = "Strike";
            ability.ExecuteBehaviors = "[]";
            rows.Card_Ability.push_back(ability);
            lookup.Build(tables::SpecTables::Build(std::move(rows)));
        }
        capture.Clear();
        roster.ResetForBattle();
        EXPECT_EQ(ghostWarnings(), step.ghosts) << "tier " << step.kitsuTier << (step.newTables ? " (new tables)" : "");
        EXPECT_EQ(DeckCodes("Kitsu").size(), step.newTables ? 1u : step.kitsuCards) << "tier " << step.kitsuTier;
    }
}

// The decks kept for the roster's buddy objects take their cards from the lookup and tables of
// the moment: after the tables were built again, or with another lookup bound, a card they lack
// is left out (and warned about) and the others are the new tables' cards.
TEST_F(RosterTest, KeptDecksTakeTheirCardsFromTheLookupAndTablesOfTheMoment) {
    roster.ResetForBattle();
    ASSERT_EQ(DeckCodes("Kitsu").size(), 4u);
    // Strike alone, under another id.
    const auto strikeOnly = [](int32_t strikeId) {
        tables::SpecRowSet rows;
        auto kitsu = tables::testing::MakeBuddy(1, "Kitsu");
        kitsu.Cards = {"Strike,0,2"};
        rows.Buddy = {kitsu};
        rows.Card.push_back(tables::testing::MakeCard(strikeId, "Strike"));
        tables::Card_AbilityRow ability{};
        ability.Id = strikeId;
        ability.CardCode = "Strike";
        ability.ExecuteBehaviors = "[]";
        rows.Card_Ability.push_back(ability);
        return tables::SpecTables::Build(std::move(rows));
    };
    const auto expectStrikesOf = [&](int32_t strikeId, const char* how) {
        log::LogCapture capture;
        // The roster keeps the buddy objects it has: only the hand states are seeded again.
        roster.ResetHandsStatesForBattle();
        EXPECT_EQ(capture.Count(log::Level::Warning, "Buddy=Kitsu Card=Defend"), 2) << how;
        const domain::BuddyHandsState* state = roster.HandsStateOf("Kitsu");
        ASSERT_NE(state, nullptr) << how;
        std::vector<std::pair<std::string, int32_t>> cards;
        for (const domain::Card* card : state->Deck) cards.emplace_back(card->CodeName().view(), card->ID());
        EXPECT_EQ(cards, (std::vector<std::pair<std::string, int32_t>>(2, {"Strike", strikeId}))) << how;
    };
    lookup.Build(strikeOnly(9));
    expectStrikesOf(9, "the tables built again");
    catalog::SpecLookup other;
    other.Build(strikeOnly(12));
    BuddyBattleHandler::Services services = ServicesShuffledBy(shuffle.get());
    services.Lookup = &other;
    roster.Bind(std::move(services));
    expectStrikesOf(12, "another lookup");
}

// A buddy's deck is its starting deck, then the cards the run lists as acquired by it now, each
// from the lookup and tables of the moment, however the list changed since the last battle.
TEST_F(RosterTest, AcquiredCardsJoinEachBattlesDeckAsTheRunListsThemNow) {
    // Bram's starting deck at tier 0: one Defend. Strike and Defend under other ids.
    const auto strikeAs = [](int32_t strikeId) {
        tables::SpecRowSet rows;
        auto bram = tables::testing::MakeBuddy(2, "Bram");
        bram.Cards = {"Defend,0,1"};
        rows.Buddy = {bram};
        AddPlainCard(rows, strikeId, "Strike");
        AddPlainCard(rows, strikeId + 1, "Defend");
        return tables::SpecTables::Build(std::move(rows));
    };
    catalog::SpecLookup other;
    other.Build(strikeAs(12));
    // Decks in order, so that they can be compared.
    roster.Bind(ServicesShuffledBy(nullptr));
    roster.RebuildRoster();
    using Deck = std::vector<std::pair<std::string, int32_t>>;
    enum class Tables { Same, BuiltAgain, OtherLookup };
    struct Step {
        const char* how;
        std::vector<std::string> acquired;
        Tables tables;
        Deck deck;
        int32_t ghosts;  // warnings for the code the tables lack
    } steps[] = {
        {"none acquired", {}, Tables::Same, {{"Defend", 2}}, 0},
        {"one acquired", {"Strike"}, Tables::Same, {{"Defend", 2}, {"Strike", 1}}, 0},
        {"grown, with a code the tables lack", {"Strike", "Ghost", "Defend"}, Tables::Same, {{"Defend", 2}, {"Strike", 1}, {"Defend", 2}}, 1},
        {"written anew", {"Defend", "Strike"}, Tables::Same, {{"Defend", 2}, {"Defend", 2}, {"Strike", 1}}, 0},
        {"the same again", {"Defend", "Strike"}, Tables::Same, {{"Defend", 2}, {"Defend", 2}, {"Strike", 1}}, 0},
        {"shortened", {"Defend"}, Tables::Same, {{"Defend", 2}, {"Defend", 2}}, 0},
        {"grown again", {"Defend", "Strike"}, Tables::Same, {{"Defend", 2}, {"Defend", 2}, {"Strike", 1}}, 0},
        {"a code changed in the middle", {"Defend", "Ghost", "Strike"}, Tables::Same, {{"Defend", 2}, {"Defend", 2}, {"Strike", 1}}, 1},
        {"changed back, shorter", {"Defend", "Strike"}, Tables::Same, {{"Defend", 2}, {"Defend", 2}, {"Strike", 1}}, 0},
        {"the tables built again", {"Defend", "Strike"}, Tables::BuiltAgain, {{"Defend", 10}, {"Defend", 10}, {"Strike", 9}}, 0},
        {"another lookup", {"Defend", "Strike"}, Tables::OtherLookup, {{"Defend", 13}, {"Defend", 13}, {"Strike", 12}}, 0},
    };
    for (const Step& step : steps) {
        const std::vector<std::string> owners(step.acquired.size(), "Bram");
        Run().SetBuddyAcquiredCards(&owners, &step.acquired);
        if (step.tables == Tables::BuiltAgain) lookup.Build(strikeAs(9));
        if (step.tables == Tables::OtherLookup) {
            BuddyBattleHandler::Services services = ServicesShuffledBy(nullptr);
            services.Lookup = &other;
            roster.Bind(std::move(services));
        }
        log::LogCapture capture;
        // The roster keeps the buddy object it has: only the hand states are seeded again.
        roster.ResetHandsStatesForBattle();
        EXPECT_EQ(capture.Count(log::Level::Warning, "Buddy=Bram Card=Ghost"), step.ghosts) << step.how;
        const domain::BuddyHandsState* state = roster.HandsStateOf("Bram");
        ASSERT_NE(state, nullptr) << step.how;
        Deck deck;
        for (const domain::Card* card : state->Deck) deck.emplace_back(card->CodeName().view(), card->ID());
        EXPECT_EQ(deck, step.deck) << step.how;
    }
}

// The roster keeps the buddy objects it read, but only for the lookup and tables they came
// from: after the tables were built again, or with another lookup bound, the roster holds the
// objects of the moment, and a buddy the new tables lack is left out.
TEST_F(RosterTest, TheRostersBuddiesAreTheObjectsOfTheLookupAndTablesOfTheMoment) {
    const auto tablesOf = [](std::vector<std::string> codes) {
        tables::SpecRowSet rows;
        int32_t id = 1;
        for (const std::string& code : codes) rows.Buddy.push_back(tables::testing::MakeBuddy(id++, code));
        return tables::SpecTables::Build(std::move(rows));
    };
    catalog::SpecLookup other;
    other.Build(tablesOf({"Kitsu", "Bram"}));
    struct Step {
        const char* how;
        std::function<void()> change;
        catalog::SpecLookup* expected;
        std::vector<std::string> codes;
    };
    const Step steps[] = {
        {"the first rebuild", [] {}, &lookup, {"Kitsu", "Bram"}},
        {"the same tables again", [] {}, &lookup, {"Kitsu", "Bram"}},
        {"the tables built again", [&] { lookup.Build(tablesOf({"Bram", "Kitsu"})); }, &lookup, {"Kitsu", "Bram"}},
        {"tables without Bram", [&] { lookup.Build(tablesOf({"Kitsu"})); }, &lookup, {"Kitsu"}},
        {"another lookup", [&] {
             BuddyBattleHandler::Services services = ServicesShuffledBy(shuffle.get());
             services.Lookup = &other;
             roster.Bind(std::move(services));
         }, &other, {"Kitsu", "Bram"}},
        {"the first lookup again", [&] { Bind(7); }, &lookup, {"Kitsu"}},
    };
    for (const Step& step : steps) {
        step.change();
        roster.RebuildRoster();
        std::vector<std::string> codes;
        for (const auto& buddy : roster.Roster()) {
            codes.emplace_back(buddy->CodeName());
            EXPECT_EQ(buddy, step.expected->BuddyObject(buddy->CodeName())) << step.how;
        }
        EXPECT_EQ(codes, step.codes) << step.how;
    }
}

TEST_F(RosterTest, ANewBattleDestroysThePreviousBattlesCards) {
    roster.ResetForBattle();
    const domain::Card* old = roster.HandsStateOf("Kitsu")->Deck.front();
    ASSERT_TRUE(Tracked(old));
    roster.ResetForBattle();
    EXPECT_FALSE(Tracked(old));
    EXPECT_EQ(DeckCodes("Kitsu").size(), 4u);
}

// Fault guard: a buddy that dies while one of its card jobs runs keeps its cards until that job
// has ended (AddressSanitizer runs this in CI).
TEST_F(RosterTest, ABuddyDyingWhileItsCardJobRunsKeepsItsCardsUntilTheJobEnds) {
    EnsureResidents();
    roster.ResetForBattle();
    domain::BuddyHandsState* state = roster.HandsStateOf("Kitsu");
    ASSERT_NE(state, nullptr);
    const std::vector<domain::Card*> cards = state->Deck;
    platform::async::CompletionSource<void> jobRunning;
    bool jobSawItsCard = false;
    context->BattleHandler()->PushExecute([&](platform::async::CancellationToken) {
        return HoldJob(jobRunning, [&] { jobSawItsCard = Tracked(cards.front()) && !cards.front()->CodeName().view().empty(); });
    });
    clock.RunUntilIdle();
    ASSERT_TRUE(context->BattleHandler()->IsExecuting());
    roster.GetResident("Kitsu")->Death();
    EXPECT_TRUE(Run().IsBuddyDead("Kitsu"));
    EXPECT_EQ(roster.HandsStateOf("Kitsu"), nullptr);
    EXPECT_EQ(roster.GetRosterBuddy("Kitsu"), nullptr);
    for (const domain::Card* card : cards) EXPECT_TRUE(Tracked(card)) << "kept while the job runs";
    jobRunning.TrySetResult();
    clock.RunUntilIdle();
    EXPECT_TRUE(jobSawItsCard);
    for (const domain::Card* card : cards) EXPECT_FALSE(Tracked(card)) << "destroyed once the job ended";
    // Bram lives on: his cards are untouched, the survivors close up.
    EXPECT_EQ(DeckCodes("Bram").size(), 1u);
    EXPECT_EQ(roster.Residents().size(), 1u);
}

TEST_F(RosterTest, ReviveHpRoundsHalfToEvenInSinglePrecisionAndNeverOverflows) {
    struct Row {
        int32_t maxHp, percent, hp;
    };
    const Row rows[] = {
        {85, 10, 8},    {95, 10, 10},  {5, 10, 1},    {100, -5, 1},   {1000, 250, 2500},
        {0, 10, 1},     {2147483647, 250, 2147483647},  // 64-bit product; the result saturates
        {40000, 60000, 24000000},                          // the product 2.4e9 passes int32
    };
    for (const Row& r : rows) EXPECT_EQ(BuddyBattleHandler::ReviveHp(r.maxHp, r.percent), r.hp) << r.maxHp << " x " << r.percent;
}

TEST_F(RosterTest, TheDeadComeBackAtTheNextRoomWithAShareOfTheirHpAndTheirEffectWaitsForABattleRoom) {
    EnsureResidents();
    const int32_t bramBase = domain::BuddyCreature::BaseMaxHp(lookup.BuddyObject("Bram").get(), hero.get());
    ASSERT_GT(bramBase, 20);
    roster.GetResident("Bram")->Death();
    roster.GetResident("Kitsu")->Death();
    clock.RunUntilIdle();
    EXPECT_TRUE(roster.Residents().empty());
    EXPECT_EQ(Run().DeadBuddyCodes(), (std::vector<std::string>{"Bram", "Kitsu"}));

    EnsureResidents();
    EXPECT_TRUE(Run().DeadBuddyCodes().empty());
    ASSERT_EQ(roster.Residents().size(), 2u);
    // Revived outside a battle: 10 % (the default) of the base maximum derived from the hero.
    EXPECT_EQ(roster.GetResident("Bram")->CurrentHp(), static_cast<float>(BuddyBattleHandler::ReviveHp(bramBase, 10)));
    EXPECT_EQ(roster.PendingReviveFx(), (std::vector<std::string>{"Bram", "Kitsu"}));
    EXPECT_TRUE(roster.TakeReviveFxTargets(false).empty()) << "a shop keeps the effects pending";
    roster.GetResident("Kitsu")->SetCurrentHp(0.0f);
    const auto targets = roster.TakeReviveFxTargets(true);
    EXPECT_EQ(targets, (std::vector<domain::Creature*>{roster.GetResident("Bram")})) << "a buddy dead again is left out";
    EXPECT_TRUE(roster.PendingReviveFx().empty());

    std::vector<std::string> codes;
    std::vector<float> values;
    roster.CaptureResidentHp(&codes, &values);
    EXPECT_EQ(codes, (std::vector<std::string>{"Bram"}));
    EXPECT_EQ(values.size(), codes.size());
}

// A resumed run holds its buddies' saved HP until a room puts them on the stage: a capture made
// before that (a save on the way to the first room) writes that HP as restored, in the order it
// was restored; once a buddy stands on the stage its creature's HP counts instead.
// A battle that is still making the HP bar when asked for it (one with a view), or fails to.
using LateBarBattle = testsupport::LateBarBattle<domain::test::RecordingBattle>;

// A buddy whose set-up is still under way joins the residents, with its saved HP, only once the
// set-up ended; a set-up that fails fails the spawn and adds no resident.
TEST_F(RosterTest, ASpawnedBuddyJoinsTheResidentsOnlyOnceItsSetUpEndedWell) {
    const std::vector<std::string> savedCodes{"Bram"};
    const std::vector<float> savedHp{12.0f};
    const auto bram = lookup.BuddyObject("Bram");
    ASSERT_TRUE(bram);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "later");
        Run().SetBuddyHpSnapshot(&savedCodes, &savedHp);
        LateBarBattle late;
        late.fails = fails;
        late.hero = hero.get();
        BuddyBattleHandler::Services services = ServicesShuffledBy(shuffle.get());
        services.Context = &late;
        roster.Bind(std::move(services));
        auto spawning = roster.SpawnBuddyCreatureAsync(bram, {});
        EXPECT_TRUE(roster.Residents().empty());
        if (fails) {
            ASSERT_TRUE(spawning.IsFaulted());
            EXPECT_THROW(spawning.Result(), std::runtime_error);
        } else {
            EXPECT_FALSE(spawning.IsCompleted());
            late.hpBar.SetResult(nullptr);
            ASSERT_TRUE(spawning.IsCompletedSuccessfully());
            domain::BuddyCreature* creature = spawning.Result();
            ASSERT_NE(creature, nullptr);
            EXPECT_EQ(roster.Residents(), std::vector<domain::Creature*>{creature});
            EXPECT_EQ(creature->CurrentHp(), 12.0f);
        }
        // The residents go while the battle they were made in is still here.
        roster.StartOver();
    }
}

TEST_F(RosterTest, TheHpCaptureKeepsTheRestoredHpOfBuddiesNotOnTheStageYet) {
    const std::vector<std::string> savedCodes{"Bram", "Kitsu"};
    const std::vector<float> savedHp{12.0f, 7.0f};
    Run().SetBuddyHpSnapshot(&savedCodes, &savedHp);
    std::vector<std::string> codes;
    std::vector<float> values;
    roster.CaptureResidentHp(&codes, &values);
    EXPECT_EQ(codes, savedCodes);
    EXPECT_EQ(values, savedHp);

    // The room spawns both with their saved HP; what a fight then does to them is what is saved.
    EnsureResidents();
    ASSERT_EQ(roster.Residents().size(), 2u);
    EXPECT_EQ(roster.GetResident("Bram")->CurrentHp(), 12.0f);
    roster.GetResident("Bram")->SetCurrentHp(5.0f);
    codes.clear();
    values.clear();
    roster.CaptureResidentHp(&codes, &values);
    EXPECT_EQ(codes, (std::vector<std::string>{"Kitsu", "Bram"})) << "the residents, in formation order, once each";
    EXPECT_EQ(values, (std::vector<float>{7.0f, 5.0f}));
}

TEST_F(RosterTest, StagingPutsTheActingAllyInFrontAndTheOthersByTurnsToWait) {
    records.formation = {"@player", "Kitsu", "Bram"};
    EnsureResidents();
    roster.ApplyRoomStage(true, true);
    auto stage = roster.SetStageActor(std::string("Bram"), false);
    clock.RunUntilIdle();
    const auto front = BuddyBattleHandler::FallbackFrontPosition;
    const auto base = BuddyBattleHandler::FallbackStandbyPosition;
    EXPECT_EQ(staging.at[roster.GetResident("Bram")], (AllyPlacement{front, 1.0f, BuddyBattleHandler::WhiteTint()}));
    // Without layout slots every standby ally waits at the base, greyed on a battle stage.
    EXPECT_EQ(staging.at[hero.get()], (AllyPlacement{base, 1.0f, BuddyBattleHandler::StandbyTint()}));
    EXPECT_EQ(staging.at[roster.GetResident("Kitsu")], (AllyPlacement{base, 1.0f, BuddyBattleHandler::StandbyTint()}));
    EXPECT_EQ(staging.smallFrames, (std::vector<bool>{false})) << "two residents: no small-party frame";
    roster.ApplyRoomStage(false, true);
    clock.RunUntilIdle();
    EXPECT_EQ(staging.at[roster.GetResident("Kitsu")].Tint, BuddyBattleHandler::WhiteTint()) << "no grey outside battle";
}

// The small-party frame is asked for at every room stage, for a battle stage with fewer than two
// residents; the last ask stays readable with its count, for a view that frames the stage.
TEST_F(RosterTest, TheLastPartyFrameAskIsKeptWithItsCount) {
    EXPECT_EQ(roster.LastPartyFrame().Serial, 0) << "nothing asked yet";
    struct Case {
        const char* what;
        std::vector<std::string> formation;
        bool battleRoom;
        bool small;
    };
    int32_t serial = 0;
    for (const Case& c : {Case{"one buddy in battle", {"@player", "Kitsu"}, true, true}, Case{"one buddy in a shop", {"@player", "Kitsu"}, false, false},
                          Case{"two buddies in battle", {"@player", "Kitsu", "Bram"}, true, false}}) {
        SCOPED_TRACE(c.what);
        records.formation = c.formation;
        EnsureResidents();
        staging.smallFrames.clear();
        roster.ApplyRoomStage(c.battleRoom, true);
        clock.RunUntilIdle();
        const PartyFrameAsk& ask = roster.LastPartyFrame();
        EXPECT_EQ(ask.Small, c.small);
        EXPECT_FALSE(ask.Animated) << "a room's stage is framed at once";
        EXPECT_GT(ask.Serial, serial);
        serial = ask.Serial;
        ASSERT_FALSE(staging.smallFrames.empty());
        EXPECT_EQ(staging.smallFrames.back(), c.small) << "the ask is what the staging was told";
    }
}

TEST_F(RosterTest, ClearingThePlayersBuffsTakesTheBuddiesWithTheHeroOnlyWhenThereIsAHero) {
    records.formation = {"@player", "Kitsu", "Bram"};
    EnsureResidents();
    ASSERT_EQ(roster.Residents().size(), 2u);
    auto walkerHero = domain::test::MakeCreature("walker hero", context.get(), nullptr, std::make_unique<domain::CreatureBuffHandler>());
    GameProceduralMapHandler& walker = context->Field();
    struct Row {
        const char* name;
        bool hero;
        bool buddies;
        int32_t heroLeft;
        int32_t buddyLeft;
    };
    const Row rows[] = {
        {"hero and buddies", true, true, 0, 0},
        {"hero without a buddy handler", true, false, 0, 1},
        {"no hero: nothing is cleared", false, true, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GiveBuff(*walkerHero);
        for (domain::Creature* buddy : roster.Residents()) GiveBuff(*buddy);
        walker.SetPlayer(row.hero ? walkerHero.get() : nullptr);
        walker.SetBuddies(row.buddies ? &roster : nullptr);
        walker.ClearPlayerBuffs();
        clock.RunUntilIdle();
        EXPECT_EQ(BuffsOf(*walkerHero), row.heroLeft);
        for (domain::Creature* buddy : roster.Residents()) EXPECT_EQ(BuffsOf(*buddy), row.buddyLeft);
    }
    walker.SetPlayer(nullptr);
    walker.SetBuddies(nullptr);
}

TEST_F(RosterTest, ClearingTheBuddiesBuffsLeavesTheHerosAlone) {
    records.formation = {"@player", "Kitsu", "Bram"};
    EnsureResidents();
    auto buffedHero = domain::test::MakeCreature("buffed hero", context.get(), nullptr, std::make_unique<domain::CreatureBuffHandler>());
    GiveBuff(*buffedHero);
    for (domain::Creature* buddy : roster.Residents()) GiveBuff(*buddy);
    roster.ClearBuffs();
    clock.RunUntilIdle();
    for (domain::Creature* buddy : roster.Residents()) EXPECT_EQ(BuffsOf(*buddy), 0);
    EXPECT_EQ(BuffsOf(*buffedHero), 1);
}

TEST_F(RosterTest, DespawningTakesEveryResidentAndPendingReviveEffectAndMovesTheHeroOnlyWhenThereWereResidents) {
    records.formation = {"@player", "Kitsu", "Bram"};
    EnsureResidents();
    roster.ApplyRoomStage(true, true);
    roster.GetResident("Kitsu")->Death();
    clock.RunUntilIdle();
    EnsureResidents();
    ASSERT_EQ(roster.PendingReviveFx(), (std::vector<std::string>{"Kitsu"}));
    ASSERT_EQ(roster.Residents().size(), 2u);
    staging.at.clear();
    roster.DespawnResidents();
    clock.RunUntilIdle();
    EXPECT_TRUE(roster.Residents().empty());
    EXPECT_TRUE(roster.PendingReviveFx().empty());
    EXPECT_TRUE(roster.TakeReviveFxTargets(true).empty());
    EXPECT_FALSE(roster.HasRunBuddies());
    EXPECT_FALSE(roster.StagedCode().has_value());
    EXPECT_EQ(roster.Roster().size(), 2u) << "the roster stays";
    ASSERT_EQ(staging.at.count(hero.get()), 1u);
    EXPECT_EQ(staging.at[hero.get()], (AllyPlacement{BuddyBattleHandler::FallbackFrontPosition, 1.0f, BuddyBattleHandler::WhiteTint()}));

    // Again with nobody on the stage: the hero stays where it is.
    staging.at.clear();
    roster.DespawnResidents();
    clock.RunUntilIdle();
    EXPECT_TRUE(staging.at.empty());
}


// A resident whose buddy left the formation is destroyed and taken off the stage, its death hook
// gone with it, but the creature stays readable until the handler starts over.
TEST_F(RosterTest, AResidentLeavingTheFormationIsDestroyedAndStaysReadableUntilTheHandlerStartsOver) {
    records.formation = {"@player", "Kitsu", "Bram"};
    EnsureResidents();
    domain::Creature* bram = roster.GetResident("Bram");
    ASSERT_NE(bram, nullptr);
    records.formation = {"@player", "Kitsu"};
    EnsureResidents();
    EXPECT_EQ(roster.GetResident("Bram"), nullptr);
    ASSERT_EQ(roster.Residents().size(), 1u);
    EXPECT_EQ(roster.Residents().front(), roster.GetResident("Kitsu"));
    EXPECT_TRUE(bram->IsDestroyed());
    ASSERT_NE(bram->AsBuddy(), nullptr);
    EXPECT_EQ(bram->AsBuddy()->GetBuddy()->CodeName(), "Bram");
    // Its death no longer reaches the handler; the one still standing still reports its own.
    bram->Death();
    clock.RunUntilIdle();
    EXPECT_FALSE(Run().IsBuddyDead("Bram"));
    roster.GetResident("Kitsu")->Death();
    clock.RunUntilIdle();
    EXPECT_TRUE(Run().IsBuddyDead("Kitsu"));
    roster.StartOver();
    EXPECT_TRUE(roster.Residents().empty());
}

}  // namespace
}  // namespace cb::run
