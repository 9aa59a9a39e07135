// The run save kept in a file: it survives the process, a save that fails or crashes at any
// step leaves the old save or the new one, and an older snapshot never replaces a newer one.

#include "run/controller/FileRunSaveStore.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tests/fixtures/CrashingFileSystem.h"

namespace cb::run {
namespace {

using platform::engine::test::CrashingFileSystem;

const std::filesystem::path kPath = "/data/runs/sample-run.json";

TEST(FileRunSaveStore, ASaveIsFoundByTheNextProcessAndDeletingItLeavesNothing) {
    CrashingFileSystem files;
    {
        FileRunSaveStore store(files, kPath);
        EXPECT_FALSE(store.Load().has_value());
        ASSERT_TRUE(store.Save("{\"Seed\":1}", 0, "0.1.0"));
        ASSERT_TRUE(store.Save("{\"Seed\":2}", 1, "0.1.0"));
        EXPECT_EQ(store.LastSequence(), 1);
    }
    files.Recover();
    FileRunSaveStore next(files, kPath);
    EXPECT_EQ(next.Load().value_or(""), "{\"Seed\":2}");
    // Kept by an earlier process: the resumed run numbers its saves from the start.
    EXPECT_EQ(next.LastSequence(), -1);
    EXPECT_TRUE(next.Save("{\"Seed\":3}", 0, "0.1.0"));
    next.Delete();
    EXPECT_FALSE(next.Load().has_value());
    EXPECT_EQ(next.LastSequence(), -1);
}

TEST(FileRunSaveStore, AnOlderSnapshotDoesNotReplaceANewerOne) {
    log::LogCapture log;
    CrashingFileSystem files;
    FileRunSaveStore store(files, kPath);
    ASSERT_TRUE(store.Save("new", 5, ""));
    EXPECT_FALSE(store.Save("old", 4, ""));
    EXPECT_FALSE(store.Save("same", 5, ""));
    EXPECT_EQ(store.Load().value_or(""), "new");
    EXPECT_EQ(log.Count(log::Level::Warning, "did not replace the newer one"), 2);
}

// Whatever step of a save fails or the power goes at, what is read afterwards is the old save
// or the new one, whole.
TEST(FileRunSaveStore, ASaveThatFailsOrCrashesAtAnyStepLeavesTheOldOrTheNewSave) {
    log::LogCapture quiet;
    int steps = 0;
    {
        CrashingFileSystem files;
        files.Seed(kPath.string(), "old");
        FileRunSaveStore store(files, kPath);
        const int before = files.Steps();
        ASSERT_TRUE(store.Save("new", 0, ""));
        steps = files.Steps() - before;
    }
    ASSERT_GT(steps, 2);
    for (int step = 1; step <= steps; ++step) {
        for (const bool crash : {false, true}) {
            SCOPED_TRACE((crash ? "crash at step " : "failure at step ") + std::to_string(step));
            CrashingFileSystem files;
            files.Seed(kPath.string(), "old");
            FileRunSaveStore store(files, kPath);
            const int base = files.Steps();
            if (crash) {
                files.CrashAtStep(base + step);
            } else {
                files.FailAtStep(base + step);
            }
            const bool saved = store.Save("new", 0, "");
            if (crash) files.Recover();
            const std::string kept = FileRunSaveStore(files, kPath).Load().value_or("<none>");
            EXPECT_TRUE(kept == "old" || kept == "new") << kept;
            // A failure that is reported keeps the old save; a save reported done is the new one.
            if (!crash) {
                EXPECT_EQ(kept, saved ? "new" : "old");
            }
        }
    }
}

}  // namespace
}  // namespace cb::run
