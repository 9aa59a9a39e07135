/*
 * Runs the command-line program inside the test process, with its two output streams captured, and
 * checks the exit code, the text and the files it leaves behind. Most tests go through RunApp;
 * those about tables first write a small package into a temporary folder and point the program at
 * it by option or environment variable. An exit code of 0 means success, 1 a failure while working
 * and 2 a refused invocation. Environment variables and the account ports belong to the whole
 * process, so a test that changes them has to put them back or clear them.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "session/auth/AccountLink.h"
#include "support/Corpus.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/StoreFixture.h"
#include "support/SourceTree.h"

namespace cb::app {
namespace {

using tables::testing::ShippedContent;
using tables::testing::WriteShippedDb;

struct RunResult {
    int Code = 0;
    std::string Out;
    std::string Err;
};

// The braces at the end fill RunResult in its declaration order, so the fields there must stay as
// code, output, errors. An exception that escapes Run is not caught here and fails the calling
// test.
RunResult RunApp(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable instead of setting it. The name is kept as a pointer and
    // used again in the destructor, so it must outlive the object, as a string literal does. The
    // value may be a temporary, because setenv copies it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before the change, because the pointer from getenv
        // may not stay valid after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means that the variable did not exist before, which is different from
        // one set to empty text, so it is removed again and not set to "".
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AppReport : public ::testing::Test {
protected:
    // Package and Data only build paths under the test's temporary folder; neither creates the
    // folder it names.
    std::filesystem::path Package() const { return dir_.Path() / "package"; }
    std::filesystem::path Data() const { return dir_.Path() / "data"; }

    // A package whose tables hold two cards and one stat, as version 7.
    void WritePackage() {
        tables::SpecRowSet rows;
        rows.Card.resize(2);
        rows.Card[0].Id = 1;
        rows.Card[1].Id = 2;
        rows.Stat.resize(1);
        rows.Stat[0].Id = 1;
        // The report shows the two numbers again: 7 as the version of the game tables and 3 as
        // that of the language table.
        WriteShippedDb(Package() / "specdata",
                       ShippedContent::Usual(7, tables::SpecPayloadWriter::Write(rows), 3, "{\"LocalizationTable\": []}"));
    }

    testsupport::TempDir dir_;
};

TEST_F(AppReport, LoadsTheShippedTablesFromTheCopyInTheDataFolderAndReportsThem) {
    WritePackage();
    // The capture starts before the run so that the password check at the end of the test sees the
    // entries logged during loading.
    log::LogCapture capture;
    const auto result = RunApp({"report", "--data", Data().string(), "--package", Package().string()});
    ASSERT_EQ(result.Code, 0) << result.Err;
    // The sheet count takes in the empty sheets. Only Card and Stat were given rows, hence 42
    // sheets but 2 with rows.
    EXPECT_NE(result.Out.find("game tables: version 7, 42 sheets, 2 with rows\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("  Card                         2 rows\n"), std::string::npos) << result.Out;
    // One row takes the singular, and the blanks that line up the count column are part of the
    // expected text.
    EXPECT_NE(result.Out.find("  Stat                         1 row\n"), std::string::npos) << result.Out;
    // The search is case-sensitive, so the summary line that begins with "buff behaviours" does
    // not count as a listed Buff sheet.
    EXPECT_EQ(result.Out.find("Buff"), std::string::npos) << "empty sheets are not listed";
    EXPECT_NE(result.Out.find("language table: version 3\n"), std::string::npos) << result.Out;

    // The shipped database was copied into the data folder and the copy marked with the app's
    // version and the packaged file's digest in the preferences file.
    EXPECT_TRUE(std::filesystem::exists(Data() / "streaming" / "specdata"));
    std::ifstream prefs(Data() / "preferences.json");
    const auto stored = nlohmann::json::parse(prefs);
    EXPECT_EQ(stored.value("SpecDbCopiedVersion_specdata", ""), CB_APP_TEST_VERSION);
    // A missing key falls back to empty text, whose size of 0 fails the check just as a digest of
    // the wrong length does.
    EXPECT_EQ(stored.value("SpecDbCopiedDigest_specdata", "").size(), 64u) << stored.dump();

    // No password reaches the log or the screen.
    const std::string password = tables::SpecDbKeySettings::DefaultShippedDbPassword();
    for (const auto& entry : capture.Entries()) EXPECT_EQ(entry.Message.find(password), std::string::npos);
    EXPECT_EQ(result.Out.find(password), std::string::npos);
}

TEST_F(AppReport, AMissingOrUnreadableShippedDatabaseFailsWithItsPath) {
    log::LogCapture capture;
    std::filesystem::create_directories(Package());
    // The package folder exists here but holds no database, so the failure has to name the file
    // expected inside it.
    auto result = RunApp({"report", "--data", Data().string(), "--package", Package().string()});
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Err.find((Package() / "specdata").string()), std::string::npos) << result.Err;

    // A file that is no database (or was written under another password).
    std::filesystem::create_directories(Package());
    std::ofstream(Package() / "specdata") << "not a database";
    // A second data folder keeps anything the first run left behind out of this result.
    result = RunApp({"report", "--data", (dir_.Path() / "data2").string(), "--package", Package().string()});
    EXPECT_EQ(result.Code, 1);
    // The capture covers both runs, so this asks for at least one error line between them and does
    // not tie it to either.
    EXPECT_GE(capture.Count(log::Level::Error, "[SpecDataManager]"), 1);
}

TEST_F(AppReport, TheDataFolderDefaultsToTheUsersDataHome) {
    WritePackage();
    {
        // The variable names the parent folder, and the program adds its own "cardbattle" folder
        // below it. The temporary string lives until the constructor has returned, which is long
        // enough for setenv to copy it.
        ScopedEnv xdg("XDG_DATA_HOME", (dir_.Path() / "xdg").string().c_str());
        const auto result = RunApp({"report", "--package", Package().string()});
        ASSERT_EQ(result.Code, 0) << result.Err;
        EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "xdg" / "cardbattle" / "streaming" / "specdata"));
    }
    {
        // With this variable gone the program falls back to .local/share under HOME. The two
        // guards are undone in reverse order at the end of the block.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (dir_.Path() / "home").string().c_str());
        const auto result = RunApp({"report", "--package", Package().string()});
        ASSERT_EQ(result.Code, 0) << result.Err;
        EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "home" / ".local" / "share" / "cardbattle" / "streaming" /
                                            "specdata"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        const auto result = RunApp({"report", "--package", Package().string()});
        // With neither variable set there is no default folder to use, so the run is refused as a
        // usage error that points to the option.
        EXPECT_EQ(result.Code, 2);
        EXPECT_NE(result.Err.find("pass --data DIR"), std::string::npos);
    }
}

TEST_F(AppReport, ByDefaultItShipsWhatTheBuildMadeFromTheContent) {
    std::ifstream versionFile(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "version.json");
    const auto versions = nlohmann::json::parse(versionFile);
    // The expected version is read from the content itself, so raising it there needs no change in
    // this test.
    const int version = versions["GameTables"]["Version"];
    const auto result = RunApp({"report", "--data", Data().string()});
    ASSERT_EQ(result.Code, 0) << result.Err;
    EXPECT_NE(result.Out.find("game tables: version " + std::to_string(version) + ", 42 sheets"), std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("  Card_Ability "), std::string::npos) << result.Out;

    // Every authored buff behaviour reads through the classes the program registers.
    std::ifstream buffFile(std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "tables" / "Buff.json");
    const auto buffs = nlohmann::json::parse(buffFile);
    size_t withBehavior = 0;
    // Rows without the key are left out, which matches how the program counts: a row with no
    // behaviour cell is neither read nor unreadable.
    for (const auto& row : buffs) withBehavior += row.contains("Behavior") ? 1 : 0;
    // Without this check, content with no behaviours would let "0 of 0 rows read" pass and prove
    // nothing.
    ASSERT_GT(withBehavior, 0u);
    const std::string n = std::to_string(withBehavior);
    // The line break straight after "read" matters: a list of unreadable rows would stand between
    // the two and break the match.
    EXPECT_NE(result.Out.find("buff behaviours: " + n + " of " + n + " rows read\n"), std::string::npos) << result.Out;
    // The configuration assets ship in the content's layout and all read.
    EXPECT_NE(result.Out.find("configuration assets: 8 of 8 read\n"), std::string::npos) << result.Out;
    // And every other behaviour cell of the authored content reads through them.
    for (const char* label : {"card", "relic", "reward", "spirit"}) {
        const auto at = result.Out.find(std::string(label) + " behaviours: ");
        ASSERT_NE(at, std::string::npos) << label;
        // Cuts out just this label's line, from the label up to the next line break, so that an
        // unreadable row of another sheet is not blamed on this one.
        const std::string line = result.Out.substr(at, result.Out.find('\n', at) - at);
        EXPECT_EQ(line.find("unreadable"), std::string::npos) << line;
    }
}

TEST_F(AppReport, BuffRowsWhoseBehaviourDoesNotReadAreNamed) {
    tables::SpecRowSet rows;
    rows.Buff.resize(3);
    rows.Buff[0].Id = 1;
    rows.Buff[0].CodeName = "Poison";
    rows.Buff[0].Behavior = R"({"$type":"BuffBhDotDamage","damagePercent":10})";
    rows.Buff[1].Id = 2;
    rows.Buff[1].CodeName = "Bad";
    // The JSON is well formed but names a class that is not registered, so this row tests the
    // class lookup and not the parser.
    rows.Buff[1].Behavior = R"({"$type":"BuffBhNoSuchClass"})";
    rows.Buff[2].Id = 3;
    rows.Buff[2].CodeName = "Plain";  // no behaviour cell: not counted
    WriteShippedDb(Package() / "specdata",
                   ShippedContent::Usual(7, tables::SpecPayloadWriter::Write(rows), 3, "{\"LocalizationTable\": []}"));
    log::LogCapture capture;
    const auto result = RunApp({"report", "--data", Data().string(), "--package", Package().string()});
    ASSERT_EQ(result.Code, 0) << result.Err;
    // Of three rows one has no cell, so two count. Poison reads and Bad does not, which gives 1 of
    // 2. A buff is named by its code name, and the exit code stays 0 because an unreadable
    // behaviour does not fail the report.
    EXPECT_NE(result.Out.find("buff behaviours: 1 of 2 rows read (unreadable: Bad)\n"), std::string::npos) << result.Out;
    EXPECT_EQ(capture.Count(log::Level::Warning, "[Buff]"), 1);
}

TEST_F(AppReport, ANewPackageUnderTheSameAppVersionReplacesTheCopy) {
    WritePackage();
    // This first run leaves a copy of version 7 in the data folder, which the second run must not
    // go on using.
    ASSERT_EQ(RunApp({"report", "--data", Data().string(), "--package", Package().string()}).Code, 0);
    // The same app version ships other tables: the next start reads them, not the old copy.
    tables::SpecRowSet rows;
    rows.Card.resize(3);
    for (int i = 0; i < 3; ++i) rows.Card[static_cast<size_t>(i)].Id = i + 1;
    WriteShippedDb(Package() / "specdata",
                   ShippedContent::Usual(8, tables::SpecPayloadWriter::Write(rows), 3, "{\"LocalizationTable\": []}"));
    // Same data folder and same app version as before; only the package's content has changed, so
    // the app version alone cannot decide whether the copy is current.
    const auto result = RunApp({"report", "--data", Data().string(), "--package", Package().string()});
    ASSERT_EQ(result.Code, 0) << result.Err;
    // The new tables have three cards and no stat, so a single sheet has rows. A stale copy would
    // still report version 7 and 2 sheets with rows.
    EXPECT_NE(result.Out.find("game tables: version 8, 42 sheets, 1 with rows\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("  Card                         3 rows\n"), std::string::npos) << result.Out;
}

TEST_F(AppReport, EverySheetWithBehaviourCellsIsCountedAndItsUnreadableRowsNamed) {
    tables::SpecRowSet rows;
    rows.Card_Ability.resize(3);
    rows.Card_Ability[0].Id = 11;
    // This column holds a list of behaviours, and one entry with an unknown class is enough to
    // make the whole row unreadable.
    rows.Card_Ability[0].ExecuteBehaviors = R"([{"$type":"CardBhNoSuchClass"}])";
    rows.Card_Ability[1].Id = 12;  // no behaviour cell: not counted
    rows.Card_Ability[2].Id = 13;
    // An empty list is still a filled cell: it counts and it reads. Together with row 11, which
    // fails, and row 12, which has no cell, that gives 1 of 2.
    rows.Card_Ability[2].ExecuteBehaviors = "[]";
    rows.Spirit.resize(1);
    rows.Spirit[0].Id = 5;
    rows.Spirit[0].DestroyConditionsJson = R"([{"$type":"SpiritDcTurnCount"}])";  // a creature class
    rows.Relics.resize(1);
    rows.Relics[0].Id = 9;
    // Text that is not JSON at all is reported like an unknown class: the row counts, is named as
    // unreadable, and the run goes on.
    rows.Relics[0].AcquireBehaviors = "not json";
    WriteShippedDb(Package() / "specdata",
                   ShippedContent::Usual(7, tables::SpecPayloadWriter::Write(rows), 3, "{\"LocalizationTable\": []}"));
    log::LogCapture capture;
    const auto result = RunApp({"report", "--data", Data().string(), "--package", Package().string()});
    ASSERT_EQ(result.Code, 0) << result.Err;
    // These sheets are named by sheet and Id, unlike the buffs, which go by code name.
    EXPECT_NE(result.Out.find("card behaviours: 1 of 2 rows read (unreadable: Card_Ability Id 11)\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("spirit behaviours: 1 of 1 rows read\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("relic behaviours: 0 of 1 rows read (unreadable: Relics Id 9)\n"), std::string::npos) << result.Out;
    // No reward rows were written, and the line is still printed with zeros instead of being left
    // out.
    EXPECT_NE(result.Out.find("reward behaviours: 0 of 0 rows read\n"), std::string::npos) << result.Out;
    // A package without the configuration assets plays on their defaults and says so.
    EXPECT_NE(result.Out.find("configuration assets: 0 of 8 read (defaults: GameBalanceSO, MapGenerationConfig,"), std::string::npos)
        << result.Out;
}

TEST(AppCommandLine, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"--data"}, {"--package", ""}, {"--bogus"}, {"fly"}, {"lz4-pack", "only-one"}};
    // The argument list is added to each check's message, since a bare exit code would not tell
    // which case failed.
    for (const auto& args : cases) {
        const auto result = RunApp(args);
        EXPECT_EQ(result.Code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.Err.find("usage: cardbattle"), std::string::npos) << ::testing::PrintToString(args);
    }
    const auto help = RunApp({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("lz4-unpack"), std::string::npos);
}

// The program binds the guest id's generator before any command: the ids it gives are random
// version-4 GUIDs, and starting over stores one of them.
TEST(AppCommandLine, BindsTheSecureGuidPortAtStart) {
    // Clears the ports first, so a generator found after the run must have been bound by that run
    // and not by an earlier test.
    session::AccountLink::BindPorts({});
    EXPECT_EQ(RunApp({"--help"}).Code, 0);
    const auto newGuid = session::AccountLink::BoundPorts().NewGuid;
    ASSERT_TRUE(newGuid);
    // The fixed 4 opens the third group as the version digit, and the fourth group must begin with
    // 8, 9, a or b, which marks the standard variant.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string first = newGuid();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_NE(newGuid(), first);

    MemoryPreferences preferences;
    // Starts from a copy of the bound ports, so the generator under test stays in place and only
    // the preferences are swapped for the ones in memory.
    session::AccountLink::Ports ports = session::AccountLink::BoundPorts();
    ports.Preferences = &preferences;
    session::AccountLink::BindPorts(ports);
    auto startOver = session::AccountLink::StartNewGuestAsync();
    ASSERT_TRUE(startOver.IsCompleted());
    startOver.Result();
    const std::string stored = preferences.GetString(session::AccountLink::PREF_GUEST_ID, "");
    ASSERT_TRUE(stored.starts_with("Account_")) << stored;
    // "Account_" is 8 characters long, so the GUID starts at index 8.
    EXPECT_TRUE(std::regex_match(stored.substr(8), form)) << stored;
    // The ports hold a pointer to the local preferences, so they are cleared before that object
    // goes out of scope.
    session::AccountLink::BindPorts({});
}

// A data folder that cannot be written is refused in one line naming it, before the tables'
// copy is tried (which would fail with the store's own lines). Root writes anywhere: there is
// nothing to refuse then.
TEST(AppCommandLine, AReadOnlyDataFolderFailsInOneLine) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    testsupport::TempDir dir;
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    // Read and execute let the owner list and enter the folder but not create anything in it.
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto result = RunApp({"report", "--data", data.string()});
    // The permissions come back before the checks, so the folder is an ordinary one again whatever
    // they find.
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    EXPECT_EQ(result.Code, 1);
    // Compares the whole error text, not a part of it, so any extra line from the store would fail
    // here.
    EXPECT_EQ(result.Err, "cardbattle: --data: " + data.string() + " is not writable\n");
}

// The refusal leaves the input as it was (a packed block written over it would lose it), also
// when OUT is a link to it.
TEST(AppCommandLine, Lz4PackRefusesToWriteOverItsInput) {
    testsupport::TempDir dir;
    const auto plain = dir.Path() / "plain.txt";
    std::ofstream(plain, std::ios::binary) << "cards cards cards cards";
    const auto before = testsupport::ReadFileBytes(plain);
    const auto link = dir.Path() / "link.txt";
    std::filesystem::create_symlink(plain, link);
    // The first round gives the same path twice. The second gives a different path that leads to
    // the same file, which a comparison of the path texts would miss.
    for (const auto& out : {plain, link}) {
        const auto result = RunApp({"lz4-pack", plain.string(), out.string()});
        EXPECT_EQ(result.Code, 2) << out;
        EXPECT_NE(result.Err.find("is the same file as IN"), std::string::npos) << result.Err;
        EXPECT_EQ(testsupport::ReadFileBytes(plain), before) << out;
    }
}

TEST(AppCommandLine, Lz4PackAndUnpackRoundTrip) {
    testsupport::TempDir dir;
    const auto plain = dir.Path() / "plain.txt";
    std::ofstream(plain, std::ios::binary) << "cards cards cards cards";
    ASSERT_EQ(RunApp({"lz4-pack", plain.string(), (dir.Path() / "block").string()}).Code, 0);
    ASSERT_EQ(RunApp({"lz4-unpack", (dir.Path() / "block").string(), (dir.Path() / "back.txt").string()}).Code, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "back.txt"), testsupport::ReadFileBytes(plain));
    // Not a block: refused.
    EXPECT_EQ(RunApp({"lz4-unpack", plain.string(), (dir.Path() / "x").string()}).Code, 1);
}

}  // namespace
}  // namespace cb::app

namespace cb::app {
namespace {

// The map command loads the shipped tables as the start does; its tests keep the copy out of
// the user's data folder.
class AppMap : public ::testing::Test {
protected:
    // Must stay declared before xdg_, whose initialiser reads this path. Destruction runs the
    // other way round, so the variable is restored before the folder goes.
    testsupport::TempDir home_;
    ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string().c_str()};
};

TEST_F(AppMap, PrintsTheGeneratedMapOfAChapterAndSeed) {
    const RunResult first = RunApp({"map", "2", "12345"});
    ASSERT_EQ(first.Code, 0) << first.Err;
    // No encounter seed was passed, so the program supplies this one. Its fixed value pins the
    // result for this chapter and seed, and the minus sign is part of it.
    EXPECT_NE(first.Out.find("chapter 2, map seed 12345, encounter seed -1590900175, generator 1"), std::string::npos);
    // Ten rows below the boss: the boss alone on row 10, the start alone on row 0, the middle
    // anchor row of treasure rooms on row 2 and rest rooms on row 9.
    std::istringstream lines(first.Out);
    std::map<int, std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        int row = 0;
        char rest[256] = {};
        // Only lines that begin with a number and have text after it give two matches, so headings
        // are skipped. The blanks in the format also swallow the padding before the first room, so
        // the stored text starts with a room sign. The width of 255 leaves one byte of the buffer
        // for the closing zero.
        if (std::sscanf(line.c_str(), "%3d  %255[^\n]", &row, rest) == 2) rows[row] = rest;
    }
    // Rows 0 to 10 make 11. The count is asserted first because indexing the map below would add
    // an empty text for a missing row, and that would pass the checks.
    ASSERT_EQ(rows.size(), 11u);
    // Finding no character other than B and blanks means that the row holds boss signs only. The
    // stored text starts with a sign, so there is at least one.
    EXPECT_EQ(rows[10].find_first_not_of("B "), std::string::npos);
    EXPECT_EQ(rows[0].find_first_not_of("@ "), std::string::npos);
    EXPECT_EQ(rows[2].find_first_not_of("T "), std::string::npos);
    EXPECT_EQ(rows[9].find_first_not_of("R "), std::string::npos);
    // The same chapter and seed must print the same map again, while the next seed must change the
    // output.
    EXPECT_EQ(RunApp({"map", "2", "12345"}).Out, first.Out);
    EXPECT_NE(RunApp({"map", "2", "12346"}).Out, first.Out);
}

TEST_F(AppMap, RefusesBadArgumentsAndAConfigWithMistakes) {
    // Covers missing arguments, a chapter or seed that is no usable number, an option without its
    // value and an unknown option. All of them must show the usage of the map command.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"map"}, {"map", "x", "1"}, {"map", "0", "1.5"}, {"map", "-1", "3"}, {"map", "0", "1", "--encounter"},
             {"map", "0", "1", "--bogus"}}) {
        const RunResult r = RunApp(args);
        EXPECT_EQ(r.Code, 2) << args.size();
        EXPECT_NE(r.Err.find("usage: cardbattle map"), std::string::npos);
    }
    // A folder of its own: two test programs running at once must not share it.
    const testsupport::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    const auto bad = dir / "bad.json";
    std::ofstream(bad) << R"({"_gridWidth": 42})";
    const RunResult refused = RunApp({"map", "0", "1", "--config", bad.string()});
    EXPECT_EQ(refused.Code, 1);
    // The refusal quotes the key, the value and the allowed range: 42 lies outside 3 to 9, while
    // the 7 used further down lies inside.
    EXPECT_NE(refused.Err.find("\"_gridWidth\": 42 is outside 3 to 9"), std::string::npos) << refused.Err;
    const RunResult missing = RunApp({"map", "0", "1", "--config", (dir / "none.json").string()});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_NE(missing.Err.find("cannot read"), std::string::npos);
    const auto good = dir / "good.json";
    std::ofstream(good) << R"({"_gridWidth": 7})";
    const RunResult wide = RunApp({"map", "0", "1", "--config", good.string(), "--first-run"});
    EXPECT_EQ(wide.Code, 0) << wide.Err;
    // The option is checked through the heading, which gains this suffix when it is given.
    EXPECT_NE(wide.Out.find(", first run"), std::string::npos);
}

TEST_F(AppMap, TakesAChapterCodeOfTheSampleCampaignOrItsIndex) {
    const RunResult byCode = RunApp({"map", "Chapter_03", "12345"});
    ASSERT_EQ(byCode.Code, 0) << byCode.Err;
    // Indexes start at 0, so the third chapter, Chapter_03, is chapter 2. The index form must then
    // print exactly the same text.
    EXPECT_NE(byCode.Out.find("campaign Campaign_01, chapter Chapter_03\nchapter 2, map seed 12345"), std::string::npos)
        << byCode.Out;
    EXPECT_EQ(RunApp({"map", "2", "12345"}).Out, byCode.Out);
    const RunResult first = RunApp({"map", "Chapter_01", "7"});
    ASSERT_EQ(first.Code, 0) << first.Err;
    EXPECT_NE(first.Out.find("chapter Chapter_01\nchapter 0,"), std::string::npos) << first.Out;
}

TEST_F(AppMap, ProgramOptionsStandBeforeOrAfterTheCommand) {
    // A package of its own: one campaign of two chapters, the content's generation config.
    testsupport::TempDir dir;
    const auto package = dir.Path() / "package";
    const auto data = dir.Path() / "data";
    tables::SpecRowSet rows;
    rows.Campaign.resize(1);
    rows.Campaign[0].Id = 1;
    rows.Campaign[0].CampaignCodeName = "Campaign_T";
    rows.Campaign[0].Order = 1;
    // The codes are separated by a comma and a blank. The name "Second" must match without that
    // blank, and it has index 1.
    rows.Campaign[0].DungeonCodes = "First, Second";
    WriteShippedDb(package / "specdata",
                   ShippedContent::Usual(7, tables::SpecPayloadWriter::Write(rows), 3, "{\"LocalizationTable\": []}"));
    // The config is copied from the content so that this package draws the same map as the shipped
    // one. Only the campaign line is then expected to differ.
    std::filesystem::copy_file(testsupport::SourcePath("content/config/MapGenerationConfig.json"),
                               package / "MapGenerationConfig.json");
    const RunResult shipped = RunApp({"map", "1", "1"});
    ASSERT_EQ(shipped.Code, 0) << shipped.Err;
    // Drops the campaign line at the top and keeps everything from the chapter heading on, to be
    // compared with the runs on the other package.
    const std::string picture = shipped.Out.substr(shipped.Out.find("chapter 1,"));
    // The options stand before the command, between its arguments, after them, and split around
    // them. The last case passes index 1 instead of the code and must still print the name Second.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--package", package.string(), "--data", data.string(), "map", "Second", "1"},
             {"map", "--package", package.string(), "Second", "--data", data.string(), "1"},
             {"map", "Second", "1", "--data", data.string(), "--package", package.string()},
             {"--data", data.string(), "map", "1", "--package", package.string(), "1"}}) {
        const RunResult r = RunApp(args);
        ASSERT_EQ(r.Code, 0) << ::testing::PrintToString(args) << r.Err;
        EXPECT_EQ(r.Out, "campaign Campaign_T, chapter Second\n" + picture) << ::testing::PrintToString(args);
    }
    EXPECT_TRUE(std::filesystem::exists(data / "streaming" / "specdata"));
    // The first run passed no data folder, so its copy went to the default one, which the fixture
    // has moved into its temporary home.
    EXPECT_TRUE(std::filesystem::exists(home_.Path() / "cardbattle" / "streaming" / "specdata"));
}

// Every bad invocation ends with its exit code (2 usage, 1 failure) and a message that names
// the argument and why, never with an escaped exception.
TEST(AppCommandLine, BadInvocationsNameTheArgumentAndExitWithTheirCode) {
    testsupport::TempDir dir;
    const auto data = (dir.Path() / "data").string();
    // Later cases load the shipped tables into the shared data folder. The map case with an empty
    // package uses this one instead, so it cannot lean on a copy they left.
    const auto fresh = (dir.Path() / "fresh").string();  // a data folder without a copy of the tables
    const auto folder = (dir.Path() / "folder").string();
    std::filesystem::create_directories(folder);
    const auto file = (dir.Path() / "file.txt").string();
    std::ofstream(file) << "some text";
    const auto missing = (dir.Path() / "missing.txt").string();
    // Its parent folder exists, so a case that writes here can fail only for the reason it names.
    const auto out = (dir.Path() / "out.bin").string();
    const auto emptyPackage = (dir.Path() / "empty").string();
    std::filesystem::create_directories(emptyPackage);
    // Message is the text straight after the "cardbattle: " prefix. It may be just the beginning
    // of the line, as in "chapter: -1 is outside".
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string Message;
    };
    // The cases run in this order and share one data folder, so those that need it without a copy
    // of the tables come before those that load the shipped ones. The range cases sit just past
    // the limits: -2147483649 is one below the smallest 32-bit integer, and 4294967296 is 2 to the
    // power of 32, which would wrap to 0 if it were cut to 32 bits.
    const std::vector<Case> cases = {
        {{"--data"}, 2, "--data needs a folder"},
        {{"--package", ""}, 2, "--package needs a folder"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"fly"}, 2, "unknown command 'fly'"},
        {{"--data", data, "--package", emptyPackage}, 1, "the game tables could not be loaded from the shipped table database"},
        {{"report", "--data", data, "--package", emptyPackage}, 1, "the game tables could not be loaded from the shipped table database"},
        {{"report", "extra"}, 2, "unexpected argument 'extra'"},
        {{"lz4-pack"}, 2, "lz4-pack needs IN and OUT"},
        {{"lz4-unpack", file}, 2, "lz4-unpack needs IN and OUT"},
        {{"lz4-pack", file, out, "more"}, 2, "unexpected argument 'more'"},
        {{"lz4-pack", folder, out}, 1, "IN: cannot read " + folder + ": it is a folder, not a file"},
        {{"lz4-unpack", folder, out}, 1, "IN: cannot read " + folder + ": it is a folder, not a file"},
        {{"lz4-pack", missing, out}, 1, "IN: cannot read " + missing + ": it does not exist"},
        {{"lz4-pack", file, folder}, 1, "OUT: cannot write " + folder + ": it is a folder"},
        {{"lz4-unpack", file, out}, 1, "IN: not a valid block"},
        {{"map", "--data", data}, 2, "map needs CHAPTER and SEED"},
        {{"map", "1", "--data", data}, 2, "map needs SEED after CHAPTER"},
        {{"map", "0", "abc", "--data", data}, 2, "seed: 'abc' is not a whole number"},
        {{"map", "0", "1.5", "--data", data}, 2, "seed: '1.5' is not a whole number"},
        {{"map", "0", "1", "2", "--data", data}, 2, "unexpected argument '2'"},
        {{"map", "Chapter_09", "1", "--data", data}, 2,
         "chapter: 'Chapter_09' is neither a chapter code of the campaign Campaign_01 (Chapter_01, Chapter_02, "
         "Chapter_03) nor a chapter index"},
        {{"map", "3", "1", "--data", data}, 2, "chapter: 3 is outside the campaign Campaign_01's 3 chapters (0 to 2)"},
        {{"map", "-1", "1", "--data", data}, 2, "chapter: -1 is outside"},
        {{"map", "0", "1", "--data", data, "--encounter"}, 2, "--encounter needs a seed"},
        {{"map", "0", "1", "--data", data, "--encounter", "x"}, 2, "--encounter: 'x' is not a whole number"},
        {{"map", "0", "1", "--data", data, "--config"}, 2, "--config needs a file"},
        {{"map", "0", "1", "--data", data, "--bogus"}, 2, "unknown option '--bogus'"},
        {{"map", "0", "1", "--data"}, 2, "--data needs a folder"},
        {{"map", "0", "1", "--data", data, "--config", folder}, 1,
         "--config: cannot read " + folder + ": it is a folder, not a file"},
        {{"map", "0", "1", "--data", data, "--config", missing}, 1, "--config: cannot read " + missing + ": it does not exist"},
        {{"map", "0", "1", "--data", fresh, "--package", emptyPackage}, 1, "the game tables could not be loaded"},
        // Digits beyond 32 bits are out of range, not "not a number".
        {{"map", "Chapter_01", "99999999999999999999", "--data", data}, 2,
         "seed: 99999999999999999999 is out of range (-2147483648..2147483647)"},
        {{"map", "0", "-2147483649", "--data", data}, 2, "seed: -2147483649 is out of range"},
        {{"map", "0", "1", "--data", data, "--encounter", "4294967296"}, 2, "--encounter: 4294967296 is out of range"},
        // A folder option that names no folder fails, whatever the data folder already holds.
        {{"report", "--data", data, "--package", missing}, 1, "--package: " + missing + " does not exist"},
        {{"report", "--data", data, "--package", file}, 1, "--package: " + file + " is not a folder"},
        {{"report", "--data", file}, 1, "--data: " + file + " is not a folder"},
        {{"report", "--lang", "fr"}, 2, "--lang: 'fr' is not a language of the table: en (en-US), ko (ko-KR)"},
        {{"report", "--lang"}, 2, "--lang needs a language"},
        // Packing a file onto itself would destroy it, by whatever path it is named.
        {{"lz4-pack", file, file}, 2, "OUT: " + file + " is the same file as IN " + file},
        {{"lz4-pack", file, (dir.Path() / "folder" / ".." / "file.txt").string()}, 2,
         "OUT: " + (dir.Path() / "folder" / ".." / "file.txt").string() + " is the same file as IN " + file},
    };
    // The checks do not stop the loop, so one run shows every case that fails.
    for (const Case& c : cases) {
        const RunResult r = RunApp(c.Args);
        EXPECT_EQ(r.Code, c.Code) << ::testing::PrintToString(c.Args) << "\n" << r.Err;
        EXPECT_NE(r.Err.find("cardbattle: " + c.Message), std::string::npos) << ::testing::PrintToString(c.Args) << "\n"
                                                                            << r.Err;
        // A usage refusal shows how the command is called; a failure does not.
        EXPECT_EQ(r.Err.find("usage: cardbattle") != std::string::npos, c.Code == 2) << ::testing::PrintToString(c.Args);
        // A refused invocation must leave standard output empty. A failure may already have
        // printed something before it stopped, so code 1 is let through.
        EXPECT_TRUE(r.Out.empty() || c.Code == 1) << ::testing::PrintToString(c.Args) << r.Out;
    }
}

}  // namespace
}  // namespace cb::app
