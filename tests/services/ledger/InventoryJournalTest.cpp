// The write-ahead journal: its exact text, what it refuses, an unreadable file moved aside and
// never overwritten, and a crash at every write and sync leaving the old entry or the new one.

#include <gtest/gtest.h>

#include "fuzz/inventory_journal/Fuzz.h"
#include "platform/base/Log.h"
#include "services/ledger/InventoryJournal.h"
#include "support/Corpus.h"
#include "tests/fixtures/CrashingFileSystem.h"

namespace cb::services {
namespace {

using platform::engine::test::CrashingFileSystem;
// Must equal the path the journal derives from the directory "/data", which SavesLoadsAndDeletes
// asserts, because the tests below seed and read the file directly under this name.
const std::string kPath = "/data/inventory_journal.json";

// The baseline entry: it gives 2 of item 7, takes 50 of item 3 and leaves Deferred empty. Tests
// that need a second, distinguishable entry copy it and change RequestId, so comparing whole
// entries tells old from new.
InventoryJournal::Entry SpendAndGrant() {
    InventoryJournal::Entry entry;
    entry.RequestId = "0123456789abcdef0123456789abcdef";
    entry.Rewards = {{7, 2}};
    entry.Consumes = {{3, 50}};
    return entry;
}

TEST(InventoryJournalTest, WritesOneLineInTheFixedMemberOrder) {
    EXPECT_EQ(InventoryJournal::Serialize(SpendAndGrant()),
              R"({"RequestId":"0123456789abcdef0123456789abcdef","Rewards":[{"ItemId":7,"Count":2}],)"
              R"("Consumes":[{"ItemId":3,"Count":50}]})");
    // Empty Rewards and Consumes are still written as [], while Deferred appears only when it has
    // lines. The comparison is on exact text, so a reordered member or an added space fails here.
    InventoryJournal::Entry bare;
    bare.RequestId = "r";
    EXPECT_EQ(InventoryJournal::Serialize(bare), R"({"RequestId":"r","Rewards":[],"Consumes":[]})");
    bare.Deferred = {{"Coin", -3}};
    EXPECT_EQ(InventoryJournal::Serialize(bare),
              R"({"RequestId":"r","Rewards":[],"Consumes":[],"Deferred":[{"Code":"Coin","Delta":-3}]})");
}

TEST(InventoryJournalTest, SavesLoadsAndDeletes) {
    CrashingFileSystem files;
    InventoryJournal journal(files, "/data");
    EXPECT_EQ(journal.FilePath(), kPath);
    log::LogCapture logs;
    // A missing file is an ordinary state, not an error: loading yields nothing, deleting reports
    // success, and neither logs.
    EXPECT_FALSE(journal.TryLoad());
    EXPECT_TRUE(journal.DeleteFile());
    EXPECT_TRUE(logs.Entries().empty());

    ASSERT_TRUE(journal.Save(SpendAndGrant()));
    // The second save replaces the first, since the journal holds one entry at a time. Loading it
    // back also proves that Deferred survives the round trip.
    auto second = SpendAndGrant();
    second.RequestId = "ffff";
    second.Deferred = {{"Gem", 5}};
    ASSERT_TRUE(journal.Save(second));
    EXPECT_EQ(journal.TryLoad(), second);
    EXPECT_TRUE(journal.DeleteFile());
    EXPECT_FALSE(files.Exists(kPath));
}

TEST(InventoryJournalTest, RefusesAnythingButAWellFormedEntry) {
    // Each text is meant to fail for one reason, so a lost check shows up under its own name. The
    // 32-bit case uses 2147483648, one more than the largest int32_t, 2147483647.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "{"},
        {"not an object", "[]"},
        {"no id", R"({"Rewards":[],"Consumes":[]})"},
        {"empty id", R"({"RequestId":"","Rewards":[],"Consumes":[]})"},
        {"id not text", R"({"RequestId":5,"Rewards":[],"Consumes":[]})"},
        {"lines not a list", R"({"RequestId":"r","Rewards":{},"Consumes":[]})"},
        {"count zero", R"({"RequestId":"r","Rewards":[{"ItemId":1,"Count":0}],"Consumes":[]})"},
        {"count beyond 32 bits", R"({"RequestId":"r","Rewards":[],"Consumes":[{"ItemId":1,"Count":2147483648}]})"},
        {"count not whole", R"({"RequestId":"r","Rewards":[{"ItemId":1,"Count":1.5}],"Consumes":[]})"},
        {"deferred without code", R"({"RequestId":"r","Rewards":[],"Consumes":[],"Deferred":[{"Delta":3}]})"},
        {"deferred zero", R"({"RequestId":"r","Rewards":[],"Consumes":[],"Deferred":[{"Code":"Coin","Delta":0}]})"},
    };
    for (const auto& [name, text] : cases) {
        std::string error;
        EXPECT_FALSE(InventoryJournal::Parse(text, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // Lists the writer always writes may be missing on reading.
    const auto minimal = InventoryJournal::Parse(R"({"RequestId":"r"})");
    ASSERT_TRUE(minimal);
    EXPECT_TRUE(minimal->Rewards.empty() && minimal->Consumes.empty());
}

TEST(InventoryJournalTest, MovesAnUnreadableFileAsideAndNeverOverwritesIt) {
    CrashingFileSystem files;
    // JSON cut off in the middle of a list, like a half-finished write. With .unreadable-1 already
    // taken, the journal has to pick the next free number, 2, instead of replacing the older copy.
    files.Seed(kPath, "{\"RequestId\":\"lost\",\"Consumes\":[{\"ItemId\":1,");
    files.Seed(kPath + ".unreadable-1", "older");
    InventoryJournal journal(files, "/data");
    log::LogCapture logs;
    EXPECT_FALSE(journal.TryLoad());
    EXPECT_EQ(logs.Count(log::Level::Warning, "[InventoryJournal] 로드 실패: "), 1);
    EXPECT_FALSE(files.Exists(kPath));
    EXPECT_EQ(files.ReadFile(kPath + ".unreadable-1"), "older");
    EXPECT_EQ(files.ReadFile(kPath + ".unreadable-2"), "{\"RequestId\":\"lost\",\"Consumes\":[{\"ItemId\":1,");

    // One that appears between a load and a save is set aside by the save.
    files.Seed(kPath, "garbage");
    // Save has to look at what is already in the file before replacing it. The names 1 and 2 are
    // in use by now, so the garbage goes to .unreadable-3 and the new entry takes the normal path.
    ASSERT_TRUE(journal.Save(SpendAndGrant()));
    EXPECT_EQ(files.ReadFile(kPath + ".unreadable-3"), "garbage");
    EXPECT_EQ(journal.TryLoad(), SpendAndGrant());
}

TEST(InventoryJournalTest, AFailedWriteReportsFalseAndKeepsTheOldEntry) {
    CrashingFileSystem files;
    InventoryJournal journal(files, "/data");
    ASSERT_TRUE(journal.Save(SpendAndGrant()));
    auto next = SpendAndGrant();
    next.RequestId = "next";
    // Each pass starts from a fresh file system holding the old entry and fails one operation
    // later than the pass before, so every step of a save gets its turn.
    for (int step = 1;; ++step) {
        CrashingFileSystem copy;
        copy.Seed(kPath, InventoryJournal::Serialize(SpendAndGrant()));
        InventoryJournal j(copy, "/data");
        // The step is counted from the operations already made, so step 1 is the first one inside
        // Save.
        copy.FailAtStep(copy.Steps() + step);
        log::LogCapture logs;
        const bool saved = j.Save(next);
        // A save that succeeds but logged something still met the injected failure, so only a
        // silent success ends the loop.
        if (saved && logs.Entries().empty()) break;  // past the last step
        if (!saved) {
            EXPECT_EQ(logs.Count(log::Level::Warning, "[InventoryJournal] 기록 실패: next"), 1) << step;
            EXPECT_EQ(j.TryLoad(), SpendAndGrant()) << step;
        }
        // The loop has no condition of its own; this bound stops it if a clean save never comes.
        ASSERT_LT(step, 50);
    }
}

TEST(InventoryJournalTest, ACrashAtEveryStepLeavesTheOldOrTheNewEntry) {
    auto next = SpendAndGrant();
    next.RequestId = "next";
    next.Deferred = {{"Coin", -3}};
    int crashes = 0;
    for (int step = 1; step < 50; ++step) {
        CrashingFileSystem files;
        files.Seed(kPath, InventoryJournal::Serialize(SpendAndGrant()));
        InventoryJournal journal(files, "/data");
        files.CrashAtStep(step);
        const log::LogCapture quiet;
        // The result is ignored because a crash may fall on either side of the point where the new
        // entry takes effect.
        journal.Save(next);
        if (!files.Crashed()) break;
        ++crashes;
        files.Recover();
        // A new journal object reads the recovered files, as after a restart, so nothing the first
        // one held in memory can help.
        const auto after = InventoryJournal(files, "/data").TryLoad();
        ASSERT_TRUE(after) << "step " << step;
        EXPECT_TRUE(*after == SpendAndGrant() || *after == next) << "step " << step;
    }
    // Without a lower bound the test would pass without checking anything if the first step never
    // crashed and the loop ended at once.
    EXPECT_GE(crashes, 4);  // create, write, sync, close, rename, directory sync

    // The same for the delete: the entry is there or gone, never torn.
    for (int step = 1; step < 10; ++step) {
        CrashingFileSystem files;
        files.Seed(kPath, InventoryJournal::Serialize(next));
        InventoryJournal journal(files, "/data");
        files.CrashAtStep(step);
        const log::LogCapture quiet;
        journal.DeleteFile();
        if (!files.Crashed()) break;
        files.Recover();
        // Reads the raw file instead of calling TryLoad, which yields nothing both for a missing
        // file and for an unreadable one and so would hide a torn entry.
        const auto text = files.ReadFile(kPath);
        if (text) {
            EXPECT_EQ(InventoryJournal::Parse(*text), next);
        }
    }
}

TEST(InventoryJournalTest, ReplaysTheFuzzCorpus) {
    for (const auto& file : testsupport::LoadCorpus("inventory_journal")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(fuzz::inventory_journal::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
    const auto bytes = testsupport::LoadCorpus("inventory_journal");
    // The count is exact, so adding a corpus file that parses, or loosening or tightening Parse
    // for an existing one, means revisiting the number below.
    int accepted = 0;
    for (const auto& file : bytes) {
        const std::string text(file.Bytes.begin(), file.Bytes.end());
        if (InventoryJournal::Parse(text)) ++accepted;
    }
    EXPECT_EQ(accepted, 2);  // spend_and_grant, deferred
}

}  // namespace
}  // namespace cb::services
