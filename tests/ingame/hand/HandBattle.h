/*
 * Sets up a complete battle in memory, runs it on stepped virtual time and reduces its outcome to
 * a comparable trace. The constructor builds card tables, hero, enemies and battle context, then,
 * when a hand is wanted, a canvas whose hand view reads that context's card table. A test checks
 * the problem text, calls Start, then alternates WaitForInput with moves of its own, and calls
 * Finish for the end, round count and hash. Battle time and hand view hang on one frame loop, so
 * stepping the clock advances both. The enemy lookup is process-wide state, cleared on the way in
 * and out.
 */
#pragma once
// A whole battle on a virtual clock with the hand on screen: the hero with a small deck against
// the shipped sample enemies through the real loop, card table and enemy graphs; the hand view
// over the battle's card table in a world on the same frame loop, its faces the shipped card
// view document, pointer input through the toolkit's event system. Nobody plays the hero's
// turns unless a test does (by pointer, or headless through the table's own operations).

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/loop/BattleLoop.h"
#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/hand/HandZoneView.h"
#include "managers/assets/PackagedContent.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/assets/Prefab.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "run/context/HeadlessBattleContext.h"
#include "support/SourceTree.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/DocumentFixture.h"
#include "tests/fixtures/GivenEnemies.h"
#include "tests/fixtures/NullAtlas.h"
#include "text/tokens/ValueHash.h"

namespace cb::ingame::test {

// The content package is a function-local static: it is opened on the first call and shared by all
// later battles in the process.
inline std::optional<std::string> ReadShippedContent(const std::string& address) {
    static const managers::PackagedContent content(testsupport::SourcePath("content"));
    return content.ReadDocument(address);
}

// Lets the hero's turns wait for a hand: it only counts them.
class WaitingPerson final : public battle::IAutoPlayDriver {
public:
    // Since nothing is played here, a hero's turn stays open until the test acts; the count lets a
    // test see that a new turn of the hero has begun.
    void OnActorTurnStart() override { ++turns; }
    void Stop() override {}
    int32_t turns = 0;
};

// Enemy i stands at x = 200 + 300 i, y = 1500 on screen.
class FixedCreaturePoints final : public ICreatureScreenPoints {
public:
    // Keeps a reference, so the enemies must outlive this object, and enemies added after
    // construction are found too.
    explicit FixedCreaturePoints(const run::test::GivenEnemies& enemies) : enemies_(enemies) {}
    bool CenterOf(const domain::Creature& creature, Vector2& screen) const override {
        // Matches by address, not by kind, so two Slimes in one room get different points: index 0
        // stands at x 200, index 1 at x 500.
        for (size_t i = 0; i < enemies_.Enemies.size(); ++i) {
            if (enemies_.Enemies[i].get() != &creature) continue;
            screen = {200.0f + 300.0f * static_cast<float>(i), 1500.0f};
            return true;
        }
        // The hero pointer is filled in late by the battle's constructor; until then it is null
        // and the hero has no point.
        if (hero && &creature == hero) {
            screen = {540, 900};
            return true;
        }
        // For an unknown creature the output is left as the caller passed it.
        return false;
    }
    const domain::Creature* hero = nullptr;

private:
    const run::test::GivenEnemies& enemies_;
};

// What two runs of a battle are compared by. A non-empty hang means the battle had to be
// cancelled; the other fields then keep their defaults and say nothing about it.
struct BattleTrace {
    run::HeadlessBattleEnd end = run::HeadlessBattleEnd::None;
    int32_t rounds = 0;
    uint64_t hash = 0;
    std::string hang;
};

// Member order matters: the context is declared after the hero, enemies, lookup and services it is
// given pointers to, so it is destroyed before them.
class HandBattle {
public:
    // The deck's cards in order (the battle shuffles them on its seed).
    // withHand false: no hand on screen (the headless twin of a battle played by pointer).
    HandBattle(int32_t seed, std::vector<std::pair<std::string, float>> room, std::vector<const char*> deck, bool withHand = true)
        : points_(enemies_) {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
        // Starts from an empty lookup, so that enemies left by an earlier battle in the same
        // process cannot reach this one.
        domain::EnemyLookup::Clear();
        for (const char* code : {"Slime", "Goblin", "Orc"}) documents_.texts[std::string("Common/") + code] = ReadEnemy(code);
        tables::SpecRowSet rows;
        // Writes one card as a pair of rows tied by the same id and code. Strike becomes id 1,
        // cost 1, with the behavior list [{"$type": "CardBhApplyDamage", "damageValue": 30}].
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
            ability.ExecuteBehaviors = std::string(R"([{"$type": "CardBhApplyDamage", "damageValue": )") + std::to_string(value) + "}]";
            rows.Card.push_back(card);
            rows.Card_Ability.push_back(ability);
        };
        add(1, "Strike", 1, tables::CardTargetType::OneTarget, 30);
        add(2, "Jab", 0, tables::CardTargetType::OneTarget, 12);
        add(3, "Cleave", 2, tables::CardTargetType::AllTarget, 20);
        add(4, "Heavy", 9, tables::CardTargetType::OneTarget, 500);
        // The lookup takes over the rows here, so cards have to be added before this line.
        lookup_.Build(tables::SpecTables::Build(std::move(rows)));

