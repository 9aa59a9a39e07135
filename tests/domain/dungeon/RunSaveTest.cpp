// The map session, the map services and the run save record: a run saved at any point and
// loaded again is the same run.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/stat/Stat.h"
#include "domain/dungeon/DeterministicMapDatabase.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/OnboardingMapService.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "domain/dungeon/RelicStatBonusSnapshot.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

// One immutable config is shared by every service and generator in these tests. The static is
// built on the first call and the same pointer comes back after that, so a map regenerated by hand
// in a test uses the very settings the service used.
std::shared_ptr<const MapGenerationConfig> Defaults() {
    static const auto config = std::make_shared<const MapGenerationConfig>();
    return config;
}

// Resolved types, types and visited flags of every node: what the player sees of a map.
std::string Seen(const DungeonMap& map) {
    // The visited flags follow the canonical text as one character per node, in node order: three
    // nodes with only the first one walked add "v..". Two maps therefore compare equal only when
    // the same nodes have been visited on both.
    std::string out = MapDump::Canonical(map);
    for (const auto& n : map.Nodes()) out += n->Visited() ? 'v' : '.';
    return out;
}

// The record goes through its text instead of being copied, so a member that is not written or not
// read shows up in whatever the caller compares next. A refused text is only a non-fatal failure,
// because a fatal assertion cannot be used in a function that returns a value; the test then goes
// on with whatever the record holds.
ProceduralMapSaveData RoundTrip(const ProceduralMapSaveData& record) {
    ProceduralMapSaveData back;
    std::string error;
    EXPECT_TRUE(ProceduralMapSaveData::TryParse(record.ToJson(), back, error)) << error;
    return back;
}

// Walks the first available node a few times, pinning the first mystery room seen.
void Walk(ProceduralMapSession& s, int steps) {
    // The step count is an upper limit. A walk that runs out of nodes to enter ends early without
    // failing, so callers may ask for more steps than the map has rows.
    for (int i = 0; i < steps; ++i) {
        const auto next = s.GetAvailableNextNodes();
        if (next.empty()) return;
        for (const MapNode* n : next) {
            // Each mystery room on offer is pinned, including those the walk then passes by. A
            // save taken afterwards can thus hold pins for rooms that were never entered, and
            // loading has to bring those back as well.
            if (n->RoomType() == MapRoomType::Mystery) s.PinMysteryRoom(n->Id(), "Event_" + std::to_string(n->Id()));
        }
        // The step goes to the last node on offer, so the path depends only on the map. The fatal
        // assertion leaves this helper alone: the calling test carries on with a shorter walk
        // after a failed visit.
        ASSERT_TRUE(s.VisitNode(next.back()->Id()));
    }
}

// The map, the walk, the pins, the follow-ups and the odds are each compared between the played
// session and the loaded one. A later chapter is then created from both, which would show a
// difference in carried state that the present map does not reveal.
TEST(RunSave, ASavedRunLoadsToTheSameMapWalkAndOddsAtAnyPoint) {
    cb::log::LogCapture quiet;
    ProceduralMapService service(Defaults());
    for (int32_t seed = 0; seed < 60; ++seed) {
        // Each seed runs twice: once as a first run in chapter 0 with no earlier record, and once
        // as a later session that starts from the odds of an earlier record. Seed 13, for example,
        // gives chapter 0 and then chapter 3.
        for (const bool firstRun : {true, false}) {
            ProceduralMapSaveData previous;
            previous.MysteryOddsState.ResetToBase(0.3f, -2.0f, 0.0f, 0.09f);
            const int32_t chapter = firstRun ? 0 : seed % 5;
            auto session = service.CreateSession(chapter, seed * 31, seed, firstRun ? nullptr : &previous);
            // The walk length cycles through 0 to 6, so saves are taken before the first step as
            // well as deep into the map. Seeds 0, 7, 14 and so on save a session in which no node
            // has been entered.
            Walk(*session, seed % 7);
            session->TryMarkEventVisited("Seen");
            session->AddPendingFollowUp("Later");
            // The save passes through its text before it is loaded, so this covers the writer and
            // the reader along with the session. The loaded session is compared with the live one,
            // not with the record.
            const ProceduralMapSaveData saved = RoundTrip(session->Save());
            auto loaded = service.LoadSession(&saved);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(Seen(*loaded->Map()), Seen(*session->Map())) << "seed " << seed;
            EXPECT_EQ(loaded->MysteryOddsState(), session->MysteryOddsState()) << "seed " << seed;
            EXPECT_EQ(loaded->CurrentNodeId(), session->CurrentNodeId());
            EXPECT_EQ(loaded->VisitedNodeIds(), session->VisitedNodeIds());
            EXPECT_EQ(loaded->PinnedMysteryRooms(), session->PinnedMysteryRooms());
            EXPECT_EQ(loaded->PendingFollowUps(), session->PendingFollowUps());
            EXPECT_TRUE(loaded->IsEventVisited("Seen"));
            // Loading twice changes nothing either, and the next chapter is the same from both.
            auto again = service.LoadSession(&saved);
            EXPECT_EQ(Seen(*again->Map()), Seen(*session->Map()));
            // Both sessions are saved again after the load. If loading had changed the odds or
            // another carried value, the two records would lead to different next chapters even
            // though the present maps look alike.
            const auto fromOriginal = session->Save();
            const auto fromLoaded = loaded->Save();
            auto next1 = service.CreateSession(chapter + 1, 777 + seed, 5, &fromOriginal);
            auto next2 = service.CreateSession(chapter + 1, 777 + seed, 5, &fromLoaded);
            EXPECT_EQ(Seen(*next1->Map()), Seen(*next2->Map()));
            EXPECT_EQ(next1->MysteryOddsState(), next2->MysteryOddsState());
        }
    }
}

// A record without the odds from before the map was rolled can still rebuild its rooms from the
// seeds. Only the mystery outcomes depend on the odds, and here those are the ones stored in the
// record.
TEST(RunSave, AnOlderRecordWithoutPreRollOddsRollsFromTheSavedOdds) {
    cb::log::LogCapture quiet;
    ProceduralMapService service(Defaults());
    auto session = service.CreateSession(2, 4242, 1, nullptr);
    ProceduralMapSaveData old = session->Save();
    // These two edits give the record the shape an older text has once read: no pre-roll odds and
    // a generator version of 0. The "older, members missing" text further down reads back with
    // just these values.
    old.PreRollOddsState.reset();
    old.GeneratorVersion = 0;
    auto loaded = service.LoadSession(&old);
    ASSERT_NE(loaded, nullptr);
    // Same rooms; the mystery outcomes come from a second roll, as such saves always did.
    MysteryOddsState expected = old.MysteryOddsState;
    // The generator takes the odds by pointer, so it gets a local copy and the record keeps its
    // own. Seeds and chapter must be those of the session created above, or the rooms would differ
    // for a reason that has nothing to do with the odds.
    const auto regenerated = MapGenerator(Defaults()).Generate(2, 4242, 1, &expected, false);
    EXPECT_EQ(MapDump::Canonical(*loaded->Map()), MapDump::Canonical(*regenerated));
}

// A map made by another generator version cannot be trusted to have the same nodes under the same
// ids. Whatever refers to node ids (position, visited list, pins) therefore has to go, while state
// that refers to events by code stays.
TEST(RunSave, AnotherGeneratorVersionKeepsTheRunStateButStartsTheChapterWalkOver) {
    ProceduralMapService service(Defaults());
    cb::log::LogCapture log;
    auto session = service.CreateSession(1, 99, 3, nullptr);
    Walk(*session, 3);
    session->TryMarkEventVisited("Seen");
    ProceduralMapSaveData record = session->Save();
    // One above the current version stands for a record from a different generator. The warning
    // checked at the end spells out both numbers, 2 and 1, so raising the generator's version
    // means changing that expected text too.
    record.GeneratorVersion = MapGenerator::Version + 1;
    auto loaded = service.LoadSession(&record);
    ASSERT_NE(loaded, nullptr);
    // A current node of -1 means that no node has been entered yet.
    EXPECT_EQ(loaded->CurrentNodeId(), -1);
    EXPECT_TRUE(loaded->VisitedNodeIds().empty());
    EXPECT_TRUE(loaded->PinnedMysteryRooms().empty());
    EXPECT_TRUE(loaded->IsEventVisited("Seen"));
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "generator version 2, this is version 1"), 1);
}

