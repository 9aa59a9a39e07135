// Whole battles headless: the hero with a scripted player against the shipped sample enemies,
// from BattleStart to a victory or a defeat through the real loop, handlers, card table and
// enemy graphs.

#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/loop/BattleLoop.h"
#include "battle/table/HandCard.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/config/CreaturePrefabConfig.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/BuddyRosterPort.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/SeededRandomSource.h"
#include "run/field/BuddyBattleHandler.h"
#include "support/SourceTree.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/DocumentFixture.h"
#include "tests/fixtures/GivenEnemies.h"
#include "tests/fixtures/ScriptedPlayer.h"
#include "tests/fixtures/StrikeCardRows.h"
#include "text/tokens/ValueHash.h"

namespace cb::run {
namespace {

std::string ReadEnemy(const std::string& code) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/Common/" + code + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using test::ScriptedPlayer;

struct Room {
    const char* name;
    std::vector<std::pair<std::string, float>> enemies;  // code, HP
    // The formation's buddies after the hero (each owned at tier 0).
    std::vector<std::string> buddies = {};
};

// The player's records as far as the roster reads them: a formation and owned tiers.
class FormationRecords final : public IRunPlayerRecords {
public:
    std::vector<std::string> formation;
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Card>> GetCards() const override { return {}; }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return {}; }
    std::vector<std::string> Formation() const override { return formation; }
    std::optional<int32_t> OwnedBuddyTier(std::string_view) const override { return 0; }
    int32_t CardEnhance(std::string_view) const override { return 0; }
};

struct Result {
    HeadlessBattleEnd end = HeadlessBattleEnd::None;
    int32_t rounds = 0;
    uint64_t hash = 0;
    int32_t plays = 0;
    int32_t turns = 0;
    size_t triggerListenersAfter = 0;
    // The battle's own listeners (the log's) left when the run ended, the creatures' not counted.
    int64_t battleListenersLeft = 0;
    std::vector<std::string> lines;
};

class WholeBattleTest : public ::testing::Test {
protected:
    WholeBattleTest() {
        EXPECT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
        EXPECT_TRUE(domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared()));
        domain::EnemyLookup::Clear();
        for (const char* code : {"Slime", "Goblin", "Orc"}) documents.texts[std::string("Common/") + code] = ReadEnemy(code);
        tables::SpecRowSet rows;
        tables::CardRow strike{};
        strike.Id = 1;
        strike.CardCode = "Strike";
        tables::Card_AbilityRow ability{};
        ability.Id = 1;
        ability.CardCode = "Strike";
        ability.Cost = 1;
        ability.TargetType = tables::CardTargetType::OneTarget;
        ability.ExecuteType = tables::CardExecuteType::Attack;
        ability.ExecuteBehaviors = R"([{"$type": "CardBhApplyDamage", "damageValue": 100}])";
        // A weaker card, so the order the seed deals them in shows in the battle.
        tables::CardRow jab = strike;
        jab.Id = 2;
        jab.CardCode = "Jab";
        tables::Card_AbilityRow jabAbility = ability;
        jabAbility.Id = 2;
        jabAbility.CardCode = "Jab";
        jabAbility.Cost = 0;
        jabAbility.ExecuteBehaviors = R"([{"$type": "CardBhApplyDamage", "damageValue": 40}])";
        rows.Card = {strike, jab};
        rows.Card_Ability = {ability, jabAbility};
        test::AddSampleBuddyRows(rows, {"Strike,0,3", "Jab,0,2"});
        // A spirit that strikes twice a turn and leaves after three turns, and the relic that
        // summons it as each battle starts.
        tables::SpiritRow wisp{};
        wisp.Id = 1;
        wisp.CodeName = "Wisp";
        wisp.AnimatorAddress = "Spirit/Wisp";
        wisp.ActionBehaviorsJson = R"([{"$type": "SpiritBhDamage", "targetMode": "LowestHp", "damagePercent": 80, "hitCount": 2}])";
        wisp.DestroyConditionsJson = R"([{"$type": "SpiritDcActionCount", "maxActionCount": 3}])";
        rows.Spirit = {wisp};
        tables::RelicsRow bell{};
        bell.Id = 1;
        bell.CodeName = "Bell";
        bell.BattleStartBehaviors = R"([{"$type": "RelicsBhSummonSpirit", "spirit": "Wisp"}])";
        rows.Relics = {bell};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    }
    ~WholeBattleTest() override { domain::EnemyLookup::Clear(); }

