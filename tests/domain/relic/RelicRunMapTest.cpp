// The map, spirit and room-reward card relics: mystery pins on the chapter map drawn from the
// Mystery stream, the one pinned and revealed room, the relic spirit summoned again only once
// it is gone, and the room-reward card enhancements taken back exactly, also after a restore.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/dungeon/CardSaveMapper.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBhSummonSpirit.h"
#include "domain/creature/BattleRandom.h"
#include "platform/async/CancellationTokenSource.h"
#include "tests/fixtures/AllyFixture.h"
#include "tests/fixtures/RelicFixture.h"

namespace cb::domain {
namespace {

using test::MakeRelic;
using test::MakeRelicCard;

// The chapter map as the map walker serves it.
class MapField final : public IEnemyField {
public:
    // Borrowed: the test body owns the session, so the pointer has to be set again for each
    // session a test makes. Null plays a run without a chapter map.
    ProceduralMapSession* session = nullptr;
    const ::cb::domain::Campaign* campaign = nullptr;
    // The reveal test expects this same number in the pool request, which shows that the relic
    // passes on the map handler's chapter.
    int32_t chapter = 1;
    std::vector<Creature*> AliveEnemies() const override { return {}; }
    std::vector<Creature*> ReserveAliveEnemies() const override { return {}; }
    ProceduralMapSession* Session() const override { return session; }
    const ::cb::domain::Campaign* Campaign() const override { return campaign; }
    int32_t CampaignChapterIndex() const override { return chapter; }
};

// The run's user data cut down to a deck. Cards() hands out a copy of the pointer list, so a
// caller can change the cards themselves but not which cards are in the deck.
class DeckRun final : public IRunData {
public:
    // Not owned. The cards belong to the fixture or to locals of a test, which may also replace
    // the whole list to play a resumed run.
    std::vector<Card*> deck;
    std::span<IRelicHooks* const> Relics() const override { return {}; }
    std::vector<Card*> Cards() const override { return deck; }
};

// The arguments of one request for mystery candidates, kept so that a test can check what a relic
// asked for.
struct PoolCall {
    MapRoomType RoomType;
    const Campaign* CampaignAsked;
    int32_t Chapter;
};

// The run as the relics reach it: the map, the streams, the mystery pool, the deck, the spirit
// handler with spirit templates, and a log of relic lines.
class RunBattle final : public test::SpiritBattle {
public:
    MapField map;
    DeckRun run;
    // Takes one relic line per counted firing. The tests that loop over cases with this battle
    // clear the lines first, because the count runs over the whole log.
    test::RelicLog relicLog;
    ::cb::domain::DungeonRandom* random = nullptr;
    // No value and an empty list are different answers: the first means that there is no pool, the
    // second a pool with nothing in it. Both must leave the map alone.
    std::optional<std::vector<std::string>> pool;
    // Mutable because the request that fills it is const. It is not cleared between cases, so the
    // reveal test looks at the last entry only.
    mutable std::vector<PoolCall> poolCalls;
    // The transparent comparator lets SpiritTemplate search by string_view without building a
    // string first.
    std::map<std::string, std::shared_ptr<const Spirit>, std::less<>> spiritRows;