// A record with every member away from its default.
ProceduralMapSaveData EveryMemberSet() {
    // The tests of clearing and refilling can only notice a leftover in members that are set here.
    // A member added to the record needs a line in this function with a value other than its
    // default, or a forgotten reset of it would go unseen.
    ProceduralMapSaveData r;
    r.ChapterIndex = 3;
    r.MapSeed = 11;
    r.EncounterSeed = 12;
    r.CurrentNodeId = 5;
    r.VisitedNodeIds = {1, 5};
    r.MysteryOddsState.ResetToBase(0.1f, 0.2f, 0.3f, 0.4f);
    // A text too long for the string's inline buffer has storage of its own, so clearing has to
    // deal with an allocated string here and not only with short ones.
    r.VisitedEventIds = {"Event_A_long_enough_to_leave_the_inline_buffer"};
    r.CreatedEnterOnceCodes = {"Once"};
    r.LastMysteryCode = "M";
    r.PinnedMysteryNodeIds = {5};
    r.PinnedMysteryCodeNames = {"Event_5"};
    r.PendingFollowUps = {"Later"};
    r.GeneratorVersion = 2;
    r.FirstCampaign = true;
    // The odds inside are default ones, yet the member is still away from its default: an optional
    // that holds a value never equals an empty one.
    r.PreRollOddsState = MysteryOddsState{};
    r.StreamPositions = {1, 2, 3, 4, 5, 6, 7, 8};
    r.PlayerHp = 50.0f;
    r.RelicStatBonusCodes = {"Hp"};
    r.RelicStatBonusValues = {2.0f};
    r.RelicStatBonusKeys = {"RelicStatBonus_1"};
    r.StatDefaultCodes = {"Mana"};
    r.StatDefaultValues = {3.0f};
    r.PlayerMaxHpDelta = -4;
    r.HpBarReferenceMax = 80.0f;
    r.StartingMana = 4;
    r.ReviveUsed = true;
    r.DeadBuddyCodes = {"Fox"};
    r.BuddyAcquiredBuddyCodes = {"Fox"};
    r.BuddyAcquiredCardCodes = {"Bite"};
    // The two buddy hit point lists are optionals, so "no list" and "an empty list" are different
    // states. Clearing must bring back the first of these, which the refill test checks through
    // has_value().
    r.BuddyHpCodes = std::vector<std::string>{"Fox"};
    r.BuddyHpValues = std::vector<float>{9.0f};
    r.CardCodeNames = {"Strike", "Defend"};
    r.CardStates = {CardSaveState("Strike"), CardSaveState("Defend")};
    r.RelicCodeNames = {"Relic"};
    r.CardSurchargeRelicIndices = {0};
    r.CardSurchargeBehaviorIndices = {0};
    r.CardSurchargeCardIndices = {1};
    r.HandsRaiseRelicIndices = {0};
    r.HandsRaiseBehaviorIndices = {0};
    r.HandsRaiseAmounts = {1};
    r.PlayerHealAmplifier = 0.5f;
    r.PlayerIncreasedShieldGain = 0.25f;
    r.AmplifyRaiseRelicIndices = {0};
    r.AmplifyRaiseBehaviorIndices = {1};
    r.AmplifyRaiseAmounts = {0.1f};
    r.CardPity = CardPitySave{1, 2, 0.1f, 0.2f};
    r.ChapterRoutes = {{0, {MapRoomType::Monster}}};
    r.Gold = 99;
    r.OutgameGainedCodes = {"Gem"};
    r.OutgameGainedValues = {3};
    return r;
}

// A record refilled at every save must hold nothing of the save before: a cleared record is a
// new one, and a session captured into a used record gives what it gives into a new one.
TEST(RunSave, AClearedOrRefilledRecordHoldsNothingOfItsPreviousSave) {
    ProceduralMapSaveData used = EveryMemberSet();
    // Without this the checks below would prove nothing, since a record equal to a new one passes
    // them whether or not it is cleared. It shows that at least one member differs, not that each
    // one does.
    ASSERT_NE(used, ProceduralMapSaveData{});
    const size_t cards = used.CardCodeNames.capacity();
    used.Clear();
    EXPECT_EQ(used, ProceduralMapSaveData{});
    // The texts are compared as well as the records, because equality of floats cannot tell minus
    // zero from zero while the written text can.
    EXPECT_EQ(used.ToJson(), ProceduralMapSaveData{}.ToJson());
    EXPECT_EQ(used.CardCodeNames.capacity(), cards);  // the storage stays for the next fill
    // Every clear reads its defaults off the same record: a later one finds them as they were.
    ProceduralMapSaveData again = EveryMemberSet();
    again.Clear();
    EXPECT_EQ(again, ProceduralMapSaveData{});

    ProceduralMapService service(Defaults());
    // The three lengths cover a session before its first step, one with a single visited node and
    // one with several, so both empty and filled lists are written over the old contents.
    for (const int32_t steps : {0, 1, 4}) {
        SCOPED_TRACE(steps);
        auto session = service.CreateSession(0, 31 + steps, 7, nullptr);
        Walk(*session, steps);
        ProceduralMapSaveData refilled = EveryMemberSet();
        // The target starts with each member filled, including ones a map session has no values
        // for. Saving into it must therefore reset the whole record first; only overwriting what
        // the session knows would leave the cards, buddies and pity of the old save in place.
        session->SaveInto(refilled);
        EXPECT_EQ(refilled, session->Save());
        // The map part only: the player part is back at its defaults.
        EXPECT_TRUE(refilled.CardCodeNames.empty());
        EXPECT_FALSE(refilled.BuddyHpCodes.has_value());
        EXPECT_FALSE(refilled.CardPity.has_value());
    }
}

