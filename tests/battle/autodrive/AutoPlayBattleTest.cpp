// Whole battles played by the auto-play driver against the shipped sample enemies, through the
// real loop, handlers, card table and enemy graphs; and the driver's presentation cut short.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/autodrive/AutoPlayCapture.h"
#include "battle/autodrive/AutoPlayController.h"
#include "battle/loop/BattleLoop.h"
#include "battle/table/HandCard.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/async/Async.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/SeededRandomSource.h"
#include "support/SourceTree.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/DocumentFixture.h"
#include "text/tokens/ValueHash.h"

namespace cb::battle {
namespace {

TEST(AutoPlayCapture, TriangularStacks) {
    struct Case { int32_t stacks, terms, expected; };
    for (const Case& c : {Case{3, 5, 6}, Case{7, 5, 25}, Case{1, 5, 1}, Case{0, 5, 0}, Case{-2, 5, 0}, Case{4, 0, 0},
                          Case{4, 1, 4}}) {
        EXPECT_EQ(AutoPlayCapture::TriangularStacks(c.stacks, c.terms), c.expected) << c.stacks << "/" << c.terms;
    }
}

TEST(AutoPlayCapture, TargetKinds) {
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::AllTarget), AutoTargetKind::All);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::OneTarget), AutoTargetKind::Single);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::Player), AutoTargetKind::SelfOnly);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::OneAlly), AutoTargetKind::Ally);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::Instance), AutoTargetKind::SelfOnly);
}

std::string ReadEnemy(const std::string& code) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/Common/" + code + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records what the driver shows.
class RecordingStage final : public IAutoPlayStage {
public:
    void Present(HandCard& card, float, float) override {
        presented = &card;
        ++presents;
    }
    void RestorePresentOrder(HandCard& card) override {
        if (presented == &card) presented = nullptr;
    }
    void PresentOff(HandCard& card) override {
        if (presented == &card) presented = nullptr;
        ++presentOffs;
    }
    void PointArrow(HandCard&, domain::Creature* target) override { arrow = target != nullptr; }
    void SweepArrow(HandCard&, domain::Creature*, domain::Creature*, float) override { arrow = true; }
    void HideArrow() override { arrow = false; }
    HandCard* presented = nullptr;
    bool arrow = false;
    int32_t presents = 0;
    int32_t presentOffs = 0;
};

struct Result {
    run::HeadlessBattleEnd end = run::HeadlessBattleEnd::None;
    int32_t rounds = 0;
    int64_t plays = 0;
    uint64_t hash = 0;
};