        // The services are pointers to members of this object; the seed is the one input that
        // varies the battle for a given room and deck.
        run::HeadlessBattleServices services;
        services.Time = &time_;
        services.Observer = &hub_;
        services.Lookup = &lookup_;
        services.Addressable = &documents_;
        services.Seed = seed;
        context_ = std::make_unique<run::HeadlessBattleContext>(std::move(services));
        // The hero needs the context before it is initialized and spawned, and is handed back to
        // the context once it stands.
        hero_.Construct(context_.get());
        hero_.SetView(heroView_.View());
        hero_.Initialize();
        (void)hero_.Spawn("");
        context_->SetPlayer(&hero_);
        context_->InitializeRunData(&hero_, true);
        // A code may repeat and is added once for each mention. The lookup result is dereferenced
        // unchecked, so the deck may name just the four cards above.
        for (const char* code : deck) context_->GameUserData()->AddCard(*lookup_.CardObject(code), false);
        // Add reports the enemy it could not find a graph for; the constructor records it instead
        // of failing, which is why tests compare problem with an empty string first.
        if (const std::string missing = enemies_.Add(*context_, clock, room); !missing.empty()) problem = "no graph for " + missing;
        context_->SetAutoPlay(&person);
        points_.hero = &hero_;

        // Without a hand the zone pointer stays null, so headless tests must keep to the table and
        // the context.
        if (!withHand) return;
        for (const std::string& why : RegisterCardPrefabComponents()) problem += why;
        screen_ = &world.CreateGameObject("HandArea");
        auto& canvas = screen_->AddComponent<platform::ui::Canvas>();
        // Pointer positions and the fixed creature points are in these pixels; the hero's x of 540
        // is the middle of the width.
        canvas.SetScreenSize({1080, 2160});
        zone = &screen_->AddComponent<HandZoneView>(
            events,
            [this](platform::engine::GameObject& parent) -> platform::engine::GameObject* {
                return platform::assets::BuildPrefab(world, "Common/CardView", platform::assets::PrefabContext{ReadShippedContent, nullptr},
                                                     &parent)
                    .root;
            },
            &atlas_);
        // The table is handed over as a function, so the view asks the context for it rather than
        // holding a pointer of its own.
        zone->SetTableSource([this] { return &context_->CardTable(); });
        zone->SetCreaturePoints(&points_);
        zone->SetToasts(&context_->CardTablePrompt().Toasts);
    }
    ~HandBattle() {
        // Detaches the driver before the members go, then empties the shared lookup for the next
        // battle.
        context_->SetAutoPlay(nullptr);
        domain::EnemyLookup::Clear();
    }