TEST(RunSave, SaveTextsLoadToTheirStatedResult) {
    // This stands for a record already in use when a text is read into it. Its values differ from
    // the defaults, so both a refusal that touched it and a successful read that merged into it
    // would be noticed.
    ProceduralMapSaveData good;
    good.ChapterIndex = 3;
    good.MapSeed = 17;
    good.VisitedNodeIds = {4};
    struct Case {
        const char* Name;
        // The text is an owned string and not a pointer, because the first case builds its text by
        // writing a record while the table is being set up.
        std::string Text;
        bool Loads;
        const char* Says;  // part of the refusal, or a check name
    } cases[] = {
        {"current", [] {
             // This text comes from the writer itself and so has the current form. Reading it and
             // writing it again must give the same bytes, which checks many members at once
             // without naming each of them in an expectation.
             ProceduralMapSaveData r;
             r.ChapterIndex = 2;
             r.MapSeed = -5;
             r.CurrentNodeId = 7;
             r.VisitedNodeIds = {1, 7};
             r.PinnedMysteryNodeIds = {9};
             r.PinnedMysteryCodeNames = {"E"};
             r.GeneratorVersion = MapGenerator::Version;
             r.PreRollOddsState = MysteryOddsState{};
             r.StreamPositions = {0, 0, 1, 2, 3, 4, 0, 0};
             r.BuddyHpCodes = std::vector<std::string>{"B"};
             r.CardStates = {CardSaveState("C1")};
             r.RelicCodeNames = {"R"};
             r.CardSurchargeRelicIndices = {0};
             r.CardSurchargeBehaviorIndices = {0};
             r.CardSurchargeCardIndices = {0};
             r.HandsRaiseRelicIndices = {0};
             r.HandsRaiseBehaviorIndices = {1};
             r.HandsRaiseAmounts = {2};
             r.PlayerHealAmplifier = 0.5f;
             r.AmplifyRaiseRelicIndices = {0};
             r.AmplifyRaiseBehaviorIndices = {1};
             r.AmplifyRaiseAmounts = {0.25f};
             r.LastMysteryCode = "M";
             r.StartingMana = 5;
             r.ChapterRoutes = {{0, {MapRoomType::Monster, MapRoomType::Mystery, MapRoomType::Boss}}, {1, {}}};
             r.CardPity = CardPitySave{3, 1, 0.09f, 0.03f};
             return r.ToJson();
         }(), true, "round trip"},
        {"older, members missing", R"({"ChapterIndex": 1, "MapSeed": 5, "EncounterSeed": 6, "CurrentNodeId": 3,
            "VisitedNodeIds": [0, 3], "MysteryOddsState": {"_oddsMonster": 0.2, "_oddsElite": -2.0},
            "PlayerHp": 40.5, "BuddyHpCodes": null, "LastMysteryCode": null})", true, "older"},
        {"unknown members", R"({"ChapterIndex": 1, "SomethingNew": {"a": [1, 2]}, "Extra": "x"})", true, "unknown"},
        {"routes with members missing or in another order", R"({"ChapterRoutes": [{"RoomTypes": [6, 3], "ChapterIndex": 2}, {},
            {"ChapterIndex": 1, "RoomTypes": null}]})", true, "routes"},
        {"members in another order, a name twice", R"({"Gold": 7, "CardStates": [{"Enhance": 2, "Code": "C"}], "MapSeed": 9,
            "ChapterIndex": 4, "MapSeed": 11, "VisitedNodeIds": [2]})", true, "reordered"},
        {"empty object", "{}", true, "defaults"},
        {"not JSON", R"({"ChapterIndex": 1,)", false, "not valid JSON"},
        {"not an object", "[1, 2]", false, "not a JSON object"},
        {"empty text", "", false, "not valid JSON"},
        {"wrong type", R"({"ChapterIndex": "one"})", false, "\"ChapterIndex\" is not a 32-bit integer"},
        {"out of range", R"({"MapSeed": 4294967296})", false, "\"MapSeed\" is not a 32-bit integer"},
        {"bad list element", R"({"VisitedNodeIds": [1, "2"]})", false, "\"VisitedNodeIds\" holds an element"},
        {"bad odds", R"({"MysteryOddsState": {"_oddsMonster": "x"}})", false, "\"MysteryOddsState\" holds odds"},
        {"bad card state", R"({"CardStates": [{"Code": 5}]})", false, "\"CardStates\" holds an element"},
        {"bad raised card index", R"({"CardSurchargeCardIndices": [0, 1.5]})", false, "\"CardSurchargeCardIndices\" holds an element"},
        {"bad hand size raise", R"({"HandsRaiseAmounts": ["2"]})", false, "\"HandsRaiseAmounts\" holds an element"},
        {"bad amplifier", R"({"PlayerIncreasedShieldGain": "0.5"})", false, "\"PlayerIncreasedShieldGain\" is not a number"},
        {"bad amplifier raise", R"({"AmplifyRaiseAmounts": [0.5, true]})", false, "\"AmplifyRaiseAmounts\" holds an element"},
        {"float overflow", R"({"PlayerHp": 1e300})", false, "\"PlayerHp\" is not a number"},
        {"pity not an object", R"({"CardPity": [1, 2]})", false, "\"CardPity\" is not an object"},
        {"pity count not an integer", R"({"CardPity": {"MissRareCount": 1.5}})", false, "\"CardPity\" holds a count"},
        {"pity chance not a number", R"({"CardPity": {"HeroAdjust": "0.1"}})", false, "\"CardPity\" holds a count"},
        {"routes not a list", R"({"ChapterRoutes": {"ChapterIndex": 0}})", false, "\"ChapterRoutes\" is not a list"},
        {"route not an object", R"({"ChapterRoutes": [[0, 1]]})", false, "\"ChapterRoutes\" holds an element"},
        {"route chapter not an integer", R"({"ChapterRoutes": [{"ChapterIndex": "0"}]})", false, "\"ChapterRoutes\" holds an element"},
        {"route room past the room types", R"({"ChapterRoutes": [{"RoomTypes": [0, 8]}]})", false, "\"ChapterRoutes\" holds an element"},
        {"route room below the room types", R"({"ChapterRoutes": [{"RoomTypes": [-1]}]})", false, "\"ChapterRoutes\" holds an element"},
        {"route room not an integer", R"({"ChapterRoutes": [{"RoomTypes": [1.5]}]})", false, "\"ChapterRoutes\" holds an element"},
        {"negative starting mana", R"({"StartingMana": -1})", false, "\"StartingMana\" is not a count of 0 or more"},
        {"fractional starting mana", R"({"StartingMana": 2.5})", false, "\"StartingMana\" is not a count of 0 or more"},
    };
    // Refused texts are checked for two things, the wording of the refusal and an untouched
    // record, and then skipped. For accepted texts the last column selects which of the checks
    // below applies.
    for (const Case& c : cases) {
        // Each case starts from its own copy of the good record. The "{}" case relies on that: the
        // copy has ChapterIndex 3 and must end equal to a new record, so a text that loads
        // replaces the whole record, members it does not name included.
        ProceduralMapSaveData record = good;
        std::string error;
        const bool loaded = ProceduralMapSaveData::TryParse(c.Text, record, error);
        EXPECT_EQ(loaded, c.Loads) << c.Name << ": " << error;
        if (!c.Loads) {
            EXPECT_NE(error.find(c.Says), std::string::npos) << c.Name << ": " << error;
            EXPECT_EQ(record, good) << c.Name << ": a damaged save must leave the good record";
            continue;
        }
        const std::string check = c.Says;
        if (check == "round trip") {
            // Comparing texts catches a member that is read but written back differently, which a
            // comparison of a few chosen members would miss.
            EXPECT_EQ(record.ToJson(), c.Text);
        }
        if (check == "older") {
            EXPECT_EQ(record.CurrentNodeId, 3);
            EXPECT_EQ(record.VisitedNodeIds, (std::vector<int32_t>{0, 3}));
            EXPECT_FLOAT_EQ(record.MysteryOddsState.OddsMonster(), 0.2f);
            // The text gives only the monster and elite odds. Those it leaves out read as the
            // default of a new odds state, not as the values the record held before.
            EXPECT_FLOAT_EQ(record.MysteryOddsState.OddsShop(), 0.0f);
            EXPECT_FLOAT_EQ(record.PlayerHp, 40.5f);
            EXPECT_EQ(record.GeneratorVersion, 0);
            EXPECT_FALSE(record.PreRollOddsState);
            EXPECT_FALSE(record.BuddyHpCodes);
            EXPECT_FALSE(record.StartingMana);
            EXPECT_FALSE(record.LastMysteryCode);
            // With no stream positions in the text there is no array to restore from, and the
            // accessor says so with an empty optional. Callers have to test it before they use it.
            EXPECT_FALSE(record.StreamPositionArray());
            EXPECT_TRUE(record.ChapterRoutes.empty()) << "a save from before the routes were kept has none";
            EXPECT_FALSE(record.CardPity) << "nor a pity";
        }
        if (check == "routes") {
            // The numbers 6 and 3 become Boss and Shop in the order given, and the members of a
            // route may come in either order. An empty object is a route of chapter 0 without
            // rooms, and a null room list reads as an empty one.
            const std::vector<ChapterRouteSave> routes{{2, {MapRoomType::Boss, MapRoomType::Shop}}, {0, {}}, {1, {}}};
            EXPECT_EQ(record.ChapterRoutes, routes);
        }
        if (check == "unknown") {
            EXPECT_EQ(record.ChapterIndex, 1);
        }
        if (check == "reordered") {
            // Members are found wherever they stand; of a name given twice the later one counts.
            EXPECT_EQ(record.ChapterIndex, 4);
            EXPECT_EQ(record.MapSeed, 11);
            EXPECT_EQ(record.VisitedNodeIds, (std::vector<int32_t>{2}));
            EXPECT_EQ(record.Gold, 7);
            ASSERT_EQ(record.CardStates.size(), 1u);
            EXPECT_EQ(record.CardStates[0].Code, "C");
            EXPECT_EQ(record.CardStates[0].Enhance, 2);
        }
        if (check == "defaults") {
            EXPECT_EQ(record, ProceduralMapSaveData{});
        }
    }
}

// Whole values are written without the library's digit search; every value, whole or not, must
// still come out as the library writes it: signs, zeros, the 10^15 bound, and the ones past it.
TEST(RunSave, SavedNumbersAreTheJsonLibrarysOwnDigits) {
    // The list mixes both zeros, fractions, the smallest float above zero (1e-45f), values near
    // the largest one, and the neighbours of 10^15 one float step further out. 16777217.0f is 2^24
    // + 1, which a float cannot hold, so it enters the list as 16777216.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.5f, 1.0f / 3.0f, 1e-7f, 1e-45f, 3.4e38f, -3.4e38f,
                                 99999.0f, 100000.0f, 123456.0f, 16777216.0f, 16777217.0f, 1e14f, 1e15f, -1e15f,
                                 std::nextafter(1e15f, 2e15f), std::nextafter(-1e15f, -2e15f), 1e16f, 4.5e15f};
    // This run of whole numbers passes through every length from one digit to four, with and
    // without a sign.
    for (int32_t i = -1100; i <= 1100; ++i) values.push_back(static_cast<float>(i));
    // Powers of two up to 2^63, and three times those with a minus sign, are whole and exact as
    // floats. They cross the 10^15 bound between 2^49, about 5.6e14, and 2^50, about 1.13e15, so
    // both ways of writing are used.
    for (int32_t e = 0; e < 64; ++e) {
        values.push_back(std::ldexp(1.0f, e));
        values.push_back(-std::ldexp(3.0f, e));
    }
    ProceduralMapSaveData record;
    record.StatDefaultValues = values;
    const std::string text = record.ToJson();
    nlohmann::ordered_json expected = nlohmann::ordered_json::array();
    for (const float v : values) expected.push_back(static_cast<double>(v));
    // The member name in front and the comma behind pin the expected list to this member and to
    // its full length. The check needs another member to follow this one in the text.
    const std::string list = "\"StatDefaultValues\":" + expected.dump() + ",";
    EXPECT_NE(text.find(list), std::string::npos) << text;
    // Reading the whole text into the library and writing it again must change nothing. The
    // ordered document keeps the members in the order they were written; the plain one would sort
    // them by name and break the comparison.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), text);
}

// Non-whole values are written from the digits kept for the last ones written: values written
// again, more of them than are kept and in turns, and ones that differ in their last bit only,
// must each still come out as the library writes them.
TEST(RunSave, RepeatedDecimalsAreTheJsonLibrarysOwnDigits) {
    std::vector<float> distinct;
    // Twenty sevenths give long decimals. Two of them, 7/7 and 14/7, come out whole and so also
    // mix whole values in among the others.
    for (int32_t i = 1; i <= 20; ++i) distinct.push_back(static_cast<float>(i) / 7.0f);
    // The neighbours of 0.1f on either side and its negative are easy to confuse with it if digits
    // are looked up by anything less than the exact value.
    distinct.push_back(std::nextafter(0.1f, 1.0f));
    distinct.push_back(std::nextafter(0.1f, 0.0f));  // differs from 0.1f in the last bit alone
    distinct.push_back(0.1f);
    distinct.push_back(-0.1f);
    std::vector<float> values;
    // Three rounds over 24 distinct values mean that each one returns only after 23 others have
    // been written. The 30 values that follow take just the first three in turn, so there the same
    // digits come back at short distance. Together that makes 102 values.
    for (int32_t round = 0; round < 3; ++round) values.insert(values.end(), distinct.begin(), distinct.end());
    for (int32_t i = 0; i < 30; ++i) values.push_back(distinct[static_cast<size_t>(i % 3)]);
    nlohmann::ordered_json expected = nlohmann::ordered_json::array();
    // The library keeps numbers as doubles, so the expected digits are those of the float widened
    // to a double: 0.1f is written as 0.10000000149011612 and not as 0.1.
    for (const float v : values) expected.push_back(static_cast<double>(v));
    ProceduralMapSaveData record;
    record.RelicStatBonusValues = values;
    // The same 0.1f is also written through another member, so a value is repeated across members
    // and not only within one list.
    record.MysteryOddsState.SetOddsMonster(0.1f);
    // The second pass writes the same record when its values have just been written once, so
    // digits kept from the first pass have to give the same text again.
    for (int32_t save = 0; save < 2; ++save) {
        const std::string text = record.ToJson();
        EXPECT_NE(text.find("\"RelicStatBonusValues\":" + expected.dump() + ","), std::string::npos) << text;
        EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), text);
    }
}

