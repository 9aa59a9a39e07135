/*
 * Runs the simulate command and the program's default job inside the test process and checks the
 * exit code, the output and the error text. Simulate and Program capture both streams; the tests
 * then search the text or take its last line, which for a simulation is the summary. Log tests cut
 * the output apart with small parsers that depend on its exact wording and indentation. Failure
 * tests write a package of their own into the fixture's folder and pass it with --package. Several
 * summaries are pinned exactly, so a change in how battles or runs play shows up here.
 */
#include "app/App.h"
#include "app/RunSimulateCommand.h"
#include "app/SimulateCommand.h"
#include "app/SummaryFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "platform/base/Log.h"
#include "support/Corpus.h"
#include "support/SourceTree.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::app {
namespace {

// What one call of the program left behind. In these tests Code is 0 when the job was played, 1
// when its set-up or a battle's start failed, and 2 when the command line was refused.
struct Ran {
    int Code = 0;
    std::string Out;
    std::string Err;
};

// Takes the arguments by value because it puts the command word in front of them: {"--battles",
// "8"} is run as "simulate --battles 8", and the caller's list stays as it was.
Ran Simulate(std::vector<std::string> args) {
    args.insert(args.begin(), "simulate");
    std::ostringstream out, err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

// Skips the newlines at the end, then takes the text back to the newline before it. "a\nbc\n\n"
// has its last other character at 3 and the newline before it at 1, so two characters from 2 are
// returned: "bc". Empty text, or text of newlines alone, gives an empty string.
std::string LastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The shipped tables are copied into the user's data folder; keep that copy in a folder of the test.
class AppSimulate : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv's pointer may stop being valid once setenv changes the variable, so the old value
        // is copied into a string first.
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        setenv("XDG_DATA_HOME", home_.Path().string().c_str(), 1);
    }
    void TearDown() override {
        // An unset variable and one set to an empty value are told apart: the optional is empty
        // just in the first case, and then the variable is removed again instead of being set to
        // "".
        if (old_) {
            setenv("XDG_DATA_HOME", old_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    // GoogleTest builds a new fixture for each test, so each test starts with a folder of its own.
    testsupport::TempDir home_;
    std::optional<std::string> old_;
};

TEST_F(AppSimulate, BadInvocationsPrintTheUsageAndExitTwo) {
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // When both required options are missing, --battles is the one reported. Limits are tried from
    // outside: 0 and -4 lie below the smallest count, and the seed 4294967296 is a whole number
    // that does not fit 32 signed bits.
    const std::vector<Case> cases = {
        {{}, "--battles is required"},
        {{"--battles", "3"}, "--seed is required"},
        {{"--seed", "1"}, "--battles is required"},
        {{"--battles"}, "--battles needs a number of battles"},
        {{"--battles", "x", "--seed", "1"}, "--battles: 'x' is not a whole number"},
        {{"--battles", "0", "--seed", "1"}, "--battles: 0 is not in 1..1000000"},
        {{"--battles", "-4", "--seed", "1"}, "--battles: -4 is not in 1..1000000"},
        {{"--battles", "2", "--seed", "1.5"}, "--seed: '1.5' is not a whole number"},
        {{"--battles", "2", "--seed"}, "--seed needs a seed"},
        {{"--battles", "2", "--seed", "1", "--max-rounds", "0"}, "--max-rounds: 0 is below 1"},
        {{"--battles", "2", "--seed", "1", "--max-rounds"}, "--max-rounds needs a number of rounds"},
        {{"--battles", "2", "--seed", "1", "--fast"}, "unknown option '--fast'"},
        {{"--battles", "2", "--seed", "1", "extra"}, "unexpected argument 'extra'"},
        {{"--battles", "2", "--seed", "1", "--revive", "ad"}, "--revive is for whole runs: it needs --runs, not --battles"},
        {{"--battles", "2", "--seed", "1", "--threads", "0"}, "--threads: 0 is not in 1..64"},
        {{"--battles", "2", "--seed", "4294967296"}, "--seed: 4294967296 is out of range (-2147483648..2147483647)"},
        {{"--battles", "99999999999", "--seed", "1"}, "--battles: 99999999999 is out of range"},
    };
    for (const Case& c : cases) {
        const Ran r = Simulate(c.Args);
        EXPECT_EQ(r.Code, 2) << ::testing::PrintToString(c.Args) << r.Err;
        // The message is searched for, not compared with the whole error text, since the usage
        // follows it in the same stream.
        EXPECT_NE(r.Err.find("cardbattle: " + c.Message), std::string::npos) << ::testing::PrintToString(c.Args) << r.Err;
        EXPECT_NE(r.Err.find("usage: cardbattle simulate --battles N --seed S"), std::string::npos) << r.Err;
        // A refused command line leaves standard output empty, so a script reading it gets no half
        // result.
        EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
}

TEST_F(AppSimulate, EndsWithTheSummaryLineAndReplaysFromTheSeed) {
    const Ran first = Simulate({"--battles", "8", "--seed", "1"});
    ASSERT_EQ(first.Code, 0) << first.Err;
    const std::string summary = LastLine(first.Out);
    // The pattern fixes the line's form, with four decimals for the rate, two for the average and
    // sixteen hex digits; the comparison after it fixes the values. Both must be changed if a
    // field is added.
    EXPECT_TRUE(std::regex_match(summary, std::regex(R"(battles=8 wins=[0-8] win_rate=[01]\.\d{4} avg_turns=\d+\.\d{2} stuck=0 hash=[0-9a-f]{16})")))
        << summary;
    EXPECT_EQ(summary, "battles=8 wins=8 win_rate=1.0000 avg_turns=2.12 stuck=0 hash=6a3309e04b864965");
    // The whole output is compared here, not just the summary, while another seed has to give
    // another summary line.
    EXPECT_EQ(Simulate({"--battles", "8", "--seed", "1"}).Out, first.Out);
    EXPECT_NE(LastLine(Simulate({"--battles", "8", "--seed", "2"}).Out), summary);
}

// The golden of 64 sample battles. The same line must come out of every build (the sanitizer
// builds run this test too), and again in the same process after another simulation ran.
// A change that moves it changes what battles do: regenerate it and say why.
TEST_F(AppSimulate, SixtyFourBattlesGolden) {
    const std::string golden = "battles=64 wins=64 win_rate=1.0000 avg_turns=2.14 stuck=0 hash=67ee1ace6d58f2d8";
    const Ran first = Simulate({"--battles", "64", "--seed", "45"});
    ASSERT_EQ(first.Code, 0) << first.Err;
    EXPECT_EQ(LastLine(first.Out), golden);
    // A different simulation in between, so that anything it left behind in the process would show
    // in the repeated golden.
    const Ran between = Simulate({"--battles", "5", "--seed", "46"});
    ASSERT_EQ(between.Code, 0) << between.Err;
    EXPECT_EQ(LastLine(Simulate({"--battles", "64", "--seed", "45"}).Out), golden);
}

// Every sample battle ends within the round limit, over ten thousand seeds.
TEST_F(AppSimulate, NoSampleBattleIsStuckOverTenThousandSeeds) {
    const Ran r = Simulate({"--battles", "10000", "--seed", "99"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Looks for the line that names a stuck battle, so a failure shows a battle and its seed; the
    // pattern below then asks for the count stuck=0. The printed output is cut to 2000 characters
    // because ten thousand battles were played.
    EXPECT_EQ(r.Out.find("stuck: battle"), std::string::npos) << r.Out.substr(0, 2000);
    EXPECT_TRUE(std::regex_match(LastLine(r.Out), std::regex(R"(battles=10000 wins=\d+ win_rate=[01]\.\d{4} avg_turns=\d+\.\d{2} stuck=0 hash=[0-9a-f]{16})")))
        << LastLine(r.Out);
}

// The log reads in the language asked for: who played the card, its target, the damage and the
// HP left, the enemies' moves, buffs, deaths and the turns' ends, with the names the battle
// gives; never a text key.
// The summary is the same in every language and without the log.
TEST_F(AppSimulate, TheLogReadsInTheLanguageAskedForAndKeepsTheSummary) {
    // Played without the log; its summary is the reference for each language below.
    const Ran plain = Simulate({"--battles", "1", "--seed", "3"});
    ASSERT_EQ(plain.Code, 0) << plain.Err;
    struct Case {
        std::vector<std::string> Language;
        std::vector<std::string> Patterns;
    };
    // The first case passes no language and expects the English text, as en-US does. Each of the
    // patterns that begins with a newline and four spaces is tied to the depth of a battle's
    // lines. The optional "( \d)?" lets a name carry a number, as in "Goblin 2".
    const std::vector<Case> cases = {
        {{},
         {R"(\n    Player used Strike: \d+ damage to Goblin( \d)? \(\d+ HP left\)\.\n)", R"(\n    Goblin( \d)? uses Attack: \d+ damage( in all)? to Player)",
          R"(\n    Applied Burn x3 to Goblin( \d)?\.\n)", R"(\n    Goblin( \d)? fell\.\n)", R"(\n    Turn 1 ends\n)",
          R"(\n    [A-Z][a-z]+'s turn\n)"}},
        {{"--lang", "ko"}, {R"(\n    플레이어의 타격 사용: 고블린( \d)?에게 \d+ 피해 \(남은 체력 \d+\)\n)", R"(\n    1턴 종료\n)", R"(쓰러졌습니다\.\n)"}},
        {{"--lang", "en-US"}, {R"(\n    Player used Strike: \d+ damage to Goblin( \d)? \(\d+ HP left\)\.\n)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--battles", "1", "--seed", "3", "--log"};
        args.insert(args.end(), c.Language.begin(), c.Language.end());
        const Ran r = Simulate(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_TRUE(r.Err.empty()) << r.Err;
        for (const std::string& pattern : c.Patterns) EXPECT_TRUE(std::regex_search(r.Out, std::regex(pattern))) << pattern << "\n" << r.Out;
        // A text key left untranslated would show its "Code." prefix in the log.
        EXPECT_EQ(r.Out.find("Code."), std::string::npos) << r.Out;
        EXPECT_EQ(LastLine(r.Out), LastLine(plain.Out)) << ::testing::PrintToString(c.Language);
    }
}

// A whole run's log shows each battle turn by turn under its room, the battle's lines deeper
// than its turns; the summary is the one the run gives without the log.
TEST_F(AppSimulate, TheRunLogShowsEachBattlesTurnsUnderItsRoom) {
    const Ran plain = Simulate({"--runs", "2", "--seed", "3"});
    const Ran r = Simulate({"--runs", "2", "--seed", "3", "--log"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Follows the indentation down: the room at two spaces, its battle at four, the turn at six
    // and the turn's lines at eight. The deck line between room and battle is optional. In a
    // --battles log the same turn lines stand at four spaces, so the two kinds of log need
    // different patterns.
    EXPECT_TRUE(std::regex_search(r.Out, std::regex(R"(\n  room 0:\d+ \w+\n(  deck [^\n]+\n)?    battle\n      turn 1\n        Battle start\n        Turn 1 begins\n)")))
        << r.Out.substr(0, 3000);
    EXPECT_TRUE(std::regex_search(r.Out, std::regex(R"(\n        [^\n]+ used [^\n]+: \d+ damage to [^\n]+ \(\d+ HP left\)\.\n)"))) << r.Out.substr(0, 3000);
    EXPECT_TRUE(std::regex_search(r.Out, std::regex(R"(\n      turn 2\n        Turn 2 begins\n)"))) << r.Out.substr(0, 3000);
    EXPECT_NE(r.Out.find("        Battle end\n"), std::string::npos);
    EXPECT_EQ(r.Out.find("Code."), std::string::npos);
    EXPECT_EQ(LastLine(r.Out), LastLine(plain.Out));
}

// Commands write the engine's warnings and errors only; a headless run has nothing to warn about
// that holds for every run. --verbose shows the info lines too.
TEST_F(AppSimulate, RunsWriteNothingToTheErrorStreamUnlessVerbose) {
    // Two hundred runs, so that a warning met in some rooms alone has a chance to appear; the
    // error stream must be exactly empty.
    const Ran quiet = Simulate({"--runs", "200", "--seed", "1"});
    ASSERT_EQ(quiet.Code, 0) << quiet.Err;
    EXPECT_EQ(quiet.Err, "");
    const Ran verbose = Simulate({"--runs", "2", "--seed", "1", "--verbose"});
    ASSERT_EQ(verbose.Code, 0) << verbose.Err;
    // The info lines go to the error stream, which is why the summary on standard output can be
    // compared unchanged below.
    EXPECT_NE(verbose.Err.find("info: "), std::string::npos) << verbose.Err;
    EXPECT_EQ(LastLine(verbose.Out), LastLine(Simulate({"--runs", "2", "--seed", "1"}).Out));
}

// The sample profile's two buddies stand beside the hero and take their own turns.
TEST_F(AppSimulate, TheSampleBuddiesTakeTheirTurns) {
    const Ran r = Simulate({"--battles", "2", "--seed", "1", "--log"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_TRUE(std::regex_search(r.Out, std::regex(R"(\n    [^\n]+'s turn\n)"))) << r.Out.substr(0, 2000);
}

// Besides the pool groups, the authored chapter's battle rooms are played with all their waves
// (content/Maps/Chapter_01.json: the boss room opens with a Sentry alone, which no pool group of
// the campaign holds, then brings a Shaman and a Goblin).
TEST_F(AppSimulate, TheAuthoredChapterRoomsAreSampleBattlesToo) {
    const Ran r = Simulate({"--battles", "64", "--seed", "45", "--log"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // In a battle's heading a slash parts the waves and a space parts the enemies of one wave:
    // "Sentry / Shaman Goblin" is one enemy, then two. "Slime Slime" is a single wave of two. The
    // newline at the end makes the match cover the whole list.
    EXPECT_NE(r.Out.find(" Chapter_01 Boss: Sentry / Shaman Goblin\n"), std::string::npos);
    EXPECT_NE(r.Out.find(" Chapter_01 Elite: Orc / Goblin Shaman\n"), std::string::npos);
    EXPECT_NE(r.Out.find(" Chapter_01 Normal: Slime Slime\n"), std::string::npos);
}

// One battle's part of a --log output: its header, its lines, its end.
struct LoggedBattle {
    // The complete "battle ..." line. Tests match its end, since its beginning holds the battle's
    // index and seed.
    std::string Header;
    // Lines keep their indentation; IsDeath and IsWaveDivider rely on the four spaces.
    std::vector<std::string> Lines;
    // Stays empty if the log has no end line for the battle.
    std::string End;
};

// A logged line saying a creature fell; a wave's divider ("Wave 2/2").
bool IsDeath(const std::string& line) { return line.starts_with("    ") && line.ends_with(" fell."); }
bool IsWaveDivider(const std::string& line) { return line.starts_with("    Wave "); }

// A line starting with "battle " opens a new battle, and "  end " fills in its end. Any other line
// goes to the battle opened last, so lines after an end, such as the final summary, land in the
// last battle's Lines. Text before the first heading is dropped. The space in "battle " matters:
// the summary starts with "battles=" and must not open a battle.
std::vector<LoggedBattle> SplitBattles(const std::string& out) {
    std::vector<LoggedBattle> battles;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("battle ")) {
            battles.push_back({line, {}, {}});
        } else if (!battles.empty() && line.starts_with("  end ")) {
            battles.back().End = line;
        } else if (!battles.empty()) {
            battles.back().Lines.push_back(line);
        }
    }
    return battles;
}

// A two-wave room: once the opening wave is cleared the second wave's enemies join (after the
// wave divider), and a victory comes only after them; a one-wave room gets no divider.
TEST_F(AppSimulate, AMultiWaveRoomBringsItsNextWaveAndIsWonOnlyOnceAllAreCleared) {
    const Ran r = Simulate({"--battles", "400", "--seed", "45", "--log"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    struct Room {
        std::string header;
        std::vector<std::string> joiners;
    };
    // The sample's two-wave rooms, each with its second wave in the order the log must name it. A
    // battle that matches neither is taken as a one-wave battle and must have no divider, so
    // another multi-wave room in the sample has to be added here.
    const Room rooms[] = {{" Chapter_01 Elite: Orc / Goblin Shaman", {"Goblin", "Shaman"}},
                          {" Chapter_01 Boss: Sentry / Shaman Goblin", {"Shaman", "Goblin"}}};
    int played = 0, reachedSecond = 0, singleWave = 0;
    for (const LoggedBattle& battle : SplitBattles(r.Out)) {
        const Room* room = nullptr;
        for (const Room& candidate : rooms)
            if (battle.Header.ends_with(candidate.header)) room = &candidate;
        // Equals Lines.end() when the battle has no second wave, and that is how the checks below
        // tell the two outcomes apart.
        const auto divider = std::find_if(battle.Lines.begin(), battle.Lines.end(), IsWaveDivider);
        if (room == nullptr) {
            ++singleWave;
            EXPECT_EQ(divider, battle.Lines.end()) << battle.Header;
            continue;
        }
        ++played;
        std::vector<std::string> joined;
        int deathsBefore = 0, deaths = 0;
        // Walks by iterator because each line's place is compared with the divider's: deaths are
        // counted before it, joiners after it.
        for (auto it = battle.Lines.begin(); it != battle.Lines.end(); ++it) {
            if (IsDeath(*it)) ++deaths;
            if (it < divider && IsDeath(*it)) ++deathsBefore;
            // "    joined: " is four spaces and eight more characters, so dropping twelve leaves
            // the name: "    joined: Goblin" gives "Goblin".
            if (it > divider && it->starts_with("    joined: ")) joined.push_back(it->substr(12));
        }
        if (divider != battle.Lines.end()) {
            ++reachedSecond;
            // One death is enough, since the opening wave of both rooms is a single enemy, the Orc
            // or the Sentry.
            EXPECT_GE(deathsBefore, 1) << battle.Header << ": the second wave came before the first fell";
            EXPECT_EQ(joined, room->joiners) << battle.Header;
        } else {
            EXPECT_TRUE(joined.empty()) << battle.Header;
        }
        if (battle.End.starts_with("  end Victory")) {
            EXPECT_NE(divider, battle.Lines.end()) << battle.Header << ": won without the second wave";
            // One enemy in the first wave and two joiners: a victory needs at least 1 + 2 = 3
            // deaths.
            EXPECT_GE(deaths, 1 + static_cast<int>(room->joiners.size())) << battle.Header;
        }
    }
    // Without these minimums the loop could pass on a sample in which the rooms hardly came up.
    // They ask for 11 battles in the two rooms, 6 that reached the second wave and 101 with one
    // wave.
    EXPECT_GT(played, 10);
    EXPECT_GT(reachedSecond, 5);
    EXPECT_GT(singleWave, 100);
}

// The shipped package with the bats room of the first chapter made two weak waves (a Bat, then a
// Slime and a Bat): the hero wins it, and only after the second wave fell too.
TEST_F(AppSimulate, AWonMultiWaveRoomClearedEveryWave) {
    const auto package = home_.Path() / "package";
    // The map is edited in a copy, so the package shared by the other tests stays unchanged.
    std::filesystem::copy(CB_APP_TEST_PACKAGE, package, std::filesystem::copy_options::recursive);
    const auto mapPath = package / "Maps" / "Chapter_01.json";
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(mapPath);
    std::string map(bytes.begin(), bytes.end());
    // Matched as plain text, spacing included. If the bats room in the shipped map is edited or
    // formatted differently, the ASSERT below stops the test before it plays an unchanged map.
    const std::string bats = R"("Waves": [{"Enemies": [{"EnemyCode": "Bat"}, {"EnemyCode": "Bat", "AtkOffset": 1}]}])";
    const size_t at = map.find(bats);
    ASSERT_NE(at, std::string::npos);
    map.replace(at, bats.size(),
                R"("Waves": [{"Enemies": [{"EnemyCode": "Bat", "HpOffset": -80}]}, )"
                R"({"Enemies": [{"EnemyCode": "Slime", "HpOffset": -80}, {"EnemyCode": "Bat", "HpOffset": -80}]}])");
    // The temporary stream is closed at the end of this statement, so the whole map is on disk
    // before Simulate reads it.
    std::ofstream(mapPath, std::ios::binary | std::ios::trunc) << map;
    const Ran r = Simulate({"--battles", "200", "--seed", "3", "--log", "--package", package.string(), "--data", (home_.Path() / "data").string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    int won = 0;
    for (const LoggedBattle& battle : SplitBattles(r.Out)) {
        // The heading the edited room must produce: one Bat, then a Slime and a Bat. Lost battles
        // in the same room are skipped on the next line, as they need not have cleared both waves.
        if (!battle.Header.ends_with(" Chapter_01 Normal: Bat / Slime Bat")) continue;
        if (!battle.End.starts_with("  end Victory")) continue;
        ++won;
        std::vector<std::string> joined;
        for (const std::string& line : battle.Lines)
            if (line.starts_with("    joined: ")) joined.push_back(line.substr(12));
        const auto deaths = std::count_if(battle.Lines.begin(), battle.Lines.end(), IsDeath);
        EXPECT_EQ(joined, (std::vector<std::string>{"Slime", "Bat"})) << battle.Header;
        // One enemy in the first wave and two in the second make three deaths.
        EXPECT_GE(deaths, 3) << battle.Header << ": won before every enemy of both waves fell";
    }
    // The checks inside the loop run for victories in this room alone, so at least one has to have
    // been found.
    EXPECT_GT(won, 0) << r.Out.substr(0, 3000);
}

TEST_F(AppSimulate, TheLogShowsEachBattleTurnByTurnAndKeepsTheSummary) {
    const Ran plain = Simulate({"--battles", "2", "--seed", "7"});
    const Ran logged = Simulate({"--battles", "2", "--seed", "7", "--log"});
    ASSERT_EQ(logged.Code, 0) << logged.Err;
    EXPECT_EQ(LastLine(logged.Out), LastLine(plain.Out));
    // The heading shows the battle's own seed, derived from the command's seed 7 and the index,
    // and not the 7 itself. " Chapter_0" is left open at the end, so the first battle may come
    // from any chapter whose name starts that way.
    EXPECT_NE(logged.Out.find("battle 0 seed " + std::to_string(SimulatedBattleSeed(7, 0)) + " Chapter_0"), std::string::npos) << logged.Out;
    EXPECT_NE(logged.Out.find("battle 1 seed " + std::to_string(SimulatedBattleSeed(7, 1))), std::string::npos);
    EXPECT_NE(logged.Out.find("  turn 1\n"), std::string::npos);
    EXPECT_NE(logged.Out.find("  end "), std::string::npos);
}

TEST_F(AppSimulate, ARoundLimitEndsLongBattlesAsStuckAndNamesThem) {
    // One round is too short for any of these three battles, so all are counted as stuck. The
    // command still exits with 0: reaching the round limit is a result, not a failure.
    const Ran r = Simulate({"--battles", "3", "--seed", "5", "--max-rounds", "1"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string summary = LastLine(r.Out);
    EXPECT_NE(summary.find(" stuck=3 "), std::string::npos) << r.Out;
    for (int32_t i = 0; i < 3; ++i) {
        // The newline after the seed makes the whole number match; without it a longer seed
        // beginning with the same digits would pass too.
        EXPECT_NE(r.Out.find("stuck: battle " + std::to_string(i) + " seed " + std::to_string(SimulatedBattleSeed(5, i)) + "\n"),
                  std::string::npos)
            << r.Out;
    }
}

// Every battle prints its own lines once, whatever the battles before it printed: with the log
// and a round limit each battle has a heading, turns, an end and a stuck line, and none of them
// shows up again under a later battle.
TEST_F(AppSimulate, EachBattlePrintsItsOwnLinesOnceAfterTheBattlesBeforeIt) {
    const Ran r = Simulate({"--battles", "4", "--seed", "5", "--max-rounds", "1", "--log"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Counts the places where the text occurs, searching again from one character after each hit.
    const auto count = [&r](const std::string& text) {
        size_t found = 0;
        for (size_t at = r.Out.find(text); at != std::string::npos; at = r.Out.find(text, at + 1)) ++found;
        return found;
    };
    for (int32_t i = 0; i < 4; ++i) {
        const std::string seed = std::to_string(SimulatedBattleSeed(5, i));
        // The stuck line also contains "battle 0 seed S", but a newline follows it there, while in
        // the heading a space does. The character at the end of each search text keeps the two
        // counts apart.
        EXPECT_EQ(count("battle " + std::to_string(i) + " seed " + seed + " "), 1u) << r.Out;
        EXPECT_EQ(count("stuck: battle " + std::to_string(i) + " seed " + seed + "\n"), 1u) << r.Out;
    }
    // With a limit of one round each of the four battles ends as stuck, so there is one such line
    // per battle.
    EXPECT_EQ(count("  end Stuck after "), 4u) << r.Out;
    EXPECT_EQ(count("battles=4 "), 1u) << r.Out;
}

// A package whose tables hold the campaign but none of the cards or buddies, with the shipped
// pools and the given sample profile.
std::filesystem::path WriteCardlessPackage(const std::filesystem::path& home, const std::string* deckText) {
    // A null deckText puts the shipped sample profile into the package; otherwise the given text
    // is written as it is, valid or not. The function may be called again with the same home, and
    // the files it writes are then replaced.
    const auto package = home / "package";
    tables::SpecRowSet rows;
    rows.Campaign.resize(1);
    rows.Campaign[0].Id = 1;
    rows.Campaign[0].CampaignCodeName = "Campaign_T";
    rows.Campaign[0].Order = 1;
    // The campaign's one chapter. Tests that break a map the campaign uses must therefore break
    // Chapter_02.json; a map of another name lies outside the campaign.
    rows.Campaign[0].DungeonCodes = "Chapter_02";
    tables::testing::WriteShippedDb(package / "specdata", tables::testing::ShippedContent::Usual(
                                                              7, tables::SpecPayloadWriter::Write(rows), 3, "{\"LocalizationTable\": []}"));
    std::filesystem::create_directories(package / "config");
    std::filesystem::copy_file(testsupport::SourcePath("content/config/EncounterPoolConfig.json"),
                               package / "config" / "EncounterPoolConfig.json", std::filesystem::copy_options::overwrite_existing);
    const auto deck = package / "config" / "SampleProfile.json";
    // The old profile has to go first: copy_file without an overwrite option fails when its target
    // exists, and a test may call this function several times.
    std::filesystem::remove(deck);
    if (deckText) {
        std::ofstream(deck, std::ios::binary) << *deckText;
    } else {
        std::filesystem::copy_file(testsupport::SourcePath("content/config/SampleProfile.json"), deck);
    }
    return package;
}

// The hero's cards are missing: the first battle cannot start, and the failure names it and its
// seed.
TEST_F(AppSimulate, ABattleThatCannotStartFailsNamingItsSeed) {
    const auto package = WriteCardlessPackage(home_.Path(), nullptr);
    const Ran r = Simulate({"--battles", "3", "--seed", "4", "--package", package.string(), "--data", (home_.Path() / "data").string()});
    // 1 and not 2: the command line was fine, and the failure came from the package's content.
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_NE(r.Err.find("cardbattle: battle 0 (seed " + std::to_string(SimulatedBattleSeed(4, 0)) + ") cannot start"), std::string::npos)
        << r.Err;
    // No summary line may follow a failure, so a reader of the output cannot take it for a
    // finished simulation.
    EXPECT_EQ(r.Out.find("battles="), std::string::npos) << r.Out;
}

TEST_F(AppSimulate, AChapterMapThatDoesNotReadFailsNamingIt) {
    const auto package = WriteCardlessPackage(home_.Path(), nullptr);
    std::filesystem::create_directories(package / "Maps");
    // Well-formed JSON whose "nodes" is a number, so the refusal comes from reading it as a map
    // and not from parsing.
    std::ofstream(package / "Maps" / "Chapter_02.json", std::ios::binary) << "{\"graph\": \"DungeonMapGraph\", \"nodes\": 3}";
    const Ran r = Simulate({"--battles", "1", "--seed", "4", "--package", package.string(), "--data", (home_.Path() / "data").string()});
    std::filesystem::remove(package / "Maps" / "Chapter_02.json");
    EXPECT_EQ(r.Code, 1);
    // The message's beginning and the file name are looked for separately, because the path
    // between them depends on the test's folder.
    EXPECT_NE(r.Err.find("cardbattle: the chapter map "), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("Chapter_02.json"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out.find("battles="), std::string::npos) << r.Out;
}

TEST_F(AppSimulate, ARefusedSampleProfileFailsNamingTheFileAndWhy) {
    struct Case {
        std::string deck;
        std::string why;
    };
    // Entries are counted from 1 in the messages: a 3 as second element of the deck is "card 2".
    // The cases step just outside the ranges, with -1 for a level or tier from 0 and 0 for a count
    // from 1, and also give a string and a fraction where a whole number belongs. The package has
    // no cards at all, so a refusal for the profile's form has to come before any failure over a
    // missing card.
    const Case cases[] = {
        {"not json", "is not a JSON object"},
        {R"({"Deck": []})", "has no \"Deck\" list of cards"},
        {R"({"Cards": [{"Card": "Strike"}]})", "has no \"Deck\" list of cards"},
        {R"({"Deck": [{"Card": "Strike"}, 3]})", "card 2 is not an object"},
        {R"({"Deck": [{"Enhance": 1}]})", "card 1 has no \"Card\" code"},
        {R"({"Deck": [{"Card": ""}]})", "card 1 has no \"Card\" code"},
        {R"({"Deck": [{"Card": "Strike", "Enhance": -1}]})", "card 1 (Strike): \"Enhance\" is not a level of 0..99"},
        {R"({"Deck": [{"Card": "Strike", "Enhance": "2"}]})", "card 1 (Strike): \"Enhance\" is not a level of 0..99"},
        {R"({"Deck": [{"Card": "Strike"}, {"Card": "Bash", "ContinuousCount": 0}]})", "card 2 (Bash): \"ContinuousCount\" is not a count of 1..9"},
        {R"({"Deck": [{"Card": "Bash", "ContinuousCount": 1.5}]})", "card 1 (Bash): \"ContinuousCount\" is not a count of 1..9"},
        {R"({"Buddies": {"Buddy": "Kitsu"}, "Deck": [{"Card": "Strike"}]})", "has a \"Buddies\" that is not a list"},
        {R"({"Buddies": ["Kitsu"], "Deck": [{"Card": "Strike"}]})", "buddy 1 is not an object"},
        {R"({"Buddies": [{"Tier": 1}], "Deck": [{"Card": "Strike"}]})", "buddy 1 has no \"Buddy\" code"},
        {R"({"Buddies": [{"Buddy": "Kitsu"}, {"Buddy": "Bram", "Tier": -1}], "Deck": [{"Card": "Strike"}]})",
         "buddy 2 (Bram): \"Tier\" is not a tier of 0..99"},
    };
    for (const auto& c : cases) {
        const auto package = WriteCardlessPackage(home_.Path(), &c.deck);
        const Ran r = Simulate({"--battles", "1", "--seed", "4", "--package", package.string(), "--data", (home_.Path() / "data").string()});
        EXPECT_EQ(r.Code, 1) << c.deck;
        // The newline after the reason makes sure the message ends there, with nothing added.
        EXPECT_NE(r.Err.find("SampleProfile.json " + c.why + "\n"), std::string::npos) << c.deck << ": " << r.Err;
        EXPECT_EQ(r.Out.find("battles="), std::string::npos) << c.deck;
    }
}

// The package's documents are read beside the tables with several threads: each set-up failure
// reads as with one thread, a broken map of a chapter outside the campaign is never read as
// one of its maps, and a set-up that fails on an early document says nothing of a later one.
TEST_F(AppSimulate, SetUpFailuresReadTheSameOnOneThreadOrSeveral) {
    struct Case {
        const char* what;
        // Damages the package after it was written complete, so each case differs from the plain
        // one in just what it spoils.
        std::function<void(const std::filesystem::path&)> spoil;
        std::string expected;
        // Text that must not appear: it belongs to a failure the case should not reach, or should
        // not report.
        std::string absent;
    };
    const std::string refusedDeck = R"({"Deck": []})";
    // Chapter_99 is not in the campaign, so its broken map changes nothing, and the failure is the
    // usual one of a package without cards. Where the pools are missing and the profile is refused
    // as well, the pools are reported and the profile is not mentioned.
    const Case cases[] = {
        {"broken campaign map",
         [](const std::filesystem::path& package) {
             std::filesystem::create_directories(package / "Maps");
             std::ofstream(package / "Maps" / "Chapter_02.json", std::ios::binary) << "{\"graph\": \"DungeonMapGraph\", \"nodes\": 3}";
         },
         "cardbattle: the chapter map ", "cannot start"},
        {"broken map outside the campaign",
         [](const std::filesystem::path& package) {
             std::filesystem::create_directories(package / "Maps");
             std::ofstream(package / "Maps" / "Chapter_99.json", std::ios::binary) << "not a map";
         },
         "cardbattle: battle 0 (seed " + std::to_string(SimulatedBattleSeed(4, 0)) + ") cannot start", "chapter map"},
        {"refused profile",
         [&](const std::filesystem::path& package) { std::ofstream(package / "config" / "SampleProfile.json", std::ios::binary) << refusedDeck; },
         "SampleProfile.json has no \"Deck\" list of cards\n", "cannot start"},
        {"missing pools and refused profile",
         [&](const std::filesystem::path& package) {
             std::filesystem::remove(package / "config" / "EncounterPoolConfig.json");
             std::ofstream(package / "config" / "SampleProfile.json", std::ios::binary) << refusedDeck;
         },
         "EncounterPoolConfig.json", "SampleProfile"},
        {"refused pools", [](const std::filesystem::path& package) { std::ofstream(package / "config" / "EncounterPoolConfig.json") << "[1"; },
         "cardbattle: the encounter pools ", "SampleProfile"},
    };
    for (const Case& c : cases) {
        // Holds the error text of the pass with one thread, which comes first; the pass with three
        // threads must give exactly the same text.
        std::string single;
        for (const char* threads : {"1", "3"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + threads + " threads");
            // Removes what the previous pass spoiled. WriteCardlessPackage does not touch the Maps
            // folder, so a broken map would otherwise remain for the next case.
            std::filesystem::remove_all(home_.Path() / "package");
            const auto package = WriteCardlessPackage(home_.Path(), nullptr);
            c.spoil(package);
            const Ran r = Simulate({"--battles", "2", "--seed", "4", "--threads", threads, "--package", package.string(), "--data",
                                    (home_.Path() / "data").string()});
            EXPECT_EQ(r.Code, 1);
            EXPECT_NE(r.Err.find(c.expected), std::string::npos) << r.Err;
            EXPECT_EQ(r.Err.find(c.absent), std::string::npos) << r.Err;
            EXPECT_EQ(r.Out.find("battles="), std::string::npos) << r.Out;
            if (single.empty()) single = r.Err;
            else EXPECT_EQ(r.Err, single);
        }
    }
}

TEST(SimulatedBattleSeed, IsNonNegativeAndSpreadsOverSeedsAndIndices) {
    std::set<int32_t> seen;
    // The seeds include -1 and the largest 32-bit value, where simple arithmetic on seed and index
    // could turn negative or overflow.
    for (int32_t seed : {0, 1, -1, 2147483647}) {
        for (int32_t i = 0; i < 50; ++i) {
            const int32_t derived = SimulatedBattleSeed(seed, i);
            EXPECT_GE(derived, 0);
            seen.insert(derived);
        }
    }
    // Four seeds times fifty indices: 200 different results mean that no two pairs collided.
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(SimulatedBattleSeed(3, 9), SimulatedBattleSeed(3, 9));
}

// ---- whole runs

TEST_F(AppSimulate, BadRunInvocationsPrintTheUsageAndExitTwo) {
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // --battles and --runs are refused together in either order with the same message. 100001 and
    // 65 lie one above the limits of 100000 runs and 64 threads.
    const std::vector<Case> cases = {
        {{"--runs", "3"}, "--seed is required"},
        {{"--runs"}, "--runs needs a number of runs"},
        {{"--runs", "x", "--seed", "1"}, "--runs: 'x' is not a whole number"},
        {{"--runs", "0", "--seed", "1"}, "--runs: 0 is not in 1..100000"},
        {{"--runs", "100001", "--seed", "1"}, "--runs: 100001 is not in 1..100000"},
        {{"--runs", "2", "--seed"}, "--seed needs a seed"},
        {{"--runs", "2", "--seed", "1", "--revive"}, "--revive needs ad or never"},
        {{"--runs", "2", "--seed", "1", "--revive", "always"}, "--revive: 'always' is neither ad nor never"},
        {{"--runs", "2", "--seed", "1", "--battles", "3"}, "--battles and --runs cannot be combined"},
        {{"--battles", "5", "--seed", "2", "--runs", "3"}, "--battles and --runs cannot be combined"},
        {{"--runs", "2", "--seed", "1", "--max-rounds", "3"}, "--max-rounds is for single battles: it needs --battles, not --runs"},
        {{"--runs", "2", "--seed", "4294967296"}, "--seed: 4294967296 is out of range (-2147483648..2147483647)"},
        {{"--runs", "2", "--seed", "1", "extra"}, "unexpected argument 'extra'"},
        {{"--runs", "2", "--seed", "1", "--threads"}, "--threads needs a number of threads"},
        {{"--runs", "2", "--seed", "1", "--threads", "0"}, "--threads: 0 is not in 1..64"},
        {{"--runs", "2", "--seed", "1", "--threads", "65"}, "--threads: 65 is not in 1..64"},
    };
    for (const Case& c : cases) {
        const Ran r = Simulate(c.Args);
        EXPECT_EQ(r.Code, 2) << ::testing::PrintToString(c.Args) << r.Err;
        EXPECT_NE(r.Err.find("cardbattle: " + c.Message), std::string::npos) << ::testing::PrintToString(c.Args) << r.Err;
        EXPECT_NE(r.Err.find("--runs N --seed S"), std::string::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
}

TEST_F(AppSimulate, WholeRunsEndWithTheirSummaryLineAndReplayFromTheSeed) {
    const Ran first = Simulate({"--runs", "8", "--seed", "1"});
    ASSERT_EQ(first.Code, 0) << first.Err;
    const std::string summary = LastLine(first.Out);
    EXPECT_TRUE(std::regex_match(
        summary, std::regex(R"(runs=8 completed=[0-8] win_rate=[01]\.\d{4} avg_floors=\d+\.\d{2} avg_battles=\d+\.\d{2} stuck=[0-8] hash=[0-9a-f]{16})")))
        << summary;
    // All eight runs completed, yet the rate is 0.2500, two wins of eight: completed also counts
    // runs that were lost. The threads test further down pins the same line, so both must change
    // together.
    EXPECT_EQ(summary, "runs=8 completed=8 win_rate=0.2500 avg_floors=14.62 avg_battles=9.62 stuck=0 hash=13e88b1fe47a63ff");
    EXPECT_EQ(Simulate({"--runs", "8", "--seed", "1"}).Out, first.Out);
    EXPECT_NE(LastLine(Simulate({"--runs", "8", "--seed", "2"}).Out), summary);
}

TEST_F(AppSimulate, ARunRevivedByTheAdFightsOnAndNoRunIsStuck) {
    const Ran revived = Simulate({"--runs", "8", "--seed", "1", "--revive", "ad", "--log"});
    ASSERT_EQ(revived.Code, 0) << revived.Err;
    const std::string summary = LastLine(revived.Out);
    EXPECT_TRUE(std::regex_match(summary, std::regex(R"(runs=8 completed=8 .* stuck=0 hash=[0-9a-f]{16})"))) << summary;
    // The sample heroes fall: the revive is taken, and the revived hero's fight ends.
    size_t revives = 0;
    // Counts the runs whose end line says that the revive was used; the newline after the 1 ties
    // the match to the end of that line.
    for (size_t at = revived.Out.find("revives 1\n"); at != std::string::npos; at = revived.Out.find("revives 1\n", at + 1)) ++revives;
    EXPECT_GE(revives, 1u) << revived.Out;
    // The same seed without revives must sum up differently, which shows that the option reaches
    // the play and not just the log.
    EXPECT_NE(summary, LastLine(Simulate({"--runs", "8", "--seed", "1", "--revive", "never"}).Out));
}

// Battles take workers as runs do: more battles than the workers may play ahead, logged, and
// the output is one thread's to the byte, the golden summary included.
TEST_F(AppSimulate, BattlesOnSeveralThreadsPrintWhatOneThreadPrints) {
    const std::vector<std::string> args{"--battles", "64", "--seed", "45", "--log"};
    const Ran single = Simulate(args);
    ASSERT_EQ(single.Code, 0) << single.Err;
    // Both counts are compared with the output of one thread, heading by heading and in order, so
    // workers that finish early must not print early.
    for (const char* threads : {"2", "4"}) {
        std::vector<std::string> threaded = args;
        threaded.insert(threaded.end(), {"--threads", threads});
        const Ran ran = Simulate(threaded);
        ASSERT_EQ(ran.Code, 0) << threads << ": " << ran.Err;
        EXPECT_EQ(ran.Out, single.Out) << threads;
    }
    // The same golden as in SixtyFourBattlesGolden, here with three threads and no log; regenerate
    // both together.
    EXPECT_EQ(LastLine(Simulate({"--battles", "64", "--seed", "45", "--threads", "3"}).Out),
              "battles=64 wins=64 win_rate=1.0000 avg_turns=2.14 stuck=0 hash=67ee1ace6d58f2d8");
}

TEST_F(AppSimulate, RunsOnSeveralThreadsPrintWhatOneThreadPrints) {
    // Revived runs fight more battles, so the workers' battles overlap in time; more runs than
    // the workers may play ahead, so the summary waits for late runs too.
    const std::vector<std::string> args{"--runs", "40", "--seed", "3", "--revive", "ad", "--log"};
    const Ran single = Simulate(args);
    ASSERT_EQ(single.Code, 0) << single.Err;
    // "1" is given explicitly too, to show that naming one thread is the same as leaving the
    // option out.
    for (const char* threads : {"1", "2", "4"}) {
        std::vector<std::string> threaded = args;
        threaded.insert(threaded.end(), {"--threads", threads});
        const Ran ran = Simulate(threaded);
        ASSERT_EQ(ran.Code, 0) << threads << ": " << ran.Err;
        // Compared ahead of the full output, so a failure shows whether the results differ or just
        // the log lines.
        EXPECT_EQ(LastLine(ran.Out), LastLine(single.Out)) << threads;
        EXPECT_EQ(ran.Out, single.Out) << threads;
    }
    EXPECT_EQ(LastLine(Simulate({"--runs", "8", "--seed", "1", "--threads", "4"}).Out),
              "runs=8 completed=8 win_rate=0.2500 avg_floors=14.62 avg_battles=9.62 stuck=0 hash=13e88b1fe47a63ff");
}

TEST_F(AppSimulate, TheRunLogShowsEachRunsRoomsAndBattlesAndKeepsTheSummary) {
    const Ran plain = Simulate({"--runs", "2", "--seed", "7"});
    const Ran logged = Simulate({"--runs", "2", "--seed", "7", "--log"});
    ASSERT_EQ(logged.Code, 0) << logged.Err;
    EXPECT_EQ(LastLine(logged.Out), LastLine(plain.Out));
    // The headings carry each run's derived seed, not the 7 of the command line.
    for (const int32_t index : {0, 1})
        EXPECT_NE(logged.Out.find("run " + std::to_string(index) + " seed " + std::to_string(SimulatedRunSeed(7, index)) + " "),
                  std::string::npos)
            << logged.Out;
    // The room on floor 0 must be a Monster room in at least one of the two runs.
    EXPECT_TRUE(std::regex_search(logged.Out, std::regex(R"(\n  room 0:\d+ Monster\n)"))) << logged.Out;
    EXPECT_NE(logged.Out.find("    battle\n"), std::string::npos) << logged.Out;
    // RunEnds below reads this same line, so a change of its wording has to be made in both
    // places.
    EXPECT_TRUE(std::regex_search(logged.Out, std::regex(R"(\n  end (success|failure|stuck) chapter \d+ rooms \d+ battles \d+ revives [01]\n)")))
        << logged.Out;
}

// The lines of a run log's "  end ..." lines: (outcome, chapter, rooms) per run, in run order.
struct RunEnd {
    std::string Outcome;
    // Counted from 0: the campaign's third chapter is 2.
    int Chapter = 0;
    // The rooms the run reports at its end; the floors line counts runs by this number.
    int Rooms = 0;
};
std::vector<RunEnd> RunEnds(const std::string& log) {
    // Static, so the pattern is compiled once. It stops at "battles" and leaves the line's own
    // newline unread, so a following end line can still match its leading "\n". For "  end failure
    // chapter 1 rooms 9 battles 7" the groups give {"failure", 1, 9}.
    static const std::regex end(R"(\n  end (success|failure|stuck) chapter (\d+) rooms (\d+) battles)");
    std::vector<RunEnd> ends;
    for (std::sregex_iterator it(log.begin(), log.end(), end), last; it != last; ++it)
        ends.push_back({(*it)[1].str(), std::stoi((*it)[2].str()), std::stoi((*it)[3].str())});
    return ends;
}

// The line before the last one.
std::string LineBeforeLast(const std::string& text) {
    // Finds the last line's text from the back, cuts it off and takes the last line of what
    // remains. "floors: 3:1\nruns=1\n" gives "floors: 3:1"; a text with a single line gives an
    // empty string.
    const std::string last = LastLine(text);
    const size_t lastStart = text.rfind(last);
    if (lastStart == std::string::npos || lastStart == 0) return {};
    return LastLine(text.substr(0, lastStart));
}

TEST_F(AppSimulate, TheFloorsLineCountsEveryRunByTheFloorsItReachedAboveTheSummary) {
    const Ran logged = Simulate({"--runs", "20", "--seed", "5", "--log"});
    ASSERT_EQ(logged.Code, 0) << logged.Err;
    const std::vector<RunEnd> ends = RunEnds(logged.Out);
    ASSERT_EQ(ends.size(), 20u) << logged.Out;
    // Rooms reached to number of runs, counted from the log as an independent reference for the
    // floors line.
    std::map<int, int> expected;
    for (const RunEnd& end : ends) ++expected[end.Rooms];
    // With a single floor count the order check below would have nothing to compare.
    ASSERT_GE(expected.size(), 2u) << "the seed range should spread over several floors";

    const std::string floors = LineBeforeLast(logged.Out);
    ASSERT_TRUE(std::regex_match(floors, std::regex(R"(floors:( \d+:\d+)+)"))) << floors;
    std::map<int, int> shown;
    // Starts below 0, so a first entry for zero floors would be accepted as well.
    int previous = -1;
    std::istringstream pairs(floors.substr(std::string("floors:").size()));
    for (std::string pair; pairs >> pair;) {
        // Each pair is floors, colon, runs: "9:4" says that four runs reached nine floors.
        const int at = std::stoi(pair.substr(0, pair.find(':')));
        EXPECT_GT(at, previous) << "fewest floors first, each once: " << floors;
        previous = at;
        shown[at] = std::stoi(pair.substr(pair.find(':') + 1));
    }
    // Equal maps mean that each of the twenty runs was counted once and that no floor was added or
    // left out.
    EXPECT_EQ(shown, expected) << floors;

    // The plain output has the same two last lines; the summary stays the last.
    const Ran plain = Simulate({"--runs", "20", "--seed", "5"});
    EXPECT_EQ(LineBeforeLast(plain.Out), floors);
    EXPECT_EQ(LastLine(plain.Out), LastLine(logged.Out));
    EXPECT_EQ(LastLine(plain.Out).rfind("runs=20 ", 0), 0u) << plain.Out;
}

// The sample campaign is winnable and long: over a fixed seed range the bot wins some whole runs
// but not most, and many runs reach the campaign's last chapter (the third, index 2).
TEST_F(AppSimulate, TheBotWinsSomeSampleRunsAndManyReachTheLastChapter) {
    const Ran logged = Simulate({"--runs", "120", "--seed", "1", "--log"});
    ASSERT_EQ(logged.Code, 0) << logged.Err;
    const std::vector<RunEnd> ends = RunEnds(logged.Out);
    ASSERT_EQ(ends.size(), 120u);
    // Taken from the end lines of the log and not from the summary, so that the summary's rate can
    // be checked against them at the end.
    int wins = 0, lastChapter = 0, stuck = 0;
    for (const RunEnd& end : ends) {
        if (end.Outcome == "success") {
            ++wins;
            EXPECT_EQ(end.Chapter, 2) << "a run is won only in the last chapter";
        }
        if (end.Outcome == "stuck") ++stuck;
        if (end.Chapter == 2) ++lastChapter;
    }
    EXPECT_EQ(stuck, 0);
    // Between 10% and 60% of the runs won, at least a quarter reaching the last chapter.
    EXPECT_GE(wins, 12) << "wins " << wins << " of 120";
    EXPECT_LE(wins, 72) << "wins " << wins << " of 120";
    EXPECT_GE(lastChapter, 30) << "last chapter reached by " << lastChapter << " of 120";
    // The printed rate must follow from the counted wins: 30 wins would give 30 / 120, shown as
    // 0.2500.
    EXPECT_NE(LastLine(logged.Out).find(" win_rate=" + Fixed(wins / 120.0, 4) + " "), std::string::npos) << LastLine(logged.Out);
}

// The sample's spirits take part: runs that took the Spirit Bell summon its Ember Wisp and are
// never refused for a missing spirit template, and without the template the same runs are
// refused their spirits and play differently.
TEST_F(AppSimulate, SampleRunsSummonTheirSpiritsAndAPackageWithoutTheSpiritTemplateRefusesThem) {
    // The logged error both halves count. If its wording changes, the first half still finds 0;
    // the second half, which needs more than 0, is the one that then fails.
    const std::string refused = "[SpiritHandler] CreaturePrefabConfig 또는 SpiritPrefabRef가 없습니다";
    const std::vector<std::string> args{"--runs", "40", "--seed", "1"};
    std::string shipped;
    {
        // Limited to this block, so the first capture has ended before the second one starts and
        // their counts stay separate.
        log::LogCapture capture;
        const Ran r = Simulate(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(capture.Count(log::Level::Error, refused), 0);
        shipped = LastLine(r.Out);
    }
    const auto package = home_.Path() / "package";
    std::filesystem::copy(CB_APP_TEST_PACKAGE, package, std::filesystem::copy_options::recursive);
    // Replaces one config file in the copied package; the rest stays as shipped, so a different
    // summary comes from this change.
    std::ofstream(package / "config" / "CreaturePrefabConfig.json", std::ios::binary | std::ios::trunc) << R"({"_spiritPrefabRef": ""})";
    std::vector<std::string> without = args;
    without.insert(without.end(), {"--package", package.string(), "--data", (home_.Path() / "data").string()});
    log::LogCapture capture;
    const Ran r = Simulate(without);
    // A refused spirit is logged as an error, but the runs go on and the command succeeds.
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_GT(capture.Count(log::Level::Error, refused), 0) << "no run of the range holds a spirit: pick another";
    EXPECT_NE(LastLine(r.Out), shipped);
}

// Unlike Simulate it adds no command word, so an empty list starts the default job. clockSeed
// stands in for the seed the clock would give, which makes the job repeatable.
Ran Program(const std::vector<std::string>& args, int32_t clockSeed) {
    std::ostringstream out, err;
    const int code = Run(args, out, err, clockSeed);
    return {code, out.str(), err.str()};
}

// The words of a printed command line, without the program's name.
std::vector<std::string> CommandWords(const std::string& line) {
    // Splits at white space, so an argument that itself contains a space would fall apart.
    // "cardbattle simulate --runs 1" becomes "simulate", "--runs", "1".
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (!words.empty() && words.front() == "cardbattle") words.erase(words.begin());
    return words;
}

TEST_F(AppSimulate, TheDefaultJobPlaysOneLoggedRunThatItsReplayLinePlaysAgain) {
    for (const int32_t seed : {1, 987654321}) {
        SCOPED_TRACE(seed);
        const Ran job = Program({}, seed);
        ASSERT_EQ(job.Code, 0) << job.Err;
        const std::string heading =
            std::string("cardbattle ") + CB_APP_TEST_VERSION + ": one auto-played run of the sample campaign, seed " + std::to_string(seed) + "\n";
        ASSERT_EQ(job.Out.rfind(heading, 0), 0u) << job.Out;
        const std::string replay = LastLine(job.Out);
        // The prefix is eight characters long; substr(8) below leaves the command itself. The
        // replay is run with clock seed 0, so it can repeat the job just through the --seed it
        // names.
        ASSERT_EQ(replay.rfind("replay: ", 0), 0u) << replay;
        EXPECT_EQ(replay, "replay: cardbattle simulate --runs 1 --seed " + std::to_string(seed) + " --log");
        // The named command prints exactly what the job printed between its heading and that line.
        const Ran again = Program(CommandWords(replay.substr(8)), 0);
        ASSERT_EQ(again.Code, 0) << again.Err;
        EXPECT_EQ(heading + again.Out + replay + "\n", job.Out);
        // And it is a logged run: its rooms, its battles and the run's summary line.
        EXPECT_TRUE(std::regex_search(job.Out, std::regex(R"(\n  room 0:\d+ \w+\n)"))) << job.Out;
        EXPECT_NE(job.Out.find("    battle\n"), std::string::npos) << job.Out;
        EXPECT_NE(job.Out.find("\nruns=1 completed=1 "), std::string::npos) << job.Out;
    }
    // The clock's seed must reach the run: two different values print different jobs.
    EXPECT_NE(Program({}, 2).Out, Program({}, 1).Out);
    // A job logged in another language names it, so its replay prints the same lines.
    const Ran korean = Program({"--lang", "ko"}, 5);
    ASSERT_EQ(korean.Code, 0) << korean.Err;
    const std::string replay = LastLine(korean.Out);
    EXPECT_EQ(replay, "replay: cardbattle simulate --runs 1 --seed 5 --log --lang ko");
    const Ran again = Program(CommandWords(replay.substr(8)), 0);
    // First shows that the replay is in Korean, then that its whole output appears unchanged
    // inside the job's.
    EXPECT_NE(again.Out.find("1턴 시작\n"), std::string::npos) << again.Out.substr(0, 2000);
    EXPECT_NE(korean.Out.find(again.Out), std::string::npos);
}

TEST_F(AppSimulate, TheDefaultJobTakesNoArgumentsAndFailsAsItsRunWould) {
    const Ran extra = Program({"now"}, 1);
    // A bare word is taken as a command name, so this is a refused command line with exit code 2.
    EXPECT_EQ(extra.Code, 2);
    EXPECT_NE(extra.Err.find("cardbattle: unknown command 'now'"), std::string::npos) << extra.Err;
    testsupport::TempDir empty;
    // An option without a command still starts the default job, here with a package folder that
    // holds no tables; the job then fails with 1.
    const Ran unloaded = Program({"--package", empty.Path().string()}, 1);
    EXPECT_EQ(unloaded.Code, 1);
    EXPECT_NE(unloaded.Err.find("the game tables could not be loaded"), std::string::npos) << unloaded.Err;
    EXPECT_EQ(unloaded.Out.find("replay:"), std::string::npos) << "no replay line for a run that did not play";
}

TEST(ClockSeed, IsTheLowThirtyOneBitsOfTheMilliseconds) {
    // Bit 31 and those above it are dropped: 0x80000000 has just that bit and gives 0, 0x80000001
    // gives 1. In -1 all bits are set, so the lowest 31 remain as 0x7fffffff. No result can be
    // negative.
    const std::pair<int64_t, int32_t> cases[] = {
        {0, 0}, {12345, 12345}, {0x7fffffff, 0x7fffffff}, {0x80000000LL, 0}, {0x80000001LL, 1}, {1798000000123LL, static_cast<int32_t>(1798000000123LL & 0x7fffffff)}, {-1, 0x7fffffff}};
    for (const auto& [ms, seed] : cases) {
        EXPECT_EQ(ClockSeedFrom(ms), seed) << ms;
        EXPECT_GE(ClockSeedFrom(ms), 0) << ms;
    }
}

TEST(SimulatedRunSeed, NeighbouringSeedsAndIndicesGiveUnrelatedNonNegativeSeeds) {
    // Holds the results of all 64 pairs. A plain sum of seed and index would fail here, since (0,
    // 1) and (1, 0) would give the same value; insert reports such a repeat, and the message names
    // the pair.
    std::set<int32_t> seen;
    for (int32_t seed : {0, 1, 2, -1})
        for (int32_t index = 0; index < 16; ++index) {
            const int32_t value = SimulatedRunSeed(seed, index);
            EXPECT_GE(value, 0);
            EXPECT_TRUE(seen.insert(value).second) << seed << " " << index;
        }
    // Pins the derivation itself. If it changed, a seed would stand for other runs, and the pinned
    // run summaries above would move with it.
    EXPECT_EQ(SimulatedRunSeed(1, 0), 1366920328);
}

}  // namespace
}  // namespace cb::app