    void Start() {
        // The table is opened before the battle runs on it. The token lets Finish cancel a battle
        // that does not end.
        context_->CardTable().Open();
        run_ = context_->RunBattleAsync(caller_.Token());
    }
    bool Done() const { return run_.IsCompleted(); }
    // The hero may play by hand now and nothing of the battle is running.
    bool InputReady() const {
        // A finished battle answers false at once; otherwise it must be the hero's manual turn
        // with no job executing or queued and an enemy left to aim at.
        battle::GameBattleHandler* handler = context_->BattleHandler();
        return !Done() && handler->IsManualAllyTurn() && !handler->IsExecuting() && handler->JobCount() == 0 &&
               context_->AliveEnemies().size() > 0;
    }
    // Frames until the hand may be played or the battle ended.
    bool WaitForInput(int maxFrames = 20000) {
        // The limit counts polling steps; the 30 settling frames come on top. At 30 frames a
        // second, 20000 steps are about 11 minutes of virtual time.
        for (int i = 0; i < maxFrames; ++i) {
            if (Done()) return false;
            if (InputReady()) {
                // The drawn cards' faces have flown in.
                for (int k = 0; k < 30; ++k) clock.StepFrame();
                // Asked again because the settling second may itself have started something; if
                // so, polling goes on.
                if (InputReady()) return true;
            }
            clock.StepFrame();
        }
        // False means either that the battle ended or that the limit ran out; Done tells them
        // apart.
        return false;
    }
    // Call it once no more input is coming: a battle still running is treated as hung, cancelled
    // and given a bounded time to unwind, and its trace carries no hash.
    BattleTrace Finish() {
        BattleTrace trace;
        if (!Done()) {
            trace.hang = "the battle did not end";
            caller_.Cancel();
            clock.RunUntil([&] { return Done(); }, 1000);
            return trace;
        }
        // Lets work left over after the end run out before the results are read.
        clock.RunUntilIdle();
        trace.end = context_->LastEnd();
        // The turn counter stands one ahead of the rounds reported: a count of 5 gives 4 rounds.
        trace.rounds = context_->BattleHandler()->TurnCount() - 1;
        text::ValueHash hash("battle");
        // The order of these additions is part of the hash, so a change here changes every value,
        // though two runs of the same build still compare.
        hash.Add(std::string_view(run::ToString(trace.end))).Add(static_cast<int64_t>(trace.rounds)).Add(hero_.CurrentHp());
        std::string text;
        for (const auto& entry : context_->BattleLog().Entries()) {
            text.clear();
            // Joins an entry's segments first, so the hash depends on the text of each entry and
            // not on how it was split.
            for (const auto& segment : entry->Segments()) text += segment.Text;
            hash.Add(std::string_view(text));
        }
        trace.hash = hash.Value();
        return trace;
    }

    battle::UICardHands& Table() { return context_->CardTable(); }
    run::HeadlessBattleContext& Context() { return *context_; }
    domain::Player& Hero() { return hero_; }
    const run::test::GivenEnemies& Enemies() const { return enemies_; }
    // The first enemy still standing, in the field's order (the leftmost on screen).
    domain::Creature* FirstStandingEnemy() const {
        // Returns a pointer the enemy list still owns, or null when none stands.
        for (const auto& e : enemies_.Enemies)
            if (e->IsReserveAlive()) return e.get();
        return nullptr;
    }
    // For a creature without a point the result stays at its default, with no error.
    Vector2 ScreenOf(const domain::Creature& c) const {
        Vector2 at{};
        (void)points_.CenterOf(c, at);
        return at;
    }

    // Declared in the order they are set up.
    domain::test::CombatBindings bindings;
    // 30 frames a second: the frame counts in the tests convert by this, 15 frames being half a
    // second.
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::ui::EventSystem events{world};
    WaitingPerson person;
    HandZoneView* zone = nullptr;
    std::string problem;

private:
    // A file that cannot be opened gives an empty string, not an error.
    static std::string ReadEnemy(const std::string& code) {
        std::ifstream in(testsupport::SourcePath("content/Common/" + code + ".json"));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs on the same frame loop as the world, so battle delays and hand animations advance
    // together.
    managers::TimeManager time_{frames};
    managers::ObserverManager hub_;
    domain::test::Documents documents_;
    catalog::SpecLookup lookup_;
    testfixtures::NullAtlas atlas_;
    domain::HeadlessCreatureView heroView_;
    domain::Player hero_{std::make_unique<domain::CreatureBuffHandler>()};
    run::test::GivenEnemies enemies_;
    FixedCreaturePoints points_;
    std::unique_ptr<run::HeadlessBattleContext> context_;
    platform::engine::GameObject* screen_ = nullptr;
    platform::async::CancellationTokenSource caller_;
    platform::async::Task<void> run_;
};

}  // namespace cb::ingame::test