// Texts are checked for characters needing escapes a word at a time (short ones as overlapping
// pieces): each such character, at every place of a text of every length up to two words and a
// tail, must be escaped as the library does, and texts of plain characters only (the ends of the
// plain range included) written as the library writes them.
TEST(RunSave, EveryCharacterNeedingAnEscapeIsFoundWhereverItIs) {
    // Taking the beginning of this text at each length from 0 to 17 covers two words of eight
    // bytes and a tail of one.
    const std::string plain = " ~!#[]{}az09AZ_-.";  // 17 plain characters
    // The list takes in both ends of the control range that was chosen, a newline with its short
    // escape, and a zero byte, which a string carries like any other. 0x7f lies just past the
    // plain range; the library's default dump leaves it as it is, and the writer must do the same.
    const char special[] = {'"', '\\', '\x01', '\x1f', '\x7f', '\n', '\0'};
    std::vector<std::string> texts;
    for (size_t length = 0; length <= plain.size(); ++length) {
        texts.push_back(plain.substr(0, length));
        for (const char c : special) {
            // Each special character is put at each place of each length. The lengths 0 to 17 add
            // up to 153 places, times 7 characters is 1071 texts; with the 18 plain ones and the 3
            // below, one list holds 1092 texts.
            for (size_t at = 0; at < length; ++at) {
                std::string text = plain.substr(0, length);
                text[at] = c;
                texts.push_back(std::move(text));
            }
        }
    }
    // UTF-8 text (bytes with the high bit set) in each word and in the tail.
    for (const size_t at : {size_t{0}, size_t{9}, size_t{15}}) texts.push_back(plain.substr(0, at) + "\xea\xb3\xa8" + plain.substr(at));
    ProceduralMapSaveData record;
    record.RelicCodeNames = texts;
    // All texts go into a single list of one record, so one write and one read cover them. On a
    // failure the whole text is printed, and the differing entry has to be searched for in it.
    const std::string text = record.ToJson();
    EXPECT_NE(text.find("\"RelicCodeNames\":" + nlohmann::ordered_json(texts).dump() + ","), std::string::npos) << text;
    ProceduralMapSaveData back;
    std::string error;
    ASSERT_TRUE(ProceduralMapSaveData::TryParse(text, back, error)) << error;
    // Reading back checks the other direction: an escape that the writer produced must turn into
    // the same byte again, at whatever place it stood.
    EXPECT_EQ(back.RelicCodeNames, texts);
}

// The save text is written without a JSON document; it must be exactly what the JSON library
// writes for the same values, and read back to the same record.
TEST(RunSave, TheSaveTextIsTheJsonLibrarysOwnTextOfTheRecord) {
    // The values are picked for how they are written: the limits of both integer widths, negative
    // numbers, minus zero, very small and very large floats, and lists that are empty, short or
    // nested.
    const auto filled = [] {
        ProceduralMapSaveData r;
        r.ChapterIndex = -2;
        r.MapSeed = std::numeric_limits<int32_t>::min();
        r.EncounterSeed = std::numeric_limits<int32_t>::max();
        r.VisitedNodeIds = {0, 7, -1};
        r.MysteryOddsState.SetOddsMonster(0.1f);
        r.VisitedEventIds = {"E1", ""};
        r.LastMysteryCode = "M";
        r.PreRollOddsState = MysteryOddsState{};
        r.StreamPositions = {0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 3, 4, 5, 6, 7};
        r.PlayerHp = 123.456f;
        r.RelicStatBonusCodes = {"Hp", "Mana"};
        r.RelicStatBonusValues = {1e-7f, 3.0e20f};
        r.StatDefaultValues = {-0.0f, 100.0f, 1.0f / 3.0f};
        r.HpBarReferenceMax = 1e15f;
        r.StartingMana = 4;
        r.ReviveUsed = true;
        r.BuddyHpCodes = std::vector<std::string>{"Kitsu"};
        r.BuddyHpValues = std::vector<float>{111.5f};
        CardSaveState card("Strike");
        card.Enhance = 2;
        // This member holds JSON as plain text. Its quotes have to be escaped when the record is
        // written, and it must come back as the same string and not as a parsed list.
        card.AddedKeywordsJson = R"([{"Type":"Exhaust"}])";
        card.RemovedKeywordTypes = {"Retain"};
        card.EnhanceGrantKeys = {"k"};
        card.EnhanceGrantLevels = {1};
        r.CardStates = {card, CardSaveState("Defend")};
        r.CardCodeNames = {"Strike", "Defend"};
        r.PlayerHealAmplifier = 0.25f;
        r.AmplifyRaiseAmounts = {0.1f};
        r.Gold = -5;
        r.OutgameGainedCodes = {"Gem"};
        r.OutgameGainedValues = {9};
        r.ChapterRoutes = {{0, {MapRoomType::Monster, MapRoomType::Elite, MapRoomType::Start}}, {3, {}}, {-1, {MapRoomType::Treasure}}};
        r.CardPity = CardPitySave{7, -1, 0.21f, 1.0f / 3.0f};
        return r;
    };
    // The given text is placed among the members of an otherwise filled record, so an error in
    // writing it would also upset what follows. The lambda takes the text by value and moves it
    // into the list.
    const auto withText = [&](std::string text) {
        ProceduralMapSaveData r = filled();
        r.RelicCodeNames = {std::move(text)};
        return r;
    };
    const struct {
        const char* name;
        ProceduralMapSaveData record;
    } cases[] = {
        {"defaults", ProceduralMapSaveData{}},
        {"every member set", filled()},
        {"quotes, backslashes and control characters", withText("a\"b\\c\n\t\x01")},
        {"UTF-8 text", withText("\xea\xb3\xa8\xeb\x93\x9c")},
        // Texts past the writer's first buffer: one piece longer than it doubled, and many small ones.
        {"one text longer than the first buffer", withText(std::string(9000, 'x'))},
        {"many members past the first buffer", [&] {
             ProceduralMapSaveData r = filled();
             // Six hundred short names and numbers make the text grow in many small steps, in
             // contrast to the single piece of 9000 characters above. The largest id, 599 times
             // 7919, is 4743481 and stays well within 32 bits.
             for (int32_t i = 0; i < 600; ++i) {
                 r.CardCodeNames.push_back("Card_" + std::to_string(i));
                 r.VisitedNodeIds.push_back(i * 7919);
             }
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.record.ToJson();
        // The expected text is derived from the written one, so this shows that the form is the
        // library's but not that the values are right. The comparison of the records at the end of
        // the loop covers the values.
        EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), text);
        ProceduralMapSaveData back;
        std::string error;
        ASSERT_TRUE(ProceduralMapSaveData::TryParse(text, back, error)) << error;
        EXPECT_EQ(back, c.record);
    }
    // A value the library writes as null reads back as the member's default.
    ProceduralMapSaveData infinite;
    // JSON has no notation for infinity or NaN, and the library writes null in their place. The
    // writer must do likewise, both for a single member and for an element of a list.
    infinite.PlayerHp = std::numeric_limits<float>::infinity();
    infinite.RelicStatBonusValues = {std::nanf("")};
    const std::string text = infinite.ToJson();
    EXPECT_NE(text.find(R"("PlayerHp":null)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("RelicStatBonusValues":[null])"), std::string::npos) << text;
    // Text that is not UTF-8 is refused as the library refuses it.
    EXPECT_THROW((void)withText("\xff").ToJson(), nlohmann::json::exception);
}