    // One whole battle on a frame loop, in steps, so that several can share a loop or run on
    // threads of their own: made (its enemies read, its allies stood up), started, advanced by
    // its loop's clock until Done(), then read and torn down by Finish(). Its observer hub is its
    // own.
    // cancelAfter: the caller cancels the battle once that many rounds ended (-1: never).
    class Battle {
    public:
        // lookup: the fixture's when none is given; a battle on a thread of its own is given its
        // own (a lookup makes its objects when first asked, so threads never share one).
        Battle(WholeBattleTest& fixture, managers::TimeManager& time, platform::loop::VirtualClock& clock, const Room& room, int32_t seed,
               int32_t roundLimit = 200, int32_t cancelAfter = -1, catalog::SpecLookup* lookup = nullptr)
            : parts_(std::make_unique<Parts>()) {
            Parts& p = *parts_;
            catalog::SpecLookup& tables = lookup != nullptr ? *lookup : fixture.lookup;
            HeadlessBattleServices services;
            services.Time = &time;
            services.Observer = &hub_;
            services.Lookup = &tables;
            services.Addressable = &fixture.documents;
            services.Seed = seed;
            services.RoundLimit = roundLimit;
            services.CreaturePrefabs = fixture.creaturePrefabs;
            p.records.formation = {"@player"};
            for (const auto& buddy : room.buddies) p.records.formation.push_back(buddy);
            services.Records = &p.records;
            p.context = std::make_unique<HeadlessBattleContext>(std::move(services));
            HeadlessBattleContext& context = *p.context;
            domain::Player& hero = p.hero;
            hero.Construct(&context);
            hero.SetView(p.heroView.View());
            hero.Initialize();
            (void)hero.Spawn("");
            context.SetPlayer(&hero);
            context.InitializeRunData(&hero, true);
            for (const std::string& relic : fixture.relics) context.GameUserData()->AddRelics(*tables.RelicsObject(relic));
            for (int i = 0; i < 10; ++i) context.GameUserData()->AddCard(*tables.CardObject(i % 2 ? "Jab" : "Strike"), false);
            // The stage's death motion ends in the enemy's destruction; without motions the
            // destruction follows the death at once.
            const std::string missing = p.given.Add(context, clock, room.enemies);
            EXPECT_EQ(missing, "") << "no graph for the enemy";
            p.player = std::make_unique<ScriptedPlayer>(context);
            context.SetAutoPlay(p.player.get());
            // The allies of the formation, as the run's roster stands them up for a room.
            p.shuffle = std::make_unique<SeededRandomSource>(seed);
            p.roster.Bind(HeadlessRosterServices(context, &p.records, &tables, p.shuffle.get()));
            p.rosterPort = std::make_unique<BuddyRosterPort>(p.roster);
            if (!room.buddies.empty()) {
                auto residents = p.roster.EnsureResidentsAsync({});
                clock.RunUntilIdle();
                EXPECT_TRUE(residents.IsCompleted());
                EXPECT_EQ(p.roster.Residents().size(), room.buddies.size());
                context.SetAllyRoster(p.rosterPort.get());
            }
            context.CardTable().Open();
            p.cancelWatch = context.BattleHandler()->OnTurnEnd.Subscribe([&p, cancelAfter] {
                if (p.context->BattleHandler()->TurnCount() - 1 == cancelAfter) p.caller.Cancel();
            });
        }
        void Start() {
            parts_->creatureListeners = hub_.BattleTriggerSubscriberCount();
            parts_->run = parts_->context->RunBattleAsync(parts_->caller.Token());
        }
        bool Done() const { return parts_->run.IsCompleted(); }
        // What kept the battle from ending (its loop's phase, the scripted player's counts, the
        // first enemy's state).
        std::string HungState() const {
            const Parts& p = *parts_;
            HeadlessBattleContext& context = *p.context;
            auto* l = context.BattleHandler()->Loop();
            const auto& enemies = p.given.Enemies;
            std::ostringstream out;
            out << "hung: phase " << ToString(l->CurrentPhase()) << " input " << l->AllyInputOpen() << " turns " << p.player->turns
                << " plays " << p.player->plays << " alive " << context.AliveEnemies().size() << " hero " << p.hero.CurrentHp();
            if (!enemies.empty())
                out << " enemy0 hp " << enemies[0]->CurrentHp() << " dying " << enemies[0]->IsDying() << " destroyed "
                    << enemies[0]->IsDestroyed();
            out << " jobs " << context.BattleHandler()->JobCount() << " exec " << context.BattleHandler()->IsExecuting();
            return out.str();
        }
        // Once Done(): the battle's end, counts and trace; the battle is torn down after.
        Result Finish(platform::loop::VirtualClock& clock) {
            Result result;
            {
                Parts& p = *parts_;
                HeadlessBattleContext& context = *p.context;
                p.run.Result();
                clock.RunUntilIdle();
                result.battleListenersLeft =
                    static_cast<int64_t>(hub_.BattleTriggerSubscriberCount()) - static_cast<int64_t>(p.creatureListeners);
                result.end = context.LastEnd();
                result.rounds = context.BattleHandler()->TurnCount() - 1;
                result.plays = p.player->plays;
                result.turns = p.player->turns;
                text::ValueHash hash("battle");
                hash.Add(std::string_view(ToString(result.end))).Add(static_cast<int64_t>(result.rounds)).Add(p.hero.CurrentHp());
                for (const auto& entry : context.BattleLog().Entries()) {
                    result.lines.push_back(entry->Text());
                    hash.Add(std::string_view(result.lines.back()));
                }
                result.hash = hash.Value();
            }
            parts_.reset();
            result.triggerListenersAfter = hub_.BattleTriggerSubscriberCount();
            return result;
        }