    // The context interface is const but hands out mutable services. Casting const away is well
    // defined here because the fixture's battle is not itself a const object.
    IEnemyField* GameProceduralMapHandler() const override { return const_cast<MapField*>(&map); }
    ::cb::domain::DungeonRandom* DungeonRandom() const override { return random; }
    IRunData* GameUserData() const override { return const_cast<DeckRun*>(&run); }
    IBattleLogService* Log() const override { return const_cast<test::RelicLog*>(&relicLog); }
    // Answers with the same pool whatever is asked. The arguments have no effect on the result and
    // are only recorded.
    std::optional<std::vector<std::string>> MysteryCandidatesFor(MapRoomType roomType, const Campaign* campaign,
                                                                 int32_t chapterIndex) const override {
        poolCalls.push_back({roomType, campaign, chapterIndex});
        return pool;
    }
    // A code without a row gives null, which is how the "Ghost" case gets a spirit code that the
    // tables lack.
    std::shared_ptr<const Spirit> SpiritTemplate(std::string_view code) const override {
        const auto it = spiritRows.find(code);
        return it == spiritRows.end() ? nullptr : it->second;
    }
};

// A chapter map of the given room types (node ids 1, 2, ... in node order).
std::unique_ptr<ProceduralMapSession> MakeSession(const std::vector<MapRoomType>& rooms, std::optional<std::string> last = {}) {
    auto map = std::make_unique<DungeonMap>(11, 22);
    for (size_t i = 0; i < rooms.size(); ++i) {
        // Ids start at 1 while the index starts at 0, so for {M, F, M, M} the mystery rooms have
        // the ids 1, 3 and 4. The expected pins are keyed by these ids.
        auto node = std::make_unique<MapNode>(static_cast<int32_t>(i + 1), 0, static_cast<int32_t>(i));
        node->SetRoomType(rooms[i]);
        map->AddNode(std::move(node));
    }
    // The session starts without pins and with its code lists empty. Only the last mystery code
    // can be preset, and the reveal test reads it back through LastMysteryCode().
    return std::make_unique<ProceduralMapSession>(std::move(map), 1, std::make_shared<MysteryOddsState>(),
                                                  std::vector<std::string>{}, ProceduralMapSession::Pins{},
                                                  std::vector<std::string>{}, std::vector<std::string>{}, std::move(last));
}

// Copies the pins into an ordered map keyed by room id, so a comparison with the expected rooms
// does not depend on the order in which the session lists them.
std::map<int32_t, std::string> PinsOf(const ProceduralMapSession& session) {
    std::map<int32_t, std::string> pins;
    for (const auto& [node, code] : session.PinnedMysteryRooms()) pins[node] = code;
    return pins;
}

// Fires the acquire trigger and demands that it has finished by the time the call returns. A
// failed ASSERT leaves only this helper, not the test that called it, so the checks after the call
// still run.
void Acquire(Relics& relic, IBattleContext* context) {
    auto task = relic.ExecuteAcquire(context);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
}

class RunMapRelicTest : public ::testing::Test {
protected:
    RunMapRelicTest() {
        hero = test::MakeHero(battle, &heroView);
        battle.hero = hero.get();
    }