// A save text is read alike however it is written: each text here must give the same record, or
// the same refusal, as the same text read through the JSON library's document (a leading UTF-8
// byte order mark, which the library skips, sends any text that way).
TEST(RunSave, AnyFormOfASaveTextReadsAsTheJsonLibraryReadsIt) {
    // This record exercises values that are hard to read exactly: the limits of 32 and 64 bits, a
    // tiny and a huge float, and minus zero. It is used twice, as the first text of the table and
    // at the end for a full comparison after a read through the library.
    ProceduralMapSaveData rich;
    rich.ChapterIndex = 2;
    rich.MapSeed = std::numeric_limits<int32_t>::min();
    rich.VisitedNodeIds = {0, 3, -1};
    rich.StreamPositions = {0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 3, 4, 5, 6, 7};
    rich.PlayerHp = 123.456f;
    rich.RelicStatBonusValues = {1e-7f, 3.0e20f, -0.0f};
    rich.PreRollOddsState = MysteryOddsState{};
    rich.BuddyHpValues = std::vector<float>{111.5f};
    rich.CardStates = {CardSaveState("Strike"), CardSaveState("Defend")};
    rich.LastMysteryCode = "M";
    rich.StartingMana = 3;
    // The expected outcome of these texts is not stated here, since the library's own reading
    // decides it; a row only has to be a form worth comparing. The row ending in a zero byte gives
    // its length, 11, because a string built from the literal alone would stop at 10 characters.
    const std::string texts[] = {
        rich.ToJson(),
        // Spacing of every kind, numbers in every form the grammar allows.
        " {\n\t\"ChapterIndex\" : 1 ,\r\n \"PlayerHp\":1E2, \"HpBarReferenceMax\":-0.5e-3, \"Gold\":-0,"
        " \"StreamPositions\":[18446744073709551615], \"MapSeed\":2.0} ",
        R"({"StreamPositions":[9223372036854775807,-9223372036854775808,0,1,2,3,4,5]})",
        R"({"StreamPositions":[9223372036854775808]})",
        R"({"StreamPositions":[-9223372036854775809]})",
        R"({"PlayerHp":4e-320,"PlayerMaxHpDelta":-7})",
        R"({"PlayerHp":1e400})",
        R"({"PlayerHp":0.1,"HpBarReferenceMax":3.4028235e38,"PlayerHealAmplifier":3.4028236e38})",
        // A name twice, also inside nested objects; nulls; members out of order and unknown.
        R"({"MapSeed":1,"MysteryOddsState":{"_oddsShop":0.5,"_oddsShop":0.25,"_oddsElite":null},"MapSeed":2,"Gold":null})",
        R"({"CardStates":[{"Code":"A","Enhance":1,"Enhance":3},{}],"ReviveUsed":true,"ReviveUsed":false})",
        R"({"Unknown":{"a":[[[[[[[[[[1]]]]]]]]]],"b":{"c":{"d":{"e":{"f":{"g":{"h":{"i":{"j":true}}}}}}}}},"Gold":4})",
        R"({"VisitedEventIds":["a\"b","\u00e9\ud83d\ude00","x\n"],"LastMysteryCode":"\u0041"})",
        "{\"LastMysteryCode\":\"\xea\xb3\xa8\"}",
        R"({"LastMysteryCode":"~ !#$%&'()*+,-./:;<=>?@[]^_`{|}"})",
        R"({"ChapterRoutes":[{"ChapterIndex":1,"RoomTypes":[0,7],"ChapterIndex":2},{"RoomTypes":null},{}],"ChapterRoutes":[]})",
        R"({"ChapterRoutes":[{"ChapterIndex":0,"RoomTypes":[5,5,6]},{"ChapterIndex":1,"RoomTypes":[2,3,4]}]})",
        R"({"CardPity":{"RareAdjust":0.1,"MissRareCount":2,"MissRareCount":3,"HeroAdjust":null},"CardPity":{"MissHeroCount":1}})",
        R"({"CardPity":null,"MissRareCount":4})",
        // Refusals.
        R"({"ChapterRoutes":[{"RoomTypes":[1.0]}]})",
        R"({"ChapterRoutes":[{"RoomTypes":[9]}]})",
        R"({"ChapterRoutes":[null]})",
        R"({"CardPity":{"HeroAdjust":"x"}})",
        R"({"CardPity":true})",
        R"({"CardPity":{"MissHeroCount":2147483648}})",
        R"({"ChapterIndex":1.0})",
        R"({"MapSeed":-2147483649})",
        R"({"StartingMana":-0})",
        R"({"VisitedNodeIds":[1,]})",
        R"({"VisitedNodeIds":[01]})",
        R"({"PlayerHp":.5})",
        R"({"PlayerHp":1.})",
        R"({"PlayerHp":-})",
        R"({"PlayerHp":1e})",
        R"({"ReviveUsed":tru})",
        R"({"Gold":nul})",
        R"({"Gold":1,})",
        R"({"Gold" 1})",
        R"({Gold:1})",
        R"({"Gold":1}})",
        R"({"Gold":1} x)",
        "{\"LastMysteryCode\":\"a\tb\"}",
        "{\"LastMysteryCode\":\"\xff\"}",
        R"({"LastMysteryCode":"\x"})",
        R"({"LastMysteryCode":"open)",
        std::string("{\"Gold\":1}\0", 11),
        R"([1,2])",
        R"("text")",
        "",
        "   ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ProceduralMapSaveData direct, throughLibrary;
        direct.Gold = throughLibrary.Gold = 99;  // a refusal must leave the record as it was
        // Two separate error strings are needed, because the wording of a refusal has to match as
        // well as the refusal itself.
        std::string directError, libraryError;
        const bool directOk = ProceduralMapSaveData::TryParse(text, direct, directError);
        // The mark is the only difference between the two inputs. Since it selects the library's
        // document and is then skipped, any difference in the results comes from the way of
        // reading and not from the text.
        const bool libraryOk = ProceduralMapSaveData::TryParse("\xEF\xBB\xBF" + text, throughLibrary, libraryError);
        EXPECT_EQ(directOk, libraryOk);
        EXPECT_EQ(directError, libraryError);
        EXPECT_EQ(direct, throughLibrary);
        // Writing both records again shows differences that equality passes over, such as the sign
        // of a zero.
        EXPECT_EQ(direct.ToJson(), throughLibrary.ToJson());
    }
    // The byte order mark itself is what the library reads past: the rich record reads back whole.
    ProceduralMapSaveData back;
    std::string error;
    ASSERT_TRUE(ProceduralMapSaveData::TryParse("\xEF\xBB\xBF" + rich.ToJson(), back, error)) << error;
    EXPECT_EQ(back, rich);
}

TEST(RunSave, DecimalsAndRepeatedNamesInAWideRecordReadAsTheJsonLibraryReadsThem) {
    // Short decimals, and the edges where a reader must give up on short arithmetic: 19 and 20
    // digits, 2^53 and 2^53 + 1, powers of ten of 22 and 23 either way, exponents with zeros.
    const struct {
        // The number is kept as text because its spelling is what is being tested: "1E+2" and
        // "100.0" have the same value but take a reader through different characters.
        const char* Number;
        float Expected;  // NaN: only as the library reads it
    } numbers[] = {
        {"1.5", 1.5f},
        {"-2.25", -2.25f},
        {"0.1", 0.1f},
        {"123.456", 123.456f},
        {"-0.0", -0.0f},
        {"0.000001", 1e-6f},
        {"2.5E-3", 2.5e-3f},
        {"1E+2", 100.0f},
        {"5e-1", 0.5f},
        {"1e0000000000000000000001", 10.0f},
        {"16777217.0", 16777216.0f},
        {"1e22", 1e22f},
        {"1.0e-22", 1e-22f},
        {"1e23", 1e23f},
        {"1e-23", 1e-23f},
        {"9007199254740992.0", 9007199254740992.0f},
        {"9007199254740993.0", 9007199254740992.0f},
        {"123456789012345678.9", 123456789012345678.9f},
        {"1234567890123456789.5", 1234567890123456789.5f},
        {"0.00000000000000000000001", 1e-23f},
        {"0.30000000000000004", 0.3f},
        {"3.4028234e38", 3.4028234e38f},
        {"1.5e99", std::numeric_limits<float>::quiet_NaN()},
        {"1e-400", std::numeric_limits<float>::quiet_NaN()},
    };
    // Some expected values show the rounding. 16777217 is 2^24 + 1, halfway between two floats,
    // and goes to the even one, 16777216. 9007199254740993 is 2^53 + 1 and goes in the same way to
    // 2^53.
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.Number);
        // Each number appears as a single member and in a list beside its negative. For "1.5" the
        // list is [1.5,-1.5]. For "-2.25" the sign is skipped before the minus is put in front, so
        // the list is [-2.25,-2.25] and never holds a double minus.
        const std::string text = std::string(R"({"PlayerHp":)") + n.Number + R"(,"RelicStatBonusValues":[)" + n.Number +
                                 ",-" + (n.Number[0] == '-' ? n.Number + 1 : n.Number) + "]}";
        ProceduralMapSaveData direct, throughLibrary;
        std::string directError, libraryError;
        const bool ok = ProceduralMapSaveData::TryParse(text, direct, directError);
        EXPECT_EQ(ok, ProceduralMapSaveData::TryParse("\xEF\xBB\xBF" + text, throughLibrary, libraryError));
        EXPECT_EQ(directError, libraryError);
        EXPECT_EQ(direct, throughLibrary);
        // A row marked NaN has no stated value and may even be refused. The comparison with the
        // library's reading has been made by this point, so nothing more is checked for it.
        if (std::isnan(n.Expected)) continue;
        ASSERT_TRUE(ok) << directError;
        // The bits are compared and not the values. An ordinary comparison would accept 0.0 where
        // -0.0 is expected, and a tolerant one would hide a result that is off by the last bit.
        EXPECT_EQ(std::bit_cast<uint32_t>(direct.PlayerHp), std::bit_cast<uint32_t>(n.Expected));
        ASSERT_EQ(direct.RelicStatBonusValues.size(), 2u);
        EXPECT_EQ(std::bit_cast<uint32_t>(direct.RelicStatBonusValues[0]), std::bit_cast<uint32_t>(n.Expected));
    }

    // A record wider than the save's own, with a name given again far from its first place, an
    // empty name twice and names that differ only inside: the later value wins, at the first place.
    std::string wide = R"({"Gold":1,"":1,)";
    // Ninety unknown names, k0 to k89, stand between the first Gold and the second, so a repeated
    // name has to be recognised across a long distance and in an object much wider than a normal
    // save.
    for (int i = 0; i < 90; ++i) wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wide += R"("GoldX":5,"Xold":6,"":[2],"ChapterIndex":3,"Gold":7,"ChapterIndex":4})";
    ProceduralMapSaveData direct, throughLibrary;
    std::string directError, libraryError;
    ASSERT_TRUE(ProceduralMapSaveData::TryParse(wide, direct, directError)) << directError;
    ASSERT_TRUE(ProceduralMapSaveData::TryParse("\xEF\xBB\xBF" + wide, throughLibrary, libraryError)) << libraryError;
    // Gold is given as 1 and then as 7, ChapterIndex as 3 and then as 4. GoldX, which is longer
    // than Gold, and Xold, which has the same length, are both unknown names and must not be taken
    // for it.
    EXPECT_EQ(direct.Gold, 7);
    EXPECT_EQ(direct.ChapterIndex, 4);
    EXPECT_EQ(direct, throughLibrary);
    EXPECT_EQ(direct.ToJson(), throughLibrary.ToJson());
}