    private:
        // Declared in the order they are set up; torn down in reverse, before the hub.
        struct Parts {
            FormationRecords records;
            std::unique_ptr<HeadlessBattleContext> context;
            domain::HeadlessCreatureView heroView;
            domain::Player hero;
            test::GivenEnemies given;
            std::unique_ptr<ScriptedPlayer> player;
            std::unique_ptr<SeededRandomSource> shuffle;
            BuddyBattleHandler roster;
            std::unique_ptr<BuddyRosterPort> rosterPort;
            platform::async::CancellationTokenSource caller;
            Subscription cancelWatch;
            size_t creatureListeners = 0;
            platform::async::Task<void> run;
        };
        managers::ObserverManager hub_;
        std::unique_ptr<Parts> parts_;
    };

    Result Fight(const Room& room, int32_t seed, int32_t roundLimit = 200, int32_t cancelAfter = -1) {
        Battle battle(*this, time, clock, room, seed, roundLimit, cancelAfter);
        battle.Start();
        EXPECT_TRUE(clock.RunUntil([&] { return battle.Done(); }, 200000));
        if (!battle.Done()) {
            ADD_FAILURE() << battle.HungState();
            return {};
        }
        return battle.Finish(clock);
    }

    domain::test::CombatBindings bindings;
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    domain::test::Documents documents;
    catalog::SpecLookup lookup;
    // The creature templates the battles are given (null: none) and the relics the hero holds.
    const domain::CreaturePrefabConfig* creaturePrefabs = nullptr;
    std::vector<std::string> relics;
};

TEST_F(WholeBattleTest, EverySampleRoomEndsWithTheSameTraceOnEveryRun) {
    const Room rooms[] = {
        {"slime", {{"Slime", 80}}},
        {"goblin", {{"Goblin", 100}}},
        {"three enemies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}},
    };
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        const Result first = Fight(room, 7);
        const Result again = Fight(room, 7);
        EXPECT_TRUE(first.end == HeadlessBattleEnd::Victory || first.end == HeadlessBattleEnd::Defeat) << ToString(first.end);
        EXPECT_GT(first.rounds, 0);
        EXPECT_GT(first.plays, 0);
        EXPECT_EQ(first.hash, again.hash);
        EXPECT_EQ(first.end, again.end);
        EXPECT_EQ(first.triggerListenersAfter, 0u);
        EXPECT_EQ(first.battleListenersLeft, 0);
    }
}