    // The order of these members matters: they are destroyed from last to first, so the hero goes
    // before the view and the battle it was built with.
    test::CombatBindings bindings;
    RunBattle battle;
    HeadlessCreatureView heroView;
    std::unique_ptr<Player> hero;
};

// One-letter names let a room list be read as a map: {M, F, M, M} is rooms 1 to 4 from left to
// right.
constexpr MapRoomType M = MapRoomType::Mystery;
constexpr MapRoomType F = MapRoomType::Monster;

// With the pool {"X", "Y"} and "X" as the last code, room 1 can only get "Y", and room 4, which
// now avoids "Y", gets "X" again. With the pool {"X"} the filter would leave nothing, so the whole
// pool is used and both rooms get "X".
TEST_F(RunMapRelicTest, RevealPinsAnEventToEveryOpenMysteryRoomWithoutRepeatingTheLastOne) {
    // Rooms: 1 mystery, 2 monster, 3 mystery (pinned "Z" beforehand), 4 mystery. So the open
    // mystery rooms are 1 and 4, in that order.
    struct Case {
        const char* Name;
        std::vector<std::string> Pool;
        // The code the session already remembers before the relic fires. It counts against the
        // first open room only, since after that the relic's own last pick takes its place.
        std::optional<std::string> SessionLast;
        // False leaves the battle without random streams, and the pick then falls to index 0 of
        // the candidates.
        bool Streams;
        // How to read the expected pins: the room 1 pick is the candidates (pool without the
        // last code, unless that empties it) at the stream's draw; room 4 likewise after it.
    } cases[] = {
        {"two candidates, no last code", {"X", "Y"}, std::nullopt, true},
        {"one candidate repeats", {"X"}, std::nullopt, true},
        {"the session's last code is avoided first", {"X", "Y"}, std::string("X"), true},
        {"three candidates", {"X", "Y", "W"}, std::string("W"), true},
        {"no streams: the first candidate", {"X", "Y"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto session = MakeSession({M, F, M, M}, c.SessionLast);
        // A room that already has a pin must keep its code and must cost no draw, so "Z" is part
        // of every expected result below.
        ASSERT_TRUE(session->PinMysteryRoom(3, "Z"));
        // Two generators with one seed: the relic draws from the first and the test from the
        // second. Equal pins show that the same ranges were drawn in the same order, and equal
        // positions show that nothing more was drawn.
        DungeonRandom streams(4242);
        DungeonRandom twin(4242);
        battle.map.session = session.get();
        battle.random = c.Streams ? &streams : nullptr;
        battle.pool = c.Pool;
        battle.relicLog.lines.clear();

        // The expectation, drawn independently from a twin stream.
        std::map<int32_t, std::string> expected{{3, "Z"}};
        std::string last = c.SessionLast.value_or("");
        // The rooms have to be walked in node order, because each pick narrows the candidates of
        // the next room and each draw moves the stream on.
        for (int32_t room : {1, 4}) {
            std::vector<std::string> picks;
            for (const auto& code : c.Pool)
                if (code != last) picks.push_back(code);
            if (picks.empty()) picks = c.Pool;
            // The upper bound is exclusive, so the index always fits the candidates. The draw is
            // made even when one candidate is left; skipping it would put the twin out of step
            // with the relic's stream.
            const int32_t index = c.Streams ? twin.Range(DungeonSeedType::Mystery, 0, static_cast<int32_t>(picks.size())) : 0;
            expected[room] = picks[static_cast<size_t>(index)];
            last = expected[room];
        }

        auto relic = MakeRelic("Lantern", {{"AcquireBehaviors", R"([{"$type":"RelicsBhRevealMystery"}])"}});
        Acquire(*relic, &battle);
        EXPECT_EQ(PinsOf(*session), expected) << c.Name;
        // A pool of one code cannot avoid the repeat, so the check needs at least two codes.
        if (c.Pool.size() > 1) {
            EXPECT_NE(PinsOf(*session)[4], PinsOf(*session)[1]) << c.Name << ": no repeat in a row";
        }
        EXPECT_EQ(streams.Positions(), twin.Positions()) << c.Name << ": one Mystery draw per open room, no other stream";
        EXPECT_EQ(session->LastMysteryCode(), c.SessionLast) << c.Name << ": the session's last code stays";
        // Revealing only pins the rooms. Queueing a room for the map to show is what the other
        // relic, RelicsBhSetMysteryRoom, does.
        EXPECT_FALSE(session->DrainPendingReveals().has_value()) << c.Name << ": nothing queued for reveal";
        EXPECT_EQ(battle.relicLog.RelicLines(), 1) << c.Name;
    }
    ASSERT_FALSE(battle.poolCalls.empty());
    EXPECT_EQ(battle.poolCalls.back().RoomType, MapRoomType::Mystery);
    EXPECT_EQ(battle.poolCalls.back().Chapter, 1) << "the map handler's chapter";
}

// Two runs with a new session and a new generator each, brought to the same position past the
// stream's start. The first run's pins are kept as the expectation for the second, so no event
// code has to be written down here.
TEST_F(RunMapRelicTest, RevealFromTheSameStreamPositionGivesTheSameRoomsTheSameEvents) {
    std::map<int32_t, std::string> first;
    for (int run = 0; run < 2; ++run) {
        auto session = MakeSession({M, M, F, M, M, M});
        DungeonRandom streams(77);
        (void)streams.Range(DungeonSeedType::Mystery, 0, 5);  // the stream has moved on before
        battle.map.session = session.get();
        battle.random = &streams;
        battle.pool = std::vector<std::string>{"A", "B", "C"};
        auto relic = MakeRelic("Lantern", {{"AcquireBehaviors", R"([{"$type":"RelicsBhRevealMystery"}])"}});
        Acquire(*relic, &battle);
        ASSERT_EQ(session->PinnedMysteryRooms().size(), 5u);
        if (run == 0) {
            first = PinsOf(*session);
        } else {
            EXPECT_EQ(PinsOf(*session), first);
        }
    }
}

// Each case takes away one thing the behaviour needs. The trigger must still complete and log its
// relic line, while pins and streams stay as they were.
TEST_F(RunMapRelicTest, MysteryRelicsWithoutAMapOrPoolChangeNothingAndStillCountTheUse) {
    struct Case {
        const char* Name;
        const char* Behavior;
        bool Session;
        std::optional<std::vector<std::string>> Pool;
    } cases[] = {
        {"reveal without a map", R"({"$type":"RelicsBhRevealMystery"})", false, std::vector<std::string>{"X"}},
        {"reveal without a pool", R"({"$type":"RelicsBhRevealMystery"})", true, std::nullopt},
        {"reveal with an empty pool", R"({"$type":"RelicsBhRevealMystery"})", true, std::vector<std::string>{}},
        {"set without a map", R"({"$type":"RelicsBhSetMysteryRoom","mysteryRoom":"X"})", false, std::nullopt},
        {"set without an event code", R"({"$type":"RelicsBhSetMysteryRoom"})", true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto session = MakeSession({M, F, M});
        DungeonRandom streams(5);
        const auto before = streams.Positions();
        // The session is made even for the cases without a map. It just isn't handed to the
        // battle, so the check for empty pins can run for each case alike.
        battle.map.session = c.Session ? session.get() : nullptr;
        // The streams are always supplied here, so unchanged positions mean that the behaviour
        // chose not to draw, not that it had nothing to draw from.
        battle.random = &streams;
        battle.pool = c.Pool;
        battle.relicLog.lines.clear();
        auto relic = MakeRelic("Chart", {{"AcquireBehaviors", std::string("[") + c.Behavior + "]"}});
        Acquire(*relic, &battle);
        EXPECT_TRUE(session->PinnedMysteryRooms().empty()) << c.Name;
        EXPECT_EQ(streams.Positions(), before) << c.Name << ": no draw";
        EXPECT_EQ(battle.relicLog.RelicLines(), 1) << c.Name << ": the use is counted";
    }
}

// Without streams each firing takes the first open room: two firings pin rooms 1 and 4 and leave 5
// open. With streams the draw runs over the rooms still open, so three firings use the ranges 3, 2
// and 1 and fill the map.
TEST_F(RunMapRelicTest, SetMysteryRoomPinsOneOpenRoomAtTheStreamsDrawAndQueuesItForRevealOnce) {
    // Rooms 1 M, 2 F, 3 M, 4 M, 5 M; room 3 is pinned beforehand, so the open rooms are 1, 4, 5.
    struct Case {
        const char* Name;
        bool Streams;
        int Firings;
    } cases[] = {{"one firing", true, 1}, {"three firings fill every open room", true, 3}, {"no streams: the first open room", false, 2}};
    for (const auto& c : cases) {
        auto session = MakeSession({M, F, M, M, M});
        ASSERT_TRUE(session->PinMysteryRoom(3, "Old"));
        DungeonRandom streams(9001);
        DungeonRandom twin(9001);
        battle.map.session = session.get();
        battle.random = c.Streams ? &streams : nullptr;

        std::vector<int32_t> open{1, 4, 5};
        std::map<int32_t, std::string> expected{{3, "Old"}};
        std::vector<int32_t> expectedReveals;
        for (int i = 0; i < c.Firings; ++i) {
            const int32_t index = c.Streams ? twin.Range(DungeonSeedType::Mystery, 0, static_cast<int32_t>(open.size())) : 0;
            expected[open[static_cast<size_t>(index)]] = "Fountain";
            // Reveals are expected in the order of the draws, not of the rooms: drawing room 5 and
            // then room 1 gives {5, 1}.
            expectedReveals.push_back(open[static_cast<size_t>(index)]);
            // Erasing keeps the remaining rooms in node order, which the next index relies on.
            open.erase(open.begin() + index);
        }

        auto relic = MakeRelic("Chart", {{"RestBehaviors", R"([{"$type":"RelicsBhSetMysteryRoom","mysteryRoom":"Fountain"}])"}});
        for (int i = 0; i < c.Firings; ++i) {
            auto task = relic->ExecuteRest(&battle);
            ASSERT_TRUE(task.IsCompletedSuccessfully()) << c.Name;
        }
        EXPECT_EQ(PinsOf(*session), expected) << c.Name;
        EXPECT_EQ(streams.Positions(), twin.Positions()) << c.Name;
        // Draining hands over the queued rooms and empties the queue, which is why the second
        // drain below has no value.
        EXPECT_EQ(session->DrainPendingReveals(), std::optional<std::vector<int32_t>>(expectedReveals)) << c.Name;
        EXPECT_FALSE(session->DrainPendingReveals().has_value()) << c.Name << ": each room queued once";
    }
}

// Having no open room is not an error: the firing still logs its relic line, but it draws nothing,
// queues nothing and overwrites neither pin.
TEST_F(RunMapRelicTest, SetMysteryRoomWhenEveryMysteryRoomIsPinnedChangesNothing) {
    auto session = MakeSession({M, F, M});
    ASSERT_TRUE(session->PinMysteryRoom(1, "A"));
    ASSERT_TRUE(session->PinMysteryRoom(3, "B"));
    DungeonRandom streams(3);
    const auto before = streams.Positions();
    battle.map.session = session.get();
    battle.random = &streams;
    auto relic = MakeRelic("Chart", {{"AcquireBehaviors", R"([{"$type":"RelicsBhSetMysteryRoom","mysteryRoom":"Fountain"}])"}});
    Acquire(*relic, &battle);
    EXPECT_EQ(PinsOf(*session), (std::map<int32_t, std::string>{{1, "A"}, {3, "B"}}));
    EXPECT_FALSE(session->DrainPendingReveals().has_value());
    EXPECT_EQ(streams.Positions(), before);
    EXPECT_EQ(battle.relicLog.RelicLines(), 1);
}

// ---- the relic spirit

class RelicSpiritTest : public RunMapRelicTest {
protected:
    // "Wisp" is the one spirit with a row, so a summon by another code finds no template.
    RelicSpiritTest() { battle.spiritRows["Wisp"] = test::MakeSpirit("Wisp"); }
    // Fits only summons that finish within the call. The cancellation test holds the summon open
    // and therefore calls ExecuteBattleStart itself.
    void BattleStart(Relics& relic) {
        auto task = relic.ExecuteBattleStart(&battle);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }
    // Finds the relic's first summon behaviour, so that a test can read its state. It returns a
    // reference and so throws when there is none, which fails the test at once.
    RelicsBhSummonSpirit& Behavior(Relics& relic) {
        for (auto* behavior : relic.AllBehaviors())
            if (auto* summon = dynamic_cast<RelicsBhSummonSpirit*>(behavior)) return *summon;
        throw std::logic_error("no summon behaviour");
    }
};

TEST_F(RelicSpiritTest, TheSpiritComesAtBattleStartStaysAloneWhileItLivesAndComesBackAfterItIsGone) {
    auto relic = MakeRelic("Bell", {{"BattleStartBehaviors", R"([{"$type":"RelicsBhSummonSpirit","spirit":"Wisp"}])"}});
    BattleStart(*relic);
    SpiritCreature* first = battle.spirits.CurrentSpirit();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Spec()->CodeName(), "Wisp");
    EXPECT_EQ(first->Origin(), SpiritOriginType::Relics);
    // The spirit keeps a link to the behaviour that summoned it. When the spirit ends, this link
    // is the way back that makes the behaviour ready again.
    EXPECT_EQ(first->Source().Summoner.Get(), &Behavior(*relic));
    EXPECT_TRUE(Behavior(*relic).IsInactive());
    EXPECT_EQ(battle.relicLog.RelicLines(), 1);

    BattleStart(*relic);
    EXPECT_EQ(battle.spirits.CurrentSpirit(), first) << "no second summon while the spirit lives";
    // Counts the spirit objects made in this battle, so a spirit that was replaced by an equal one
    // would show up here.
    EXPECT_EQ(battle.made, 1);
    EXPECT_EQ(battle.relicLog.RelicLines(), 1) << "an inactive behaviour does not fire";

    battle.spirits.OnBattleEnd();  // a spirit without destroy conditions ends with the battle
    ASSERT_FALSE(battle.spirits.HasSpirit());
    EXPECT_FALSE(Behavior(*relic).IsInactive());
    BattleStart(*relic);
    ASSERT_NE(battle.spirits.CurrentSpirit(), nullptr);
    EXPECT_EQ(battle.made, 2);
    EXPECT_EQ(battle.relicLog.RelicLines(), 2);
}

TEST_F(RelicSpiritTest, ASpiritThatOutlivesItsRelicDoesNotReachTheGoneBehaviour) {
    auto relic = MakeRelic("Bell", {{"BattleStartBehaviors", R"([{"$type":"RelicsBhSummonSpirit","spirit":"Wisp"}])"}});
    BattleStart(*relic);
    SpiritCreature* spirit = battle.spirits.CurrentSpirit();
    ASSERT_NE(spirit, nullptr);
    // Checked before the relic goes, since the null expected afterwards would mean nothing if the
    // link had never been set.
    ASSERT_NE(spirit->Source().Summoner.Get(), nullptr);
    relic.reset();  // the relic goes (removed, or the run torn down) while its spirit lives
    // The link has to notice by itself that the behaviour is destroyed, because the spirit handler
    // outlives the relic and still ends the spirit below.
    EXPECT_EQ(spirit->Source().Summoner.Get(), nullptr);
    // The spirit's end gives its source back; with a dangling summoner this wrote to freed memory.
    battle.spirits.OnBattleEnd();
    EXPECT_FALSE(battle.spirits.HasSpirit());
}

// In each case the summon stops at a different step. If the behaviour stayed inactive after such a
// stop, no spirit would ever end to free it, and the relic would be dead for the rest of the run.
TEST_F(RelicSpiritTest, ASummonThatCannotHappenLeavesTheBehaviourReady) {
    struct Case {
        const char* Name;
        const char* Spirit;
        bool Template;
        bool Instantiates;
        bool Fires;  // the firing is counted (a relic line)
    } cases[] = {
        {"a spirit code the tables lack", "Ghost", true, true, true},
        {"no spirit object template", "Wisp", false, true, true},
        {"the object cannot be made", "Wisp", true, false, true},
        {"no spirit code", "", true, true, false},
    };
    for (const auto& c : cases) {
        battle.hasTemplate = c.Template;
        battle.instantiateFails = !c.Instantiates;
        battle.relicLog.lines.clear();
        // The raw string stops inside the open quote of the spirit value, so the code and the
        // closing characters complete it: "Ghost" gives
        // [{"$type":"RelicsBhSummonSpirit","spirit":"Ghost"}].
        const std::string cell = std::string(R"([{"$type":"RelicsBhSummonSpirit","spirit":")") + c.Spirit + "\"}]";
        auto relic = MakeRelic("Bell", {{"BattleStartBehaviors", cell}});
        BattleStart(*relic);
        EXPECT_FALSE(battle.spirits.HasSpirit()) << c.Name;
        EXPECT_FALSE(Behavior(*relic).IsInactive()) << c.Name << ": the next battle start may try again";
        EXPECT_EQ(battle.relicLog.RelicLines(), c.Fires ? 1 : 0) << c.Name;
    }
    battle.hasTemplate = true;
    battle.instantiateFails = false;
    auto relic = MakeRelic("Bell", {{"BattleStartBehaviors", R"([{"$type":"RelicsBhSummonSpirit","spirit":"Wisp"}])"}});
    BattleStart(*relic);
    EXPECT_TRUE(battle.spirits.HasSpirit()) << "the same relic summons once the summon can happen";
}

TEST_F(RelicSpiritTest, ACancelledSummonLeavesTheBehaviourReady) {
    // An engaged gate keeps the summon waiting, so the test can act while it is under way.
    battle.loadGate.emplace();
    platform::async::CancellationTokenSource cancel;
    auto relic = MakeRelic("Bell", {{"BattleStartBehaviors", R"([{"$type":"RelicsBhSummonSpirit","spirit":"Wisp"}])"}});
    auto start = relic->ExecuteBattleStart(&battle, cancel.Token());
    ASSERT_FALSE(start.IsCompleted()) << "the summon waits for the spirit's looks";
    // The behaviour turns inactive before the wait, not after it; otherwise a second battle start
    // during the load would summon twice.
    EXPECT_TRUE(Behavior(*relic).IsInactive()) << "no second firing while the summon runs";
    cancel.Cancel();
    // Asks only that the task has ended, not how. What counts is that no spirit came and that the
    // behaviour was released.
    ASSERT_TRUE(start.IsCompleted());
    EXPECT_FALSE(battle.spirits.HasSpirit());
    EXPECT_FALSE(Behavior(*relic).IsInactive());
}

// ---- room-reward card enhancements

class FixedRandom final : public core::IRandomSource {
public:
    // Returned for each draw until a test changes it. With 0.0 a roll against 100 percent always
    // succeeds.
    double value = 0;
    double NextDouble() override { return value; }
};

class BootyEnhanceTest : public RunMapRelicTest {
protected:
    // The roll source is a member of this class while the battle belongs to the base, so the
    // battle holds a plain pointer to something that dies first.
    BootyEnhanceTest() { battle.battleRandom.Inject(BattleRoll::Relic, &roll); }
    // Takes the source out again before the members go, so the battle is not left pointing at a
    // destroyed roll while the base is torn down.
    ~BootyEnhanceTest() override { battle.battleRandom.Inject(BattleRoll::Relic, nullptr); }

    // The list owns each card through its own pointer, so the reference returned here stays valid
    // when later cards make the list grow.
    Card& DeckCard(const std::string& code) {
        cards.push_back(MakeRelicCard(code));
        battle.run.deck.push_back(cards.back().get());
        return *cards.back();
    }
    // Builds a list of one behaviour. The percent is pasted in as a bare JSON number, so "-5"
    // works as well as "25", while the end timing goes between quotes.
    static std::string Cell(const std::string& percent, const std::string& endTiming = "None") {
        return R"([{"$type":"RelicsBhBootyCardEnhance","percent":{"type":"Number","count":)" + percent + R"(},"endTiming":")" +
               endTiming + "\"}]";
    }
    void Gain(Relics& relic, Card& card) {
        auto task = relic.ExecuteBootyCardGet(&card, &battle);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }

    FixedRandom roll;
    std::vector<std::unique_ptr<Card>> cards;
};

// The roll times 100 must be strictly below the percent: 0.24 gives 24, which is below 25 and
// enhances, while 0.25 gives 25 and does not. So 0 percent fails even on a roll of 0.0, and 100
// percent holds for 0.999.
TEST_F(BootyEnhanceTest, TheRollDecidesAgainstThePercentAndEveryFiringCounts) {
    struct Case {
        const char* Percent;
        double Roll;  // the source's [0, 1) number, times 100 against the percent
        int32_t Enhance;
    } cases[] = {
        {"100", 0.999, 1}, {"0", 0.0, 0}, {"25", 0.24, 1}, {"25", 0.25, 0}, {"1", 0.0, 1}, {"-5", 0.0, 0},
    };
    for (const auto& c : cases) {
        roll.value = c.Roll;
        battle.relicLog.lines.clear();
        // A new card for each case, since a level gained in one case would otherwise be carried
        // into the next count.
        Card& card = DeckCard("Strike");
        auto relic = MakeRelic("Hammer", {{"BootyCardGetBehaviors", Cell(c.Percent)}});
        Gain(*relic, card);
        EXPECT_EQ(card.Enhance(), c.Enhance) << c.Percent << "% at " << c.Roll;
        EXPECT_EQ(battle.relicLog.RelicLines(), 1) << "a failed roll still fires";
    }
}

// The levels add up as 1 + 2 = 3 for the first card and 0 + 1 = 1 for the second. Ending the relic
// must subtract only the 2 and the 1, which leaves 1 and 0. Resetting the cards to 0 would lose
// the level that was there before.
TEST_F(BootyEnhanceTest, RemovingTheRelicTakesBackExactlyTheLevelsItGave) {
    roll.value = 0.0;
    Card& twice = DeckCard("Strike");
    Card& once = DeckCard("Guard");
    Card& untouched = DeckCard("Bash");
    untouched.SetEnhance(1);
    twice.SetEnhance(1);  // a deck edit's level, which stays
    auto relic = MakeRelic("Hammer", {{"BootyCardGetBehaviors", Cell("100")}});
    Gain(*relic, twice);
    Gain(*relic, once);
    Gain(*relic, twice);
    EXPECT_EQ(twice.Enhance(), 3);
    EXPECT_EQ(once.Enhance(), 1);

    relic->EndTiming(RelicsBhEndTiming::BattleEnd, &battle);
    EXPECT_EQ(twice.Enhance(), 3) << "end timing None lasts for the run";

    // The removal ends both timings.
    relic->EndTiming(RelicsBhEndTiming::None, &battle);
    relic->EndTiming(RelicsBhEndTiming::BattleEnd, &battle);
    EXPECT_EQ(twice.Enhance(), 1);
    EXPECT_EQ(once.Enhance(), 0);
    EXPECT_EQ(untouched.Enhance(), 1);
    relic->EndTiming(RelicsBhEndTiming::None, &battle);
    EXPECT_EQ(twice.Enhance(), 1) << "nothing is taken back twice";
}

TEST_F(BootyEnhanceTest, ABattleEndTimingTakesTheLevelsBackAtTheBattleEnd) {
    roll.value = 0.0;
    Card& card = DeckCard("Strike");
    auto relic = MakeRelic("Hammer", {{"BootyCardGetBehaviors", Cell("100", "BattleEnd")}});
    Gain(*relic, card);
    ASSERT_EQ(card.Enhance(), 1);
    relic->EndTiming(RelicsBhEndTiming::BattleEnd, &battle);
    EXPECT_EQ(card.Enhance(), 0);
}

// One gain fires both behaviours, so the card stands at 2. Each must remember its own share,
// because the two end at different times.
TEST_F(BootyEnhanceTest, TwoEnhanceBehavioursOfOneRelicTakeBackOnlyTheirOwnLevels) {
    roll.value = 0.0;
    Card& card = DeckCard("Strike");
    const std::string run = Cell("100");
    const std::string battleOnly = Cell("100", "BattleEnd");
    // One list of both: the lasting one first, the battle-long one second.
    auto relic = MakeRelic("Hammer", {{"BootyCardGetBehaviors", run.substr(0, run.size() - 1) + "," + battleOnly.substr(1)}});
    Gain(*relic, card);
    ASSERT_EQ(card.Enhance(), 2);
    relic->EndTiming(RelicsBhEndTiming::BattleEnd, &battle);
    EXPECT_EQ(card.Enhance(), 1) << "the battle end takes back the battle-long level only";
    relic->EndTiming(RelicsBhEndTiming::None, &battle);
    EXPECT_EQ(card.Enhance(), 0) << "the removal takes back the lasting one";
}

// The resumed relic has given nothing itself, so the number of levels to take back has to come
// from the restored card: 3 saved levels minus the 2 that "Hammer" gave leaves 1.
TEST_F(BootyEnhanceTest, TheTakeBackSurvivesASaveAndRestore) {
    roll.value = 0.0;
    auto saved = MakeRelicCard("Strike");
    saved->SetEnhance(1);
    auto relic = MakeRelic("Hammer", {{"BootyCardGetBehaviors", Cell("100")}});
    battle.run.deck = {saved.get()};
    Gain(*relic, *saved);
    Gain(*relic, *saved);
    const auto state = CardSaveMapper::Capture(saved.get());
    ASSERT_TRUE(state.has_value());

    // The resumed run: a fresh card from the save and a fresh clone of the relic that never fired.
    auto restored = MakeRelicCard("Strike");
    CardSaveMapper::Apply(restored.get(), &*state, test::RelicRegistry());
    ASSERT_EQ(restored->Enhance(), 3);
    battle.run.deck = {restored.get()};
    auto resumed = MakeRelic("Hammer", {{"BootyCardGetBehaviors", Cell("100")}});
    resumed->EndTiming(RelicsBhEndTiming::None, &battle);
    EXPECT_EQ(restored->Enhance(), 1) << "the levels the relic gave before the save are taken back";

    // Another relic's levels on the same card are its own.
    auto other = MakeRelic("Anvil", {{"BootyCardGetBehaviors", Cell("100")}});
    // "Anvil" lifts the card from 1 to 2. Ending "Hammer" again must not touch that level, so the
    // levels are kept apart by relic and what was already taken back is not owed twice.
    Gain(*other, *restored);
    resumed->EndTiming(RelicsBhEndTiming::None, &battle);
    EXPECT_EQ(restored->Enhance(), 2);
}

}  // namespace
}  // namespace cb::domain