TEST(RunSave, StreamPositionsContinueTheRunsOffers) {
    DungeonRandom played(555);
    // Nine draws move one stream on while the others stay where they began, so the positions saved
    // below are not all alike.
    for (int i = 0; i < 9; ++i) played.Range(DungeonSeedType::CardPool, 0, 100);
    ProceduralMapSaveData record;
    const auto positions = played.Positions();
    record.StreamPositions.assign(positions.begin(), positions.end());
    const auto back = RoundTrip(record);
    // Positions only mean something together with the seed they were counted under. The second
    // generator must start from the same 555 before it is moved to the saved places.
    DungeonRandom resumed(555);
    // The accessor yields an empty optional when the record has no usable positions, so this is
    // asserted before the value is taken out in the next step.
    ASSERT_TRUE(back.StreamPositionArray());
    ASSERT_TRUE(resumed.Restore(*back.StreamPositionArray()));
    // This is the tenth draw of the stream for both generators. A resumed generator that started
    // over would give the first value instead, and the wide range makes it unlikely that the two
    // agree by chance.
    EXPECT_EQ(resumed.Range(DungeonSeedType::CardPool, 0, 1000), played.Range(DungeonSeedType::CardPool, 0, 1000));
}

TEST(RunSave, PinListsPairUpToTheShorterAndALaterPinOfANodeWins) {
    ProceduralMapSaveData r;
    // With three ids and two names, the third id has no partner and is dropped, so node 5 keeps
    // "A". Once a third name is there, the pair (5, "C") comes later than (5, "A") and replaces
    // it.
    r.PinnedMysteryNodeIds = {5, 9, 5};
    r.PinnedMysteryCodeNames = {"A", "B"};
    EXPECT_EQ(r.BuildPinnedMysteryDict(), (ProceduralMapSession::Pins{{5, "A"}, {9, "B"}}));
    r.PinnedMysteryCodeNames = {"A", "B", "C"};
    EXPECT_EQ(r.BuildPinnedMysteryDict(), (ProceduralMapSession::Pins{{5, "C"}, {9, "B"}}));
}

TEST(MapSession, WalkingFollowsConnectionsOnly) {
    // The map is a small diamond: the start leads to 1 and 2, and both lead to the boss, 3. The
    // start also names a node 99 that is never added, to show that such a connection is passed
    // over.
    auto map = std::make_unique<DungeonMap>(0, 0);
    // The lambda refers to the local map pointer and may only be called until the map is moved
    // into the session. A node belongs to the map once it is added, and the returned reference is
    // used to set its type and connections.
    auto add = [&](int32_t id, int32_t y, MapRoomType t, std::vector<int32_t> to) {
        MapNode& n = map->AddNode(std::make_unique<MapNode>(id, 0, y));
        n.SetRoomType(t);
        for (int32_t c : to) n.AddConnection(c);
    };
    add(0, 0, MapRoomType::Start, {1, 2, 99});
    add(1, 1, MapRoomType::Mystery, {3});
    add(2, 1, MapRoomType::Monster, {3});
    add(3, 2, MapRoomType::Boss, {});
    // Node 1 gets a resolved type in advance so that the effect of pinning it can be seen: after
    // the pin the type is gone again.
    map->GetNode(1)->SetResolvedType(MapRoomType::Shop);
    ProceduralMapSession s(std::move(map), 0, nullptr);
    // Before the first step only the start can be entered. Node 1 is refused at this point
    // although it is on the map, because nothing leads to it yet.
    ASSERT_EQ(s.GetAvailableNextNodes().size(), 1u);
    EXPECT_FALSE(s.VisitNode(1));
    EXPECT_TRUE(s.VisitNode(0));
    EXPECT_EQ(s.GetAvailableNextNodes().size(), 2u);  // id 99 is not on the map
    // Node 3 exists but is not connected to node 0, and node 42 does not exist. Both visits are
    // refused, and the current node stays 0.
    EXPECT_FALSE(s.VisitNode(3));
    EXPECT_FALSE(s.VisitNode(42));
    EXPECT_EQ(s.CurrentNodeId(), 0);
    // Pins, reveals, follow-ups.
    EXPECT_FALSE(s.PinMysteryRoom(1, ""));
    EXPECT_TRUE(s.PinMysteryRoom(1, "E1"));
    // The first pin of a room stands. A second one is refused and leaves "E1" in place, so a
    // caller has to look at the result to know which event the room holds.
    EXPECT_FALSE(s.PinMysteryRoom(1, "E2"));
    EXPECT_EQ(s.GetPinnedMysteryCodeName(1), "E1");
    EXPECT_FALSE(s.Map()->GetNode(1)->ResolvedType());
    // Node 2 is a monster room, and marking it has no effect: the drain returns only the mystery
    // room 1, and only once although it was marked twice. Draining empties the list, so the next
    // drain gives nothing.
    s.MarkPendingReveal(2);
    s.MarkPendingReveal(1);
    s.MarkPendingReveal(1);
    EXPECT_EQ(s.DrainPendingReveals(), std::vector<int32_t>{1});
    EXPECT_FALSE(s.DrainPendingReveals());
    // Follow-ups are a queue that keeps duplicates, so "F" comes back twice. Visited events and
    // enter-once codes behave as sets: a second "V" is reported as already known, and a second "O"
    // does not add an entry.
    s.AddPendingFollowUp("F");
    s.AddPendingFollowUp("F");
    s.AddPendingFollowUp("");
    EXPECT_EQ(s.PopPendingFollowUps(), (std::vector<std::string>{"F", "F"}));
    EXPECT_FALSE(s.PopPendingFollowUps());
    EXPECT_FALSE(s.TryMarkEventVisited(""));
    EXPECT_TRUE(s.TryMarkEventVisited("V"));
    EXPECT_FALSE(s.TryMarkEventVisited("V"));
    s.MarkCreatedEnterOnce("O");
    s.MarkCreatedEnterOnce("O");
    EXPECT_EQ(s.CreatedEnterOnceCodes().size(), 1u);
    EXPECT_FALSE(s.IsCreatedEnterOnce(""));
    s.SetLastMysteryCode("");
    EXPECT_FALSE(s.LastMysteryCode());
    EXPECT_TRUE(s.VisitNode(1));
    EXPECT_TRUE(s.VisitNode(3));
    // The list keeps the order of the walk, and the refused visits to 1, 3 and 42 made earlier
    // have left no trace in it.
    EXPECT_EQ(s.VisitedNodeIds(), (std::vector<int32_t>{0, 1, 3}));
}

TEST(MapSession, WaveGateOutcomes) {
    // When the first argument is false, the field being emptied is a victory whatever the second
    // one says. Only when the first is true does the second decide between spawning the next wave
    // and holding for a revive.
    EXPECT_EQ(WaveGate::OnFieldEmptied(false, false), WaveGate::Outcome::Victory);
    EXPECT_EQ(WaveGate::OnFieldEmptied(false, true), WaveGate::Outcome::Victory);
    EXPECT_EQ(WaveGate::OnFieldEmptied(true, true), WaveGate::Outcome::SpawnNextWave);
    EXPECT_EQ(WaveGate::OnFieldEmptied(true, false), WaveGate::Outcome::HoldForRevive);
}

TEST(MapServices, MissingRecordsAndResetCampaign) {
    ProceduralMapService service(Defaults());
    cb::log::LogCapture log;
    // A null record gives a null session and one error in the log, so callers have to check the
    // result before they use it.
    EXPECT_EQ(service.LoadSession(nullptr), nullptr);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[ProceduralMapService] LoadSession: saveData is null."), 1);
    auto first = service.CreateSession(0, 8, 8, nullptr);
    first->TryMarkEventVisited("V");
    first->SetLastMysteryCode("L");
    ProceduralMapSaveData record = first->Save();
    // These values are written straight into the record, as the session has neither walked nor
    // pinned anything. That way the reset has something to clear, and something to leave alone.
    record.PinnedMysteryNodeIds = {1};
    record.PinnedMysteryCodeNames = {"P"};
    record.CurrentNodeId = 4;
    service.ResetCampaign(&record);
    EXPECT_EQ(record.MysteryOddsState, MysteryOddsState{});
    EXPECT_TRUE(record.VisitedEventIds.empty() && record.PinnedMysteryNodeIds.empty() && record.PinnedMysteryCodeNames.empty());
    EXPECT_FALSE(record.LastMysteryCode);
    // The reset is not a full clear: odds, visited events, pins and the last mystery code go,
    // while the position on the map stays as it was.
    EXPECT_EQ(record.CurrentNodeId, 4);
    // Nothing is checked after this call. It passes by returning, which shows that a null record
    // is tolerated.
    service.ResetCampaign(nullptr);
}

// ---- scripted maps