// The trace hash of each sample room fought from a seed. A change that moves one is deliberate:
// regenerate the table (the failure prints the new hash) and say why in its commit.
TEST_F(WholeBattleTest, SampleRoomsReplayTheirGoldenTraces) {
    struct Golden {
        Room room;
        int32_t seed;
        HeadlessBattleEnd end;
        int32_t rounds;
        uint64_t hash;
    };
    const Golden table[] = {
        {{"slime", {{"Slime", 80}}}, 7, HeadlessBattleEnd::Victory, 1, 0xc3db76e1644422dbull},
        {{"three enemies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}}, 7, HeadlessBattleEnd::Victory, 4, 0xd016d7c8d4f04d7dull},
        {{"three enemies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}}, 8, HeadlessBattleEnd::Victory, 4, 0xb6611cfd9658b455ull},
    };
    for (const Golden& golden : table) {
        const Result result = Fight(golden.room, golden.seed);
        EXPECT_EQ(result.end, golden.end) << golden.room.name << " seed " << golden.seed;
        EXPECT_EQ(result.rounds, golden.rounds) << golden.room.name << " seed " << golden.seed;
        EXPECT_EQ(result.hash, golden.hash) << golden.room.name << " seed " << golden.seed << std::hex << " hash 0x" << result.hash;
    }
}

// Nothing of a battle is reached through its thread: two battles whose tasks share one frame
// loop, and so take turns on its scheduler every frame, each end with the trace it has alone.
TEST_F(WholeBattleTest, TwoBattlesTakingTurnsOnOneFrameLoopEachGiveWhatTheyGiveAlone) {
    const Room three{"three enemies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}};
    const Room buddies{"three enemies, two buddies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, {"Kitsu", "Bram"}};
    const struct Pair {
        const char* name;
        Room first;
        int32_t firstSeed;
        Room second;
        int32_t secondSeed;
    } pairs[] = {
        {"one room, two seeds", three, 7, three, 8},
        {"with and without buddies", buddies, 9, three, 7},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const Result firstAlone = Fight(pair.first, pair.firstSeed);
        const Result secondAlone = Fight(pair.second, pair.secondSeed);
        Battle first(*this, time, clock, pair.first, pair.firstSeed);
        Battle second(*this, time, clock, pair.second, pair.secondSeed);
        first.Start();
        second.Start();
        int32_t framesBothRan = 0;
        ASSERT_TRUE(clock.RunUntil(
            [&] {
                if (!first.Done() && !second.Done()) ++framesBothRan;
                return first.Done() && second.Done();
            },
            400000))
            << first.HungState() << " / " << second.HungState();
        EXPECT_GT(framesBothRan, 10) << "the battles did not overlap";
        const Result firstTogether = first.Finish(clock);
        const Result secondTogether = second.Finish(clock);
        EXPECT_EQ(firstTogether.lines, firstAlone.lines);
        EXPECT_EQ(secondTogether.lines, secondAlone.lines);
        EXPECT_EQ(firstTogether.hash, firstAlone.hash);
        EXPECT_EQ(secondTogether.hash, secondAlone.hash);
        EXPECT_EQ(firstTogether.end, firstAlone.end);
        EXPECT_EQ(secondTogether.turns, secondAlone.turns);
        EXPECT_EQ(firstTogether.battleListenersLeft, 0);
        EXPECT_EQ(secondTogether.triggerListenersAfter, 0u);
    }
}

// Each thread has its own frame loop and lookup; the tables, documents and enemy graphs are shared. Two
// battles fought at once on two threads give the traces they give one after the other (the
// thread sanitizer stage runs this one).
TEST_F(WholeBattleTest, TwoBattlesOnTwoThreadsAtOnceEachGiveWhatTheyGiveAlone) {
    const Room three{"three enemies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}};
    const Room buddies{"three enemies, two buddies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, {"Kitsu", "Bram"}};
    const Result alone[] = {Fight(three, 7), Fight(buddies, 9)};
    Result threaded[2];
    bool ended[2] = {false, false};
    const auto fightOnThread = [&](const Room& room, int32_t seed, Result& out, bool& done) {
        platform::loop::FrameLoop threadFrames{30};
        platform::loop::VirtualClock threadClock{threadFrames};
        managers::TimeManager threadTime{threadFrames};
        catalog::SpecLookup threadLookup;
        threadLookup.BuildOverCheckedTables(lookup.Tables());
        Battle battle(*this, threadTime, threadClock, room, seed, 200, -1, &threadLookup);
        battle.Start();
        done = threadClock.RunUntil([&] { return battle.Done(); }, 200000);
        if (done) out = battle.Finish(threadClock);
    };
    std::thread one([&] { fightOnThread(three, 7, threaded[0], ended[0]); });
    std::thread two([&] { fightOnThread(buddies, 9, threaded[1], ended[1]); });
    one.join();
    two.join();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ended[i]) << "battle " << i << " hung";
        EXPECT_EQ(threaded[i].lines, alone[i].lines) << i;
        EXPECT_EQ(threaded[i].hash, alone[i].hash) << i;
        EXPECT_EQ(threaded[i].end, alone[i].end) << i;
    }
}

// An ended context's loop goes on to the thread's next context. Whatever battle the context
// before fought (another room, buddies, a defeat, a battle stuck or cancelled midway, the same
// room), the next one gives what the first battle of a fresh thread gives.
TEST_F(WholeBattleTest, ABattleAfterAnotherContextsGivesWhatTheFirstOnAFreshThreadGives) {
    const Room three{"three enemies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}};
    const Room buddies{"three enemies, two buddies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, {"Kitsu", "Bram"}};
    const Room ogres{"ogres", {{"Orc", 5000}, {"Orc", 5000}, {"Orc", 5000}}};
    const Room tough{"tough slime", {{"Slime", 100000}}};
    const auto fightOnFreshThread = [&](const Room& room, int32_t seed) {
        Result out;
        std::thread fresh([&] {
            platform::loop::FrameLoop threadFrames{30};
            platform::loop::VirtualClock threadClock{threadFrames};
            managers::TimeManager threadTime{threadFrames};
            Battle battle(*this, threadTime, threadClock, room, seed);
            battle.Start();
            if (threadClock.RunUntil([&] { return battle.Done(); }, 200000)) out = battle.Finish(threadClock);
        });
        fresh.join();
        return out;
    };
    const struct Before {
        const char* name;
        Room room;
        int32_t seed;
        int32_t roundLimit;
        int32_t cancelAfter;
    } befores[] = {
        {"buddies", buddies, 9, 200, -1},   {"a defeat", ogres, 3, 200, -1},  {"stuck", tough, 11, 2, -1},
        {"cancelled", tough, 5, 200, 3},     {"the same room", three, 7, 200, -1},
    };
    for (const Room& room : {three, buddies}) {
        const Result first = fightOnFreshThread(room, 8);
        ASSERT_FALSE(first.lines.empty()) << room.name;
        for (const Before& before : befores) {
            SCOPED_TRACE(std::string(room.name) + " after " + before.name);
            log::LogCapture quiet;
            (void)Fight(before.room, before.seed, before.roundLimit, before.cancelAfter);
            const Result after = Fight(room, 8);
            EXPECT_EQ(after.lines, first.lines);
            EXPECT_EQ(after.hash, first.hash);
            EXPECT_EQ(after.end, first.end);
            EXPECT_EQ(after.rounds, first.rounds);
            EXPECT_EQ(after.turns, first.turns);
            EXPECT_EQ(after.battleListenersLeft, 0);
            EXPECT_EQ(after.triggerListenersAfter, 0u);
        }
    }
}

TEST_F(WholeBattleTest, TheThreeEnemyRoomWithTwoBuddiesEndsTheSameOnEveryRun) {
    const Room room{"three enemies, two buddies", {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, {"Kitsu", "Bram"}};
    const Result first = Fight(room, 9);
    const Result again = Fight(room, 9);
    EXPECT_TRUE(first.end == HeadlessBattleEnd::Victory || first.end == HeadlessBattleEnd::Defeat) << ToString(first.end);
    EXPECT_GT(first.rounds, 0);
    // Every round the hero and both buddies take a turn (while they stand).
    EXPECT_GT(first.turns, first.rounds * 2);
    EXPECT_EQ(first.hash, again.hash);
    EXPECT_EQ(first.battleListenersLeft, 0);
    EXPECT_EQ(first.triggerListenersAfter, 0u);
}

TEST_F(WholeBattleTest, AnOverwhelmingRoomEndsInADefeatWithItsBattleEnd) {
    const Result result = Fight({"ogres", {{"Orc", 5000}, {"Orc", 5000}, {"Orc", 5000}}}, 3);
    EXPECT_EQ(result.end, HeadlessBattleEnd::Defeat);
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.front(), "Code.BattleLog.BattleStart");
    EXPECT_EQ(result.lines.back(), "Code.BattleLog.BattleEnd");
    EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), "Code.BattleLog.BattleEnd"), 1);
    EXPECT_EQ(result.triggerListenersAfter, 0u);
}

TEST_F(WholeBattleTest, ABattlePastTheRoundLimitEndsAsStuckAndNamesTheSeed) {
    log::LogCapture capture;
    const Result result = Fight({"tough slime", {{"Slime", 100000}}}, 11, 2);
    EXPECT_EQ(result.end, HeadlessBattleEnd::Stuck);
    EXPECT_EQ(result.rounds, 2);
    EXPECT_EQ(capture.Count(log::Level::Error, "stuck after 2 rounds (seed 11)"), 1);
    EXPECT_EQ(result.battleListenersLeft, 0);
    EXPECT_EQ(result.triggerListenersAfter, 0u);
}

TEST_F(WholeBattleTest, ABattleTheCallerCancelsEndsWithoutBattleEndAndLeavesNoSubscription) {
    const Result result = Fight({"tough slime", {{"Slime", 100000}}}, 5, 200, 3);
    EXPECT_EQ(result.end, HeadlessBattleEnd::Cancelled);
    EXPECT_EQ(result.rounds, 3);
    EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), "Code.BattleLog.BattleEnd"), 0);
    EXPECT_EQ(result.battleListenersLeft, 0);
    EXPECT_EQ(result.triggerListenersAfter, 0u);
}

TEST_F(WholeBattleTest, ABattleOnAnEmptyFieldNeverStarts) {
    log::LogCapture capture;
    const Result result = Fight({"empty", {}}, 1);
    EXPECT_EQ(result.end, HeadlessBattleEnd::Error);
    EXPECT_EQ(result.rounds, 0);
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleLoop]"), 1);
}


// A spirit takes part only where the creature templates give a spirit object template: then the
// relic's spirit comes at the battle start and has its own phase each round until it leaves after
// its third action; without one every summon is refused with the missing template named, and no
// round has a spirit phase.
TEST_F(WholeBattleTest, ASpiritSummonedAtTheBattleStartTakesItsTurnsOnlyWhereATemplateIsGiven) {
    const Room room{"tough goblin", {{"Goblin", 400}}};
    relics = {"Bell"};
    const auto spiritTurns = [](const Result& result) {
        return std::count(result.lines.begin(), result.lines.end(), "Code.BattleLog.SpiritTurn");
    };
    const char* const refused = "[SpiritHandler] CreaturePrefabConfig 또는 SpiritPrefabRef가 없습니다. Spirit=Wisp";

    domain::CreaturePrefabConfig templates;
    templates._spiritPrefabRef = "Samples/Spirit";
    creaturePrefabs = &templates;
    {
        log::LogCapture capture;
        const Result result = Fight(room, 7);
        EXPECT_GE(result.rounds, 4) << "the spirit must have the time to leave";
        EXPECT_EQ(spiritTurns(result), 3);
        EXPECT_EQ(capture.Count(log::Level::Error, "[SpiritHandler]"), 0);
        EXPECT_EQ(result.triggerListenersAfter, 0u);
        EXPECT_EQ(result.battleListenersLeft, 0);
    }
    const domain::CreaturePrefabConfig none;
    for (const domain::CreaturePrefabConfig* given : {&none, static_cast<const domain::CreaturePrefabConfig*>(nullptr)}) {
        SCOPED_TRACE(given ? "an empty template" : "no templates");
        creaturePrefabs = given;
        log::LogCapture capture;
        const Result result = Fight(room, 7);
        EXPECT_EQ(spiritTurns(result), 0);
        EXPECT_EQ(capture.Count(log::Level::Error, refused), 1);
    }
}

}  // namespace
}  // namespace cb::run
