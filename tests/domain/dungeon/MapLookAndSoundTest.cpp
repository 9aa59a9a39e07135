/*
 * Checks how a room becomes an icon sprite, how a map key and room type become music ids, and how
 * a chapter's start events run in turn. Both configs are tested on small hand-made tables, on
 * mistaken JSON that must be refused, and on the shipped assets read from the source tree. The
 * start event tests share one recording context: events write to its log and charge, and the tests
 * compare that log with the expected order. These events return tasks that are already complete,
 * so the tests read results straight after the call without waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "domain/dungeon/BgmConfig.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "domain/dungeon/StartEventFillUltimate.h"
#include "platform/async/CancellationTokenSource.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

// Reads the asset from the source tree, so the test sees the file as it is checked in. A file that
// can't be opened gives an empty text instead of an error here, so callers assert the parse result
// before they use its value.
std::string ReadShipped(const std::string& name) {
    std::ifstream in(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "config" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives the three slots different texts, in the order Dim, Dark, Bright. Set("shop") holds
// "shop-dim", "shop-dark" and "shop-bright", so a lookup that reads the wrong slot or the wrong
// set shows up in the compared text.
RoomIconSet Set(const std::string& tag) { return RoomIconSet(tag + "-dim", tag + "-dark", tag + "-bright"); }

// --- room icons -------------------------------------------------------------------------------

TEST(RoomIconSet, EachPathStateShowsItsSprite) {
    const RoomIconSet set = Set("x");
    struct Case {
        PathIconState state;
        const char* sprite;
    };
    // Current and Highlighted share the bright sprite. The cast 9 pins the fallback: a state that
    // is none of Passed, Current or Highlighted still gets the dim sprite instead of no icon.
    const Case cases[] = {{PathIconState::Passed, "x-dark"},
                          {PathIconState::Current, "x-bright"},
                          {PathIconState::Highlighted, "x-bright"},
                          {PathIconState::Upcoming, "x-dim"},
                          {static_cast<PathIconState>(9), "x-dim"}};
    for (const auto& c : cases) {
        // The state is printed as a number because a scoped enum has no stream output of its own,
        // and the cast 9 would have no name to print.
        EXPECT_EQ(set.GetByState(c.state), std::optional<std::string>(c.sprite)) << static_cast<int>(c.state);
    }
    // An empty sprite is none, not an empty address.
    EXPECT_EQ(RoomIconSet("", "d", "b").GetByState(PathIconState::Upcoming), std::nullopt);
    // A default-built set holds no sprites, so asking it for a state gives no value.
    EXPECT_EQ(RoomIconSet().GetByState(PathIconState::Current), std::nullopt);
}

// Entries may repeat a room type, and the earlier one wins, so their order in the asset matters.
// GetIcons returns null for a type without an entry, which is different from an entry whose
// sprites are missing.
TEST(RoomIconConfig, TheFirstEntryOfARoomTypeServesAndAnAbsentTypeHasNone) {
    const RoomIconConfig config({{RoomType::Elite, Set("first")}, {RoomType::Elite, Set("second")},
                                 {RoomType::Shop, Set("shop")}});
    // Asserted, not expected, because the next line dereferences the pointer.
    ASSERT_NE(config.GetIcons(RoomType::Elite), nullptr);
    EXPECT_EQ(config.GetIcons(RoomType::Elite)->Dim, "first-dim");
    EXPECT_EQ(config.GetIcons(RoomType::Shop)->Bright, "shop-bright");
    EXPECT_EQ(config.GetIcons(RoomType::Boss), nullptr);
}

// The icon comes in three steps: the node's effective type, then the set for that type, then the
// sprite for the path state. A miss at any of them gives no value, and the caller then draws its
// own icon.
TEST(RoomIconConfig, MapNodeIconUsesTheEffectiveRoomTypeAndFallsBackToNone) {
    // Elite has no entry on purpose, so the elite node below covers the missing set.
    const RoomIconConfig config({{RoomType::Shop, Set("shop")}, {RoomType::Mystery, Set("mystery")},
                                 {RoomType::Normal, Set("battle")}, {RoomType::Rest, RoomIconSet("", "rest-dark", "")}});
    MapNode resolved(1, 0, 1);
    resolved.SetRoomType(MapRoomType::Mystery);
    // A mystery room that has been resolved shows what it turned into: this node is looked up as
    // Shop, while the next one, still unresolved, keeps the mystery icon.
    resolved.SetResolvedType(MapRoomType::Shop);
    MapNode mystery(2, 0, 2);
    mystery.SetRoomType(MapRoomType::Mystery);
    // MapRoomTypeMapper::ToLegacy turns a Start node into RoomType::Normal, which has a set here.
    // Start must therefore be told apart before that mapping, or this node would show
    // "battle-bright".
    MapNode start(3, 0, 0);
    start.SetRoomType(MapRoomType::Start);
    MapNode elite(4, 1, 1);
    elite.SetRoomType(MapRoomType::Elite);
    MapNode rest(5, 1, 2);
    rest.SetRoomType(MapRoomType::Rest);
    MapNode monster(6, 1, 3);
    monster.SetRoomType(MapRoomType::Monster);

    // Mystery resolved to Shop selects the shop set, and Current selects its bright sprite, hence
    // "shop-bright".
    EXPECT_EQ(MapNodeIcon(&config, &resolved, PathIconState::Current), std::optional<std::string>("shop-bright"));
    EXPECT_EQ(MapNodeIcon(&config, &mystery, PathIconState::Passed), std::optional<std::string>("mystery-dark"));
    // Monster in the map's own enum corresponds to Normal in RoomType, so the monster node finds
    // the "battle" set.
    EXPECT_EQ(MapNodeIcon(&config, &monster, PathIconState::Upcoming), std::optional<std::string>("battle-dim"));
    EXPECT_EQ(MapNodeIcon(&config, &rest, PathIconState::Passed), std::optional<std::string>("rest-dark"));
    // Start nodes, a missing set, a missing sprite and a missing config use the screen's own icon.
    EXPECT_EQ(MapNodeIcon(&config, &start, PathIconState::Current), std::nullopt);
    EXPECT_EQ(MapNodeIcon(&config, &elite, PathIconState::Current), std::nullopt);
    EXPECT_EQ(MapNodeIcon(&config, &rest, PathIconState::Current), std::nullopt);
    EXPECT_EQ(MapNodeIcon(nullptr, &monster, PathIconState::Current), std::nullopt);
}

// Names match without regard to case ("shop" finds Shop), and a number stands for the enum value,
// here 3 for Boss. Members left out of an entry are allowed and leave their sprites unset.
TEST(RoomIconConfig, ReadsRoomTypesByNameOrNumber) {
    const auto result = RoomIconConfig::FromJson(
        R"({"_entries": [{"RoomType": "shop", "Icons": {"Dim": "a", "Bright": "c"}}, {"RoomType": 3}]})");
    ASSERT_TRUE(result.Ok()) << result.Error;
    ASSERT_NE(result.Value.GetIcons(RoomType::Shop), nullptr);
    EXPECT_EQ(*result.Value.GetIcons(RoomType::Shop), RoomIconSet("a", "", "c"));
    // An entry without Icons still counts as an entry: the lookup gives a set, and that set equals
    // a default-built one.
    ASSERT_NE(result.Value.GetIcons(RoomType::Boss), nullptr);
    EXPECT_EQ(*result.Value.GetIcons(RoomType::Boss), RoomIconSet());
}

// One mistake anywhere refuses the whole asset. The result then carries an error that names the
// class and the place of the mistake, and a config with no entries, even if earlier entries were
// well formed.
TEST(RoomIconConfig, RefusesAMistakenAssetWhole) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The Forest case puts a good entry first, so the error must name index 1 and the good entry
    // must not survive. The numbers 8 and -1 show that a number has to belong to a member too, not
    // just a name.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"entries": []})", "unknown member 'entries'"},
        {R"({"_entries": {}})", "_entries must be a list"},
        {R"({"_entries": [3]})", "_entries[0] must be an object"},
        {R"({"_entries": [{"RoomType": "Normal"}, {"RoomType": "Forest"}]})", "_entries[1].RoomType: 'Forest'"},
        {R"({"_entries": [{"RoomType": 8}]})", "8 is no member of RoomType"},
        {R"({"_entries": [{"RoomType": -1}]})", "-1 is no member of RoomType"},
        {R"({"_entries": [{"RoomType": true}]})", "member name or number"},
        {R"({"_entries": [{"Icons": {"Dim": 1}}]})", "_entries[0].Icons.Dim must be a text"},
        {R"({"_entries": [{"Icons": {"Glow": "x"}}]})", "unknown member 'Glow'"},
        {R"({"_entries": [{"Icons": []}]})", "_entries[0].Icons must be an object"},
        {R"({"_entries": [{"Sprite": "x"}]})", "_entries[0]: unknown member 'Sprite'"},
    };
    for (const auto& c : cases) {
        const auto result = RoomIconConfig::FromJson(c.json);
        ASSERT_FALSE(result.Ok()) << c.json;
        EXPECT_NE(result.Error.find("[RoomIconConfig] "), std::string::npos) << result.Error;
        // Only a part of the message is compared, so its wording around that part can change
        // without touching the table.
        EXPECT_NE(result.Error.find(c.error), std::string::npos) << c.json << " -> " << result.Error;
        EXPECT_TRUE(result.Value.Entries().empty()) << c.json;
    }
}

TEST(RoomIconConfig, TheShippedAssetGivesEveryRoomTypeButStartThreeSprites) {
    const auto result = RoomIconConfig::FromJson(ReadShipped("RoomIconConfig.json"));
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(result.Value.GetIcons(RoomType::Start), nullptr);
    // Each of these types needs all three sprites, since a missing one makes MapNodeIcon give no
    // value and the screen falls back to its own icon. A room type added to the enum has to be
    // added to this list by hand.
    for (const auto type : {RoomType::Normal, RoomType::Elite, RoomType::Boss, RoomType::Mystery, RoomType::Rest,
                            RoomType::Shop, RoomType::Treasure}) {
        const RoomIconSet* set = result.Value.GetIcons(type);
        ASSERT_NE(set, nullptr) << static_cast<int>(type);
        EXPECT_FALSE(set->Dim.empty() || set->Dark.empty() || set->Bright.empty()) << static_cast<int>(type);
    }
}

// Load reports no failure to its caller: a refused file and an absent one both come back as an
// empty config. The three steps reuse one path, so their order matters: good file, bad file, no
// file.
TEST(RoomIconConfig, LoadGivesAnEmptyConfigForAMissingOrRefusedFile) {
    const auto dir = std::filesystem::temp_directory_path() / "cb_room_icon_config_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "RoomIconConfig.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load opens the file. The second write below truncates the first.
    std::ofstream(file) << R"({"_entries": [{"RoomType": "Shop", "Icons": {"Dim": "s"}}]})";
    EXPECT_NE(RoomIconConfig::Load(file).GetIcons(RoomType::Shop), nullptr);
    std::ofstream(file) << R"({"_entries": [{"RoomType": "Shop"}, {"RoomType": "Nowhere"}]})";
    EXPECT_TRUE(RoomIconConfig::Load(file).Entries().empty());
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(RoomIconConfig::Load(file).Entries().empty());
}

// --- music -----------------------------------------------------------------------------------

BgmConfig SampleBgm() {
    // Lobby entries are key and music; dungeon entries are key, Battle, Elite, Boss, NonBattle and
    // Ambient. "Lobby" and "Ch1" appear twice to show that the first entry serves, and "Both"
    // stands in both lists to show which list is preferred.
    return BgmConfig({{"Lobby", "lobby-bgm"}, {"Lobby", "second-lobby"}, {"Both", "lobby-both"}, {"Quiet", ""}},
                     {{"Ch1", "battle", "elite", "boss", "explore", "wind"},
                      {"Ch1", "other", "other", "other", "other", "other"},
                      {"Both", "b", "", "", "", ""}});
}

// Normal, Elite and Boss rooms each have their own music, while Mystery, Rest, Shop and Treasure
// share NonBattle. Start and unknown types have none. Only dungeon entries are searched, and keys
// are compared exactly, so "ch1" does not find "Ch1".
TEST(BgmConfig, RoomMusicFollowsTheRoomType) {
    const BgmConfig config = SampleBgm();
    struct Case {
        const char* key;
        RoomType type;
        std::optional<std::string> bgm;
    };
    const Case cases[] = {
        {"Ch1", RoomType::Normal, "battle"},      {"Ch1", RoomType::Elite, "elite"},
        {"Ch1", RoomType::Boss, "boss"},          {"Ch1", RoomType::Mystery, "explore"},
        {"Ch1", RoomType::Rest, "explore"},       {"Ch1", RoomType::Shop, "explore"},
        {"Ch1", RoomType::Treasure, "explore"},   {"Ch1", RoomType::Start, std::nullopt},
        {"Ch1", static_cast<RoomType>(42), std::nullopt},
        {"Lobby", RoomType::Normal, std::nullopt},  // only a lobby entry has that key
        {"Both", RoomType::Elite, std::nullopt},    // an empty id is none
        {"Both", RoomType::Normal, "b"},          {"ch1", RoomType::Normal, std::nullopt},
        {"", RoomType::Normal, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.GetRoomBgm(c.key, c.type), c.bgm) << c.key << " " << static_cast<int>(c.type);
    }
}

// The choice between the lists depends on whether a dungeon entry exists, not on what it holds.
// "Both" has lobby music, yet gives none because its dungeon entry is found first. Ambient sound
// comes from dungeon entries alone, so "Lobby" has music but no ambient.
TEST(BgmConfig, MapMusicPrefersTheDungeonEntryEvenWhenItIsEmpty) {
    const BgmConfig config = SampleBgm();
    struct Case {
        const char* key;
        bool dungeon;
        std::optional<std::string> bgm;
        std::optional<std::string> ambient;
    };
    const Case cases[] = {
        {"Ch1", true, "explore", "wind"},          // the first dungeon entry of a key serves
        {"Lobby", false, "lobby-bgm", std::nullopt},  // the first lobby entry serves
        {"Both", true, std::nullopt, std::nullopt},    // the dungeon's empty NonBattle hides the lobby's
        {"Quiet", false, std::nullopt, std::nullopt},
        {"Nowhere", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.HasDungeon(c.key), c.dungeon) << c.key;
        EXPECT_EQ(config.GetMapBgm(c.key), c.bgm) << c.key;
        EXPECT_EQ(config.GetMapAmbient(c.key), c.ambient) << c.key;
    }
    // An empty key finds nothing even when an entry has an empty key.
    const BgmConfig blank({{"", "lobby"}}, {{"", "x", "x", "x", "x", "x"}});
    EXPECT_FALSE(blank.HasDungeon(""));
    EXPECT_EQ(blank.GetMapBgm(""), std::nullopt);
    EXPECT_EQ(blank.GetRoomBgm("", RoomType::Normal), std::nullopt);
}

TEST(BgmConfig, RefusesAMistakenAssetWhole) {
    struct Case {
        const char* json;
        const char* error;
    };
    // A null is refused like any other value that is not a text, so an author who wants no ambient
    // has to leave the member out or give it a text. Lobby and dungeon entries accept different
    // members: Battle is unknown in a lobby entry.
    const Case cases[] = {
        {"nope", "not valid JSON"},
        {"3", "must be a JSON object"},
        {R"({"_lobby": []})", "unknown member '_lobby'"},
        {R"({"_lobbyMaps": {}})", "_lobbyMaps must be a list"},
        {R"({"_lobbyMaps": [{"MapKey": "a"}, "b"]})", "_lobbyMaps[1] must be an object"},
        {R"({"_lobbyMaps": [{"MapKey": 1}]})", "_lobbyMaps[0].MapKey must be a text"},
        {R"({"_lobbyMaps": [{"Battle": "x"}]})", "_lobbyMaps[0]: unknown member 'Battle'"},
        {R"({"_dungeonMaps": [{"MapKey": "a", "Ambient": null}]})", "_dungeonMaps[0].Ambient must be a text"},
        {R"({"_dungeonMaps": [{"Bgm": "x"}]})", "_dungeonMaps[0]: unknown member 'Bgm'"},
    };
    for (const auto& c : cases) {
        const auto result = BgmConfig::FromJson(c.json);
        ASSERT_FALSE(result.Ok()) << c.json;
        EXPECT_NE(result.Error.find("[BgmConfig] "), std::string::npos) << result.Error;
        EXPECT_NE(result.Error.find(c.error), std::string::npos) << c.json << " -> " << result.Error;
    }
}

TEST(BgmConfig, TheShippedAssetIsReadWithEveryMember) {
    const auto result = BgmConfig::FromJson(ReadShipped("BgmConfig.json"));
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_FALSE(result.Value.LobbyMaps().empty());
    // Asserted because front() on an empty vector is undefined.
    ASSERT_FALSE(result.Value.DungeonMaps().empty());
    // The first entry is used because the first entry of a key serves. A later one could be hidden
    // by an earlier duplicate, and the lookups would then return the other entry's music.
    const auto& first = result.Value.DungeonMaps().front();
    EXPECT_TRUE(result.Value.HasDungeon(first.MapKey));
    EXPECT_EQ(result.Value.GetRoomBgm(first.MapKey, RoomType::Boss), std::optional<std::string>(first.Boss));
    EXPECT_EQ(result.Value.GetMapBgm(first.MapKey), std::optional<std::string>(first.NonBattle));
    for (const auto& entry : result.Value.DungeonMaps()) {
        EXPECT_FALSE(entry.Battle.empty() || entry.Elite.empty() || entry.Boss.empty() || entry.NonBattle.empty())
            << entry.MapKey;
    }
    // The parent directory doesn't exist either, and Load still gives an empty config.
    const auto missing = BgmConfig::Load(std::filesystem::temp_directory_path() / "cb_no_such_dir" / "BgmConfig.json");
    EXPECT_TRUE(missing.LobbyMaps().empty() && missing.DungeonMaps().empty());
}

// --- start events ------------------------------------------------------------------------------

class RecordingRun final : public IStartEventContext {
public:
    // Codes this run counts as completed; a test fills the list before it executes the event.
    std::vector<std::string> completedTutorials;
    int charge = 0;
    // Order in which events acted. The fill adds "fill" and the test events add their own names,
    // so one comparison covers both which events ran and in what order.
    std::vector<std::string> log;

    // Does its work before it returns a completed task, so the charge and the log are final as
    // soon as the event's own call comes back.
    platform::async::Task<void> FillPlayerUltimateChargeAsync(platform::async::CancellationToken) override {
        charge = 100;
        log.push_back("fill");
        return platform::async::Task<void>::CompletedTask();
    }
    // Compares the whole text exactly, which is why "t_ultimate" does not count as "T_Ultimate".
    bool IsTutorialCompleted(std::string_view code) const override {
        for (const auto& done : completedTutorials) {
            if (done == code) return true;
        }
        return false;
    }
};

// The event asks the context whether its tutorial is done and fills the charge only then; an event
// without a tutorial code fills at once.
TEST(StartEventFillUltimate, FillsOnlyWithoutATutorialOrOnceItIsCompleted) {
    struct Case {
        const char* tutorial;
        std::vector<std::string> completed;
        int charge;
    };
    const Case cases[] = {
        {"", {}, 100},
        {"T_Ultimate", {"T_Ultimate"}, 100},
        {"T_Ultimate", {}, 0},             // no tutorial record: the charge stays as it is
        {"T_Ultimate", {"T_Battle"}, 0},   // another tutorial does not count
        {"T_Ultimate", {"t_ultimate"}, 0}, // codes are exact
    };
    for (const auto& c : cases) {
        RecordingRun run;
        run.completedTutorials = c.completed;
        StartEventFillUltimate event(c.tutorial);
        auto task = event.ExecuteAsync(run, {});
        // Skipping the fill is a normal outcome: the task succeeds in the cases that leave the
        // charge at 0 as well.
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << c.tutorial;
        EXPECT_EQ(run.charge, c.charge) << c.tutorial;
    }
}

// Writes its name into the run's log and can then cancel a token source, which lets a test cancel
// at an exact point between two events.
class LoggingEvent final : public StartEventBehavior {
public:
    LoggingEvent(std::string name, platform::async::CancellationTokenSource* cancelAfter = nullptr)
        : name_(std::move(name)), cancelAfter_(cancelAfter) {}
    platform::async::Task<void> ExecuteAsync(IStartEventContext& context, platform::async::CancellationToken) override {
        // The cast is unchecked, so this event may only be run with a RecordingRun as its context.
        static_cast<RecordingRun&>(context).log.push_back(name_);
        // Cancels after logging, so the event's own entry is in the log and only the events after
        // it are affected.
        if (cancelAfter_ != nullptr) cancelAfter_->Cancel();
        return platform::async::Task<void>::CompletedTask();
    }
    const ::cb::tables::BehaviorClassInfo& ClassInfo() const override {
        // Built once on the first call and kept for the life of the program, so the returned
        // reference stays valid.
        static const ::cb::tables::BehaviorClassInfo info = [] {
            ::cb::tables::BehaviorClassInfo i;
            i.Name = "LoggingEvent";
            i.Root = &StartEventBehavior::StaticRoot();
            return i;
        }();
        return info;
    }

private:
    std::string name_;
    // Borrowed, and must outlive the event; null means the event cancels nothing.
    platform::async::CancellationTokenSource* cancelAfter_;
};

TEST(RunStartEvents, RunsInListOrderSkipsMissingEntriesAndStopsOnCancellation) {
    RecordingRun run;
    // The null entry in the middle must be stepped over without ending the loop, so "fill" and "b"
    // still follow "a".
    const std::vector<std::shared_ptr<StartEventBehavior>> events{
        std::make_shared<LoggingEvent>("a"), nullptr, std::make_shared<StartEventFillUltimate>(),
        std::make_shared<LoggingEvent>("b")};
    auto all = RunStartEventsAsync(events, run, {});
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(run.log, (std::vector<std::string>{"a", "fill", "b"}));

    RecordingRun stopped;
    // Declared before the events that keep its address, so it is destroyed after them.
    platform::async::CancellationTokenSource source;
    const std::vector<std::shared_ptr<StartEventBehavior>> cancelling{
        std::make_shared<LoggingEvent>("a", &source), std::make_shared<StartEventFillUltimate>()};
    // The first event logs "a" and cancels the source; the token is then seen before the second
    // event starts, so nothing is filled. Cancellation ends the task without a fault.
    auto partial = RunStartEventsAsync(cancelling, stopped, source.Token());
    EXPECT_TRUE(partial.IsCompleted());
    EXPECT_FALSE(partial.IsFaulted());
    EXPECT_EQ(stopped.log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(stopped.charge, 0);
}

// Replaces the chapter's list while it runs, as a table reload does: the list it stood in
// lets go of it and names another second event.
class ReloadingEvent final : public StartEventBehavior {
public:
    // Keeps the address of the caller's list, which must outlive the event and hold at least two
    // entries when it runs, because slots 0 and 1 are overwritten.
    explicit ReloadingEvent(std::vector<std::shared_ptr<StartEventBehavior>>* listed) : listed_(listed) {}
    platform::async::Task<void> ExecuteAsync(IStartEventContext& context, platform::async::CancellationToken) override {
        auto& run = static_cast<RecordingRun&>(context);
        // Copied to a local before slot 0 is cleared. Clearing it drops the list's hold on this
        // event, and if that were the last one, reading listed_ afterwards would touch a destroyed
        // object. What follows uses only the local run.
        std::vector<std::shared_ptr<StartEventBehavior>>* listed = listed_;
        (*listed)[1] = std::make_shared<LoggingEvent>("reloaded");
        (*listed)[0] = nullptr;  // this event's last owner in the tables
        // Logged after the list was changed, so this entry shows that the event ran to its end
        // after the list had let go of it.
        run.log.push_back("reload");
        return platform::async::Task<void>::CompletedTask();
    }
    const ::cb::tables::BehaviorClassInfo& ClassInfo() const override {
        static const ::cb::tables::BehaviorClassInfo info = [] {
            ::cb::tables::BehaviorClassInfo i;
            i.Name = "ReloadingEvent";
            i.Root = &StartEventBehavior::StaticRoot();
            return i;
        }();
        return info;
    }

private:
    std::vector<std::shared_ptr<StartEventBehavior>>* listed_;
};

// The runner has to hold its own references to the events it started with. Reading the live list
// instead would log "reloaded" in place of "b", and the first event could be destroyed while still
// running.
TEST(RunStartEvents, RunsTheEventsListedWhenItStartedEvenWhenTheListChangesMeanwhile) {
    RecordingRun run;
    std::vector<std::shared_ptr<StartEventBehavior>> listed;
    // The event gets the address of the vector object, which stays the same when the next
    // push_back moves the elements.
    listed.push_back(std::make_shared<ReloadingEvent>(&listed));
    listed.push_back(std::make_shared<LoggingEvent>("b"));
    auto running = RunStartEventsAsync(listed, run, {});
    EXPECT_TRUE(running.IsCompletedSuccessfully());
    EXPECT_EQ(run.log, (std::vector<std::string>{"reload", "b"}));
}

}  // namespace
}  // namespace cb::domain