std::shared_ptr<const std::vector<DeterministicMapRow>> ScenarioRows() {
    // Scenario nodes name their parents, while the nodes of a map name the nodes they lead to.
    // Here 1 and 2 have parent 0, and 3 has both 1 and 2. The rows are filled by position, so a
    // change in the order of the node's fields has to be followed here.
    DeterministicMapScenario scenario;
    scenario.ScenarioId = "Tutorial_1";
    scenario.Nodes = {
        {0, SpecMapRoomType::Start, {}, 1, 0, "", "", {}, {}, {}, {}, {}},
        {1, SpecMapRoomType::Monster, {0}, 0, 1, "", "Draw_1", {"Slime"}, {1}, {2}, {"Tut"}, {"B1"}},
        {2, SpecMapRoomType::Mystery, {0}, 2, 1, "Ev_1", "", {}, {}, {}, {}, {}},
        {3, SpecMapRoomType::Boss, {1, 2}, 1, 2, "", "", {"King"}, {}, {}, {}, {}},
    };
    return std::make_shared<const std::vector<DeterministicMapRow>>(DeterministicMapSpecBuilder::Build(&scenario));
}

TEST(ScriptedMaps, ScenariosBecomeRowsAndAChapterDefinition) {
    const auto rows = ScenarioRows();
    ASSERT_EQ(rows->size(), 4u);
    // The parents of a node end up as one comma-separated text in its row. The map builder has to
    // take that text apart again, which the next test feeds with bad entries.
    EXPECT_EQ((*rows)[3].ParentNodeIds, "1,2");
    EXPECT_EQ((*rows)[0].ParentNodeIds, "");
    EXPECT_EQ((*rows)[2].RoomCodes, std::vector<std::string>{"Ev_1"});
    EXPECT_TRUE((*rows)[1].RoomCodes.empty());
    EXPECT_EQ((*rows)[1].ScenarioId, "Tutorial_1");
    DeterministicMapScenario noSettings;
    // A scenario without dungeon settings still gives a chapter definition, with the forced
    // selection off. One that was never given an id gives none, since the definition has to name
    // the scenario it belongs to.
    noSettings.ScenarioId = "S";
    noSettings.DungeonSettings.reset();
    const auto dungeon = DeterministicDungeonSpecBuilder::Build(&noSettings);
    ASSERT_NE(dungeon, nullptr);
    EXPECT_EQ(dungeon->MapCreateType, MapCreateType::Deterministic);
    EXPECT_EQ(dungeon->DeterministicId, "S");
    EXPECT_FALSE(dungeon->ForceNextSelect);
    EXPECT_EQ(DeterministicDungeonSpecBuilder::Build(nullptr), nullptr);
    DeterministicMapScenario unnamed;
    EXPECT_EQ(DeterministicDungeonSpecBuilder::Build(&unnamed), nullptr);
    const DeterministicMapDatabase db({noSettings, unnamed, DeterministicMapScenario{"S", {}, {}}});
    // Two scenarios are called "S", and the lookup returns the first. The addresses are compared,
    // so the result has to point into the database's own list and is not a copy.
    EXPECT_EQ(db.GetScenario("S"), &db.Scenarios()[0]);
    EXPECT_EQ(db.GetScenario(""), nullptr);
}

TEST(ScriptedMaps, RowsBuildTheMapAndBadParentsAreSkipped) {
    // The shared rows are const, so the test copies them before it damages the parents of the last
    // node.
    auto rows = *ScenarioRows();
    // Of the four entries, 1 and 2 are good and connect despite the spaces around the bad ones.
    // The x is not a number and is dropped without a message; 7 is a number without a node and
    // gives the single warning counted below.
    rows[3].ParentNodeIds = "1, x ,7,2";
    cb::log::LogCapture log;
    const auto map = OnboardingMapService::BuildDungeonMap(rows, 11, 12, "Tutorial_1");
    EXPECT_EQ(map->GetNode(0)->RoomType(), MapRoomType::Start);
    // The parent lists are turned around into connections: nodes 1 and 2 name 0 as their parent,
    // so node 0 leads to both of them.
    EXPECT_EQ(map->GetNode(0)->Connections(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(map->GetNode(1)->Connections(), std::vector<int32_t>{3});
    EXPECT_EQ(map->GetNode(2)->Connections(), std::vector<int32_t>{3});
    EXPECT_EQ(map->GetNode(1)->CardScenarioId, "Draw_1");
    EXPECT_EQ(map->GetNode(1)->Booties, std::vector<std::string>{"B1"});
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "[OnboardingMapService] 'Tutorial_1' Node 3: ParentNodeIds '7' 부모 노드 없음"), 1);
    EXPECT_EQ(log.Entries().size(), 1u);
    // The value 12 is cast in from outside to see how the conversion treats it, and it has to come
    // out as an ordinary monster room.
    EXPECT_EQ(OnboardingMapService::ConvertSpecRoomType(static_cast<SpecMapRoomType>(12)), MapRoomType::Monster);
}

TEST(ScriptedMaps, SessionsLoadOnTheirOwnMapOrStartFreshOrFallBack) {
    cb::log::LogCapture log;
    const auto rows = ScenarioRows();
    // The lookup holds its own share of the rows, so they live at least as long as the service
    // that may ask for them. Any other id gives a null pointer, which the service has to take as
    // "no such scenario".
    OnboardingMapService service("Tutorial_1", [rows](std::string_view id) { return id == "Tutorial_1" ? rows : nullptr; },
                                 Defaults());
    auto session = service.CreateSession(0, 1, 2, nullptr);
    ASSERT_TRUE(session->VisitNode(0));
    ASSERT_TRUE(session->VisitNode(2));
    ASSERT_TRUE(session->PinMysteryRoom(2, "Ev_1"));
    const auto saved = RoundTrip(session->Save());
    EXPECT_EQ(saved.GeneratorVersion, 0);  // scripted maps are not generated
    // The map is built again from the rows and not from the save. The save supplies only what was
    // done on it, that is the position, the visited nodes and the pin.
    auto loaded = service.LoadSession(&saved);
    EXPECT_EQ(loaded->CurrentNodeId(), 2);
    EXPECT_TRUE(loaded->Map()->GetNode(2)->Visited());
    EXPECT_EQ(loaded->GetPinnedMysteryCodeName(2), "Ev_1");

    ProceduralMapSaveData foreign = saved;
    // The scripted map has nodes 0 to 3, so a save standing on node 40 cannot belong to it.
    // Loading then starts over with nothing carried across, visited events included, and says so
    // in one warning.
    foreign.CurrentNodeId = 40;
    foreign.VisitedEventIds = {"V"};
    auto fresh = service.LoadSession(&foreign);
    EXPECT_EQ(fresh->CurrentNodeId(), -1);
    EXPECT_TRUE(fresh->VisitedEventIds().empty());
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "saveData.CurrentNodeId=40"), 1);

    // This lookup never finds a scenario. Creating a session must then fall back to a generated
    // map, recognisable by its generator version, and a save of that session must load to the same
    // map through the same fallback.
    OnboardingMapService missing("Gone", [](std::string_view) { return nullptr; }, Defaults());
    auto generated = missing.CreateSession(1, 5, 6, nullptr);
    EXPECT_EQ(generated->Map()->GeneratorVersion(), MapGenerator::Version);
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "[OnboardingMapService] 'Gone' DeterministicMap 데이터 없음"), 1);
    const auto generatedSave = generated->Save();
    auto generatedLoad = missing.LoadSession(&generatedSave);
    EXPECT_EQ(MapDump::Canonical(*generatedLoad->Map()), MapDump::Canonical(*generated->Map()));
    EXPECT_EQ(missing.LoadSession(nullptr), nullptr);
}

// ---- relic stat bonuses and raised base values

class StatDef final : public cb::core::IStatDef {
public:
    // Only the code and the default value differ from one test stat to the next. Both bounds are 0
    // while the tests expect defaults and bonuses well above that, so the values they read must
    // not be limited by the bounds.
    StatDef(std::string code, float value) : code_(std::move(code)), value_(value) {}
    // All these stats share one id, so a saved value can find its way back only by the stat's
    // code.
    int32_t ID() const override { return 1; }
    // The view points into this object's own string and is valid only as long as the definition
    // lives. The definitions are handed over as shared pointers when the stats are made.
    std::string_view CodeNameView() const override { return code_; }
    std::string DisplayName() const override { return code_; }
    std::string Icon() const override { return ""; }
    bool IsPercent() const override { return false; }
    bool IsPercentType() const override { return false; }
    float MaxValue() const override { return 0.0f; }
    float MinValue() const override { return 0.0f; }
    float DefaultValue() const override { return value_; }
    int32_t CombatScore() const override { return 0; }
    std::string ToValueString(float v) const override { return std::to_string(v); }

private:
    std::string code_;
    float value_;
};