class AutoPlayBattleTest : public ::testing::Test {
protected:
    AutoPlayBattleTest() {
        EXPECT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
        EXPECT_TRUE(domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared()));
        domain::EnemyLookup::Clear();
        for (const char* code : {"Slime", "Goblin", "Orc"}) documents.texts[std::string("Common/") + code] = ReadEnemy(code);
        tables::SpecRowSet rows;
        const auto add = [&](int32_t id, const char* code, int32_t cost, tables::CardTargetType target, int32_t value) {
            tables::CardRow card{};
            card.Id = id;
            card.CardCode = code;
            tables::Card_AbilityRow ability{};
            ability.Id = id;
            ability.CardCode = code;
            ability.Cost = cost;
            ability.TargetType = target;
            ability.ExecuteType = tables::CardExecuteType::Attack;
            ability.ExecuteBehaviors =
                std::string(R"([{"$type": "CardBhApplyDamage", "damageValue": )") + std::to_string(value) + "}]";
            rows.Card.push_back(card);
            rows.Card_Ability.push_back(ability);
        };
        add(1, "Strike", 1, tables::CardTargetType::OneTarget, 100);
        add(2, "Jab", 0, tables::CardTargetType::OneTarget, 40);
        add(3, "Cleave", 2, tables::CardTargetType::AllTarget, 70);
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    }
    ~AutoPlayBattleTest() override { domain::EnemyLookup::Clear(); }

    // stopAtPresent: real timings; the driver is stopped once it presents its first card and the
    // battle is then cancelled.
    Result Fight(const std::vector<std::pair<std::string, float>>& room, int32_t seed, RecordingStage* stopAtPresent = nullptr,
                 std::vector<const char*> deck = {"Strike", "Jab", "Cleave", "Strike", "Jab"}) {
        Result result;
        run::HeadlessBattleServices services;
        services.Time = &time;
        services.Observer = &hub;
        services.Lookup = &lookup;
        services.Addressable = &documents;
        services.Seed = seed;
        run::HeadlessBattleContext context(std::move(services));
        context.Bind();
        domain::HeadlessCreatureView heroView;
        domain::Player hero;
        hero.Construct(&context);
        hero.SetView(heroView.View());
        hero.Initialize();
        (void)hero.Spawn("");
        context.SetPlayer(&hero);
        context.InitializeRunData(&hero, true);
        for (size_t i = 0; i < 10; ++i) context.GameUserData()->AddCard(*lookup.CardObject(deck[i % deck.size()]), false);
        std::vector<std::unique_ptr<domain::Enemy>> enemies;
        std::vector<Subscription> deaths;
        for (const auto& [code, hp] : room) {
            auto definition = domain::EnemyLookup::EnemyAsync(code, &context, {});
            clock.RunUntilIdle();
            auto enemy = std::make_unique<domain::Enemy>();
            enemy->EnemyTypeCode = code;
            enemy->Construct(&context);
            enemy->Initialize();
            (void)enemy->Spawn(code);
            enemy->SetRootSelector(definition.Result()->Root->CloneForInstance());
            enemy->GetStats()->SetDefaultValue("Hp", hp);
            enemy->SetCurrentHp(hp);
            deaths.push_back(enemy->OnDeath.Subscribe([](domain::Creature& dead) { dead.Destroy(); }));
            context.AddEnemy(enemy.get());
            enemies.push_back(std::move(enemy));
        }
        run::SeededRandomSource autoRandom(seed);
        AutoPlayPorts ports;
        ports.Context = &context;
        ports.Hands = &context.CardTable();
        ports.Random = &autoRandom;
        ports.Time = &time;
        ports.Stage = stopAtPresent;
        AutoPlayController driver(ports, stopAtPresent ? AutoPlayTimings{} : AutoPlayTimings::Headless());
        driver.SetEnabled(true);
        context.SetAutoPlay(&driver);
        context.CardTable().Open();
        async::CancellationTokenSource caller;
        auto run = context.RunBattleAsync(caller.Token());
        if (stopAtPresent != nullptr) {
            EXPECT_TRUE(clock.RunUntil([&] { return stopAtPresent->presents > 0; }, 20000));
            clock.AdvanceSeconds(0.2);  // into the hold: the arrow is up
            EXPECT_NE(stopAtPresent->presented, nullptr);
            EXPECT_TRUE(stopAtPresent->arrow);
            driver.Stop();
            EXPECT_EQ(stopAtPresent->presented, nullptr);
            EXPECT_FALSE(stopAtPresent->arrow);
            clock.AdvanceSeconds(2.0);
            result.plays = driver.PlayCount();
            caller.Cancel();
        }
        EXPECT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }, 400000));
        if (!run.IsCompleted()) {
            auto* l = context.BattleHandler()->Loop();
            ADD_FAILURE() << "hung: phase " << ToString(l->CurrentPhase()) << " input " << l->AllyInputOpen()
                          << " decisions " << driver.DecisionCount() << " plays " << driver.PlayCount() << " hand "
                          << context.CardTable().Sort().Count() << " mana " << context.CardTable().Mana().CurrentMana()
                          << " unplayable " << driver.Unplayable().size();
            caller.Cancel();
            clock.RunUntil([&] { return run.IsCompleted(); }, 1000);
            return result;
        }
        clock.RunUntilIdle();
        result.end = context.LastEnd();
        result.rounds = context.BattleHandler()->TurnCount() - 1;
        if (stopAtPresent == nullptr) result.plays = driver.PlayCount();
        text::ValueHash hash("battle");
        hash.Add(std::string_view(run::ToString(result.end))).Add(static_cast<int64_t>(result.rounds)).Add(hero.CurrentHp());
        for (const auto& entry : context.BattleLog().Entries()) hash.Add(std::string_view(entry->Text()));
        result.hash = hash.Value();
        return result;
    }

    domain::test::CombatBindings bindings;
    loop::FrameLoop frames{30};
    loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    domain::test::Documents documents;
    tables::SpecLookup lookup;
};

TEST_F(AutoPlayBattleTest, AutoPlayedBattlesEndAndReplayFromTheirSeed) {
    const std::vector<std::pair<std::string, float>> rooms[] = {
        {{"Slime", 80}},
        {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}},
    };
    for (const auto& room : rooms) {
        for (int32_t seed : {1, 2, 3}) {
            SCOPED_TRACE(room.size() * 100 + static_cast<size_t>(seed));
            const Result first = Fight(room, seed);
            const Result again = Fight(room, seed);
            EXPECT_TRUE(first.end == run::HeadlessBattleEnd::Victory || first.end == run::HeadlessBattleEnd::Defeat)
                << run::ToString(first.end);
            EXPECT_GT(first.plays, 0);
            EXPECT_EQ(first.hash, again.hash);
            EXPECT_EQ(first.plays, again.plays);
        }
    }
}

TEST_F(AutoPlayBattleTest, StopDuringAPresentationClearsTheCardAndTheArrowAndPlaysNothing) {
    RecordingStage stage;
    const Result r = Fight({{"Slime", 80}}, 5, &stage, {"Strike"});
    EXPECT_EQ(stage.presentOffs, 1);
    EXPECT_EQ(r.plays, 0);
}

}  // namespace
}  // namespace cb::battle
