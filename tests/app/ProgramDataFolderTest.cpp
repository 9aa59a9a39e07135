// Runs the program itself, as a user would, over the states a data folder and a package can be
// in, and checks what it does and prints.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/Corpus.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::app {
namespace {

namespace fs = std::filesystem;
using tables::testing::ShippedContent;
using tables::testing::WriteShippedDb;

constexpr const char* kReplaced = "copying it again from the package";

struct ProgramRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

int LinesStartingWith(const std::string& text, const std::string& prefix) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

class ProgramDataFolder : public ::testing::Test {
public:
    fs::path Package() const { return dir_.Path() / "package"; }
    fs::path Data() const { return dir_.Path() / "data"; }
    fs::path Copy() const { return Data() / "streaming" / "specdata"; }

protected:
    ProgramRun Start() {
        const fs::path out = dir_.Path() / "out.txt";
        const fs::path err = dir_.Path() / "err.txt";
        const std::string command = std::string("'") + CB_PROGRAM + "' report --data '" + Data().string() + "' --package '" +
                                    Package().string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ProgramRun run;
        run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadText(out);
        run.Err = ReadText(err);
        return run;
    }

public:
    // A good package: tables of version 7 with two cards.
    static void WriteGood(const fs::path& path) {
        tables::SpecRowSet rows;
        rows.Card.resize(2);
        rows.Card[0].Id = 1;
        rows.Card[1].Id = 2;
        WriteShippedDb(path, ShippedContent::Usual(7, tables::SpecPayloadWriter::Write(rows), 3,
                                                   "{\"LocalizationTable\": []}"));
    }
    // A valid database under the right password whose game payload is no LZ4 block.
    static void WriteDamaged(const fs::path& path) {
        WriteShippedDb(path, ShippedContent::Usual(7, {0x01, 0x02, 0x03}, 3, "{\"LocalizationTable\": []}"));
    }
    static void Truncate(const fs::path& path) { std::ofstream(path, std::ios::binary | std::ios::trunc); }

private:
    testsupport::TempDir dir_;
};

TEST_F(ProgramDataFolder, StartsWhereverThePackageIsGoodAndFailsWithOneClearLineOtherwise) {
    struct Case {
        const char* name;
        // Prepares the folders; a first start (with a good package) has already run when
        // afterFirstStart is set.
        bool afterFirstStart;
        std::function<void(ProgramDataFolder&)> prepare;
        bool starts;
        int replacements;  // "copying it again" lines
    } cases[] = {
        {"fresh data folder", false, [](ProgramDataFolder&) {}, true, 0},
        {"good copy", true, [](ProgramDataFolder&) {}, true, 0},
        {"truncated copy, matching marker", true, [](ProgramDataFolder& t) { Truncate(t.Copy()); }, true, 1},
        {"damaged copy that is still a database", true, [](ProgramDataFolder& t) { WriteDamaged(t.Copy()); }, true,
         1},
        {"missing package, fresh data folder", false, [](ProgramDataFolder& t) { fs::remove(t.Package() / "specdata"); },
         false, 0},
        {"missing package, good copy", true, [](ProgramDataFolder& t) { fs::remove(t.Package() / "specdata"); }, true,
         0},
        {"missing package, truncated copy", true,
         [](ProgramDataFolder& t) {
             fs::remove(t.Package() / "specdata");
             Truncate(t.Copy());
         },
         false, 1},
        {"damaged package, fresh data folder", false,
         [](ProgramDataFolder& t) { WriteDamaged(t.Package() / "specdata"); }, false, 0},
        // A package that is no longer the one copied is copied as new tables at start, not as a
        // repair: no "copying it again" line, and the start still fails on the bad package.
        {"damaged package, damaged copy", true,
         [](ProgramDataFolder& t) {
             WriteDamaged(t.Package() / "specdata");
             WriteDamaged(t.Copy());
         },
         false, 0},
        {"truncated package, truncated copy", true,
         [](ProgramDataFolder& t) {
             Truncate(t.Package() / "specdata");
             Truncate(t.Copy());
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        WriteGood(Package() / "specdata");
        if (c.afterFirstStart) {
            const ProgramRun first = Start();
            ASSERT_EQ(first.Code, 0) << first.Err;
        }
        c.prepare(*this);

        const ProgramRun run = Start();
        EXPECT_EQ(CountOf(run.Err, kReplaced), c.replacements) << run.Err;
        if (c.starts) {
            EXPECT_EQ(run.Code, 0) << run.Err;
            EXPECT_NE(run.Out.find("game tables: version 7, 42 sheets, 1 with rows\n"), std::string::npos) << run.Out;
            EXPECT_NE(run.Out.find("  Card                         2 rows\n"), std::string::npos) << run.Out;
            EXPECT_EQ(LinesStartingWith(run.Err, "cardbattle:"), 0) << run.Err;
        } else {
            EXPECT_EQ(run.Code, 1) << run.Err;
            EXPECT_EQ(run.Out.find("game tables:"), std::string::npos) << run.Out;
            // One line of the program's own says what failed and names the package file.
            EXPECT_EQ(LinesStartingWith(run.Err, "cardbattle: the game tables could not be loaded"), 1) << run.Err;
            EXPECT_NE(run.Err.find((Package() / "specdata").string()), std::string::npos) << run.Err;
        }

        // The next start never copies again what this one repaired, and a failure stays a
        // failure of one attempt, never a loop.
        const ProgramRun again = Start();
        EXPECT_EQ(again.Code, run.Code) << again.Err;
        EXPECT_LE(CountOf(again.Err, kReplaced), c.starts ? 0 : 1) << again.Err;
    }
}

// The program with no command plays one run from the clock and ends with the command that
// replays it; that command, run as a process too, prints the same run.
TEST_F(ProgramDataFolder, WithNoCommandItPlaysARunFromTheClockThatItsReplayLinePlaysAgain) {
    const auto run = [&](const std::string& words) {
        const fs::path out = Data().parent_path() / "run-out.txt";
        const std::string command =
            std::string("'") + CB_PROGRAM + "' --data '" + Data().string() + "' " + words + " >'" + out.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << words;
        return ReadText(out);
    };
    const std::string job = run("");
    const size_t heading = job.find('\n');
    const size_t last = job.rfind("\nreplay: cardbattle ");
    ASSERT_NE(heading, std::string::npos) << job;
    ASSERT_NE(last, std::string::npos) << job;
    EXPECT_NE(job.find("seed "), std::string::npos);
    const std::string replayWords = job.substr(last + 20, job.size() - last - 21);
    EXPECT_EQ(replayWords.rfind("simulate --runs 1 --seed ", 0), 0u) << replayWords;
    EXPECT_EQ(job.substr(0, heading).substr(job.substr(0, heading).rfind(' ') + 1),
              replayWords.substr(25, replayWords.find(' ', 25) - 25))
        << "the heading names the seed the replay line gives";
    EXPECT_EQ(run(replayWords), job.substr(heading + 1, last - heading));
}

// The process itself: a folder where a file belongs is a failure with one line, not an abort.
TEST_F(ProgramDataFolder, AFolderGivenForAFileFailsWithOneLineInsteadOfAborting) {
    fs::create_directories(Package());
    const fs::path err = Data().parent_path() / "lz4-err.txt";
    const std::string command = std::string("'") + CB_PROGRAM + "' lz4-pack '" + Package().string() + "' '" +
                                (Data().parent_path() / "out.lz4").string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = ReadText(err);
    EXPECT_EQ(LinesStartingWith(text, "cardbattle: IN: cannot read " + Package().string() + ": it is a folder"), 1)
        << text;
}

}  // namespace
}  // namespace cb::app