TEST(RelicStatBonusSnapshot, BonusesReturnUnderTheirOwnKeysSoARegrantDoesNotAddUp) {
    cb::core::Stat atk(std::make_shared<StatDef>("Atk", 10.0f));
    cb::core::Stat mana(std::make_shared<StatDef>("Mana", 3.0f));
    atk.SetBonusValue(cb::core::StatKey("RelicsBhStatBonus_Sword"), 3.0f);
    atk.SetBonusValue(cb::core::StatKey("RelicsBhMana_Orb"), 2.0f);
    atk.SetBonusValue(cb::core::StatKey("RelicStatBonusSnapshot.Restore"), 4.0f);
    atk.SetBonusValue(cb::core::StatKey("Buff_Rage"), 50.0f);  // not a relic's: not saved
    // A bonus of zero is not worth a row: no entry for Mana appears among the captured codes.
    mana.SetBonusValue(cb::core::StatKey("RelicsBhStatBonus_Zero"), 0.0f);
    mana.SetDefaultValue(5.0f);  // raised for good during the run
    const cb::core::Stat* saved[] = {&atk, &mana};
    ProceduralMapSaveData record;
    RelicStatBonusSnapshot::Capture(saved, &record);
    // The span starts at the second stat and has length one, so only the default of Mana is
    // captured. The default of Atk was never raised and is not part of what is restored.
    RelicStatBonusSnapshot::CaptureDefaults(std::span<const cb::core::Stat* const>(saved + 1, 1), &record);
    const auto back = RoundTrip(record);
    EXPECT_EQ(back.RelicStatBonusCodes, (std::vector<std::string>{"Atk", "Atk", "Atk"}));
    EXPECT_EQ(back.RelicStatBonusValues, (std::vector<float>{3.0f, 2.0f, 4.0f}));

    cb::core::Stat atk2(std::make_shared<StatDef>("Atk", 10.0f));
    cb::core::Stat mana2(std::make_shared<StatDef>("Mana", 3.0f));
    cb::core::Stat* restored[] = {&atk2, &mana2};
    RelicStatBonusSnapshot::Apply(restored, &back);
    RelicStatBonusSnapshot::ApplyDefaults(restored, &back);
    // The three relic bonuses 3, 2 and 4 add up to 9 on a stat that had none. The 50 of the buff
    // is missing from the sum because it was never saved.
    EXPECT_FLOAT_EQ(atk2.BonusValue(), 9.0f);
    EXPECT_FLOAT_EQ(mana2.DefaultValue(), 5.0f);
    // The sword grants its bonus again after the resume: it replaces, it does not add.
    atk2.SetBonusValue(cb::core::StatKey("RelicsBhStatBonus_Sword"), 3.0f);
    // If the sum had been put back under one common key, the sword's 3 would come on top of it and
    // give 12. With each bonus under its own key, the same 3 is simply set again.
    EXPECT_FLOAT_EQ(atk2.BonusValue(), 9.0f);
    // A record of the older form (no keys) restores the sum under the restore key.
    ProceduralMapSaveData old;
    old.RelicStatBonusCodes = {"Atk", "Nope", ""};
    // There are fewer values than codes, so the last code has no value and is left out. "Nope" has
    // one, but no stat to go with it.
    old.RelicStatBonusValues = {9.0f, 1.0f};
    cb::core::Stat atk3(std::make_shared<StatDef>("Atk", 10.0f));
    // The stat already holds 100 under the restore key. Restoring has to replace that with 9;
    // adding to it would give 109.
    atk3.SetBonusValue(cb::core::StatKey("RelicStatBonusSnapshot.Restore"), 100.0f);
    cb::core::Stat* older[] = {&atk3};
    RelicStatBonusSnapshot::Apply(older, &old);
    EXPECT_FLOAT_EQ(atk3.GetBonusValue(cb::core::StatKey("RelicStatBonusSnapshot.Restore")), 9.0f);
}

// The run's record is captured into again at every save and keeps its stat defaults when the
// stats still read the same: whatever changed in between, it must end as a new record captured
// from the stats as they are now (the texts are compared, so a minus zero counts too).
TEST(RelicStatBonusSnapshot, DefaultsCapturedAgainIntoAFilledRecordAreTheStatsAsTheyAreNow) {
    struct Case {
        const char* name;
        std::vector<int> after;  // the stats of the second capture: indices into {Atk, Mana, Zero, Other}, -1 null
        // The default of -1 means that no stat is changed between the two captures.
        int changed = -1;        // a stat whose default is set to `value` between the captures
        float value = 0.0f;
        bool reread = false;  // the record between the captures is the first one read back from its text
    };
    const std::vector<Case> cases = {
        {"nothing changed", {0, 1, 2}},
        {"a null entry is passed over", {0, -1, 1, 2}},
        {"a default raised", {0, 1, 2}, 1, 4.0f},
        {"a default set to the same value", {0, 1, 2}, 1, 2.0f},
        {"zero becomes minus zero", {0, 1, 2}, 2, -0.0f},
        {"another stat in one's place", {0, 3, 2}},
        {"a stat left out", {0, 2}},
        {"a stat added", {0, 1, 2, 3}},
        {"no stats at all", {}},
        {"a default raised in a record read back", {0, 1, 2}, 0, 7.0f, true},
        {"nothing changed in a record read back", {0, 1, 2}, -1, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cb::core::Stat atk(std::make_shared<StatDef>("Atk", 1.0f));
        cb::core::Stat mana(std::make_shared<StatDef>("Mana", 2.0f));
        cb::core::Stat zero(std::make_shared<StatDef>("Zero", 0.0f));
        // Other has the same default as Mana, so putting it in Mana's place changes only the code.
        // A shortcut that compares values alone would wrongly keep the old record in that case.
        cb::core::Stat other(std::make_shared<StatDef>("Other", 2.0f));
        cb::core::Stat* all[] = {&atk, &mana, &zero, &other};
        const cb::core::Stat* before[] = {&atk, &mana, &zero};
        ProceduralMapSaveData record;
        RelicStatBonusSnapshot::CaptureDefaults(before, &record);
        // A record read back from its text has the same contents but has not been through a
        // capture itself. Whatever lets the second capture skip work must not depend on the first
        // one having filled this very object.
        if (c.reread) record = RoundTrip(record);
        if (c.changed >= 0) all[c.changed]->SetDefaultValue(c.value);
        std::vector<const cb::core::Stat*> now;
        // The index -1 becomes a null pointer, so the second capture also has to cope with gaps in
        // the list of stats.
        for (int i : c.after) now.push_back(i < 0 ? nullptr : all[i]);
        RelicStatBonusSnapshot::CaptureDefaults(now, &record);
        ProceduralMapSaveData fresh;
        // The reference is captured from the same stats into a new record, so the two can differ
        // only through what the used record still held.
        RelicStatBonusSnapshot::CaptureDefaults(now, &fresh);
        EXPECT_EQ(record.ToJson(), fresh.ToJson());
        EXPECT_EQ(record.StatDefaultCodes, fresh.StatDefaultCodes);
    }
}

}  // namespace
// Saved codes are looked up among the stats as given: the first stat of a code takes the value
// (a later one of the same code never), null entries and unknown codes are passed over, and the
// saved order need not be the stats' order.
TEST(RelicStatBonusSnapshot, SavedCodesFindTheFirstStatOfTheirCodeInAnyOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> savedCodes;
        std::vector<float> savedValues;
        std::vector<float> defaults;  // expected defaults of {Atk, null, Mana, Atk (second), Hand}
        std::vector<float> bonuses;   // expected restore-key bonuses of the same
    };
    // The expected lists have one place for each entry of the stats array. The 0 in second place
    // stands for the null entry and is never read. In the duplicate case the saved values 7 and 8
    // both go to the first Atk, so 8 remains, and the second Atk keeps its default of 1.
    const std::vector<Case> cases = {
        {"in stat order", {"Atk", "Mana", "Hand"}, {11, 4, 6}, {11, 0, 4, 1, 6}, {11, 0, 4, 0, 6}},
        {"reversed", {"Hand", "Mana", "Atk"}, {6, 4, 11}, {11, 0, 4, 1, 6}, {11, 0, 4, 0, 6}},
        {"duplicate code: first stat only", {"Atk", "Atk"}, {7, 8}, {8, 0, 2, 1, 5}, {8, 0, 0, 0, 0}},
        {"unknown and empty codes passed over", {"Nope", "", "Mana"}, {9, 9, 4}, {1, 0, 4, 1, 5}, {0, 0, 4, 0, 0}},
        {"values shorter than codes", {"Hand", "Mana"}, {6}, {1, 0, 2, 1, 6}, {0, 0, 0, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cb::core::Stat atk(std::make_shared<StatDef>("Atk", 1.0f));
        cb::core::Stat mana(std::make_shared<StatDef>("Mana", 2.0f));
        // The second Atk comes after the first in the array and must stay at its default of 1 and
        // without a bonus in every case.
        cb::core::Stat atkAgain(std::make_shared<StatDef>("Atk", 1.0f));
        cb::core::Stat hand(std::make_shared<StatDef>("Hand", 5.0f));
        cb::core::Stat* stats[] = {&atk, nullptr, &mana, &atkAgain, &hand};
        ProceduralMapSaveData record;
        // The same codes and values serve as saved defaults and as saved bonuses, so one table
        // checks that both kinds of restore find stats by the same rules.
        record.StatDefaultCodes = c.savedCodes;
        record.StatDefaultValues = c.savedValues;
        record.RelicStatBonusCodes = c.savedCodes;
        record.RelicStatBonusValues = c.savedValues;
        // No bonus keys are saved with the record, so the bonuses arrive under the common restore
        // key, which is where the checks below look for them.
        RelicStatBonusSnapshot::ApplyDefaults(stats, &record);
        RelicStatBonusSnapshot::Apply(stats, &record);
        const cb::core::StatKey restoreKey("RelicStatBonusSnapshot.Restore");
        for (size_t i = 0; i < std::size(stats); ++i) {
            if (stats[i] == nullptr) continue;
            // A stat that no saved code reached must show its original default. With the codes
            // Hand and Mana but only the value 6, Hand becomes 6 while Mana stays at 2.
            EXPECT_FLOAT_EQ(stats[i]->DefaultValue(), c.defaults[i]) << "stat " << i;
            EXPECT_FLOAT_EQ(stats[i]->GetBonusValue(restoreKey), c.bonuses[i]) << "stat " << i;
        }
    }
}

}  // namespace cb::domain
