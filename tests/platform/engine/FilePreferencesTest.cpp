/*
 * Cuts a preferences save short at one file step after another and checks that the file holds
 * either the old values or the new ones. A clean run counts the steps of one save; the crash and
 * failure tests then repeat the same edit once per step and compare the result with two fixed
 * value sets. The faults are set relative to the steps already taken, so the preferences must be
 * loaded before a fault is armed. The other tests cover damaged files, skipped saves, real files,
 * bytes that are not UTF-8 and the fuzz corpus.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/FilePreferences.h"
#include "platform/engine/PosixFileSystem.h"
#include "support/Corpus.h"
#include "tests/fixtures/CrashingFileSystem.h"

using namespace cb::platform::engine;
using cb::platform::engine::test::CrashingFileSystem;
using Values = std::map<std::string, std::string, std::less<>>;

namespace {

const std::filesystem::path kFile = "/data/preferences.json";

const Values kOld = {{"HapticHelper_Enabled", "1"}, {"Volume", "0.5"}, {"Name", "old"}};
// Must equal kOld after the edits in ApplyNew, so change the two together. Numbers are held as
// text, which is why SetInt with 42 compares equal to "42".
const Values kNew = {{"HapticHelper_Enabled", "0"}, {"Name", "new \"quoted\" \xED\x95\x9C"}, {"Added", "42"}};

void ApplyNew(FilePreferences& prefs) {
    prefs.SetInt("HapticHelper_Enabled", 0);
    prefs.DeleteKey("Volume");
    prefs.SetString("Name", "new \"quoted\" \xED\x95\x9C");
    prefs.SetInt("Added", 42);
}

// The number of file steps one save takes, counted on a clean run.
int StepsOfOneSave() {
    CrashingFileSystem fs;
    fs.Seed(kFile.string(), FilePreferences::Serialize(kOld));
    FilePreferences prefs(fs, kFile);
    ApplyNew(prefs);
    // Steps taken by the load are subtracted, so the result covers the save alone.
    const int before = fs.Steps();
    prefs.Save();
    return fs.Steps() - before;
}

TEST(FilePreferencesCrashTest, CrashAtAnyStepLeavesOldOrNewStateNeverTorn) {
    const int steps = StepsOfOneSave();
    ASSERT_GE(steps, 5);  // create, write, sync, close, rename, folder sync
    bool sawOld = false, sawNew = false;
    // Goes one past the last step: if a save takes 6 steps, crashAt runs from 1 to 7, and at 7 the
    // save is already complete.
    for (int crashAt = 1; crashAt <= steps + 1; ++crashAt) {
        SCOPED_TRACE("crash at step " + std::to_string(crashAt));
        CrashingFileSystem fs;
        fs.Seed(kFile.string(), FilePreferences::Serialize(kOld));
        {
            // The block ends before recovery, so the reload can see only what reached the file
            // system and nothing this instance held in memory.
            FilePreferences prefs(fs, kFile);
            ApplyNew(prefs);
            // The step number is absolute. If loading used 2 steps and crashAt is 3, the crash
            // comes at step 5.
            fs.CrashAtStep(fs.Steps() + crashAt);
            cb::log::LogCapture quiet;
            prefs.Save();
        }
        fs.Recover();
        // Must exist before the reload, because the warning about a damaged file is logged during
        // construction.
        cb::log::LogCapture logs;
        FilePreferences reloaded(fs, kFile);
        EXPECT_EQ(logs.Count(cb::log::Level::Warning, "[FilePreferences]"), 0) << "file was torn";
        const Values& got = reloaded.Values();
        EXPECT_TRUE(got == kOld || got == kNew);
        sawOld |= got == kOld;
        sawNew |= got == kNew;
        if (crashAt > steps) {
            EXPECT_EQ(got, kNew);  // the save finished before the crash
        }
        EXPECT_FALSE(fs.Files().count(AtomicFile::TempPathFor(kFile).string())) << "a stale temp file was left after reload";
    }
    // Both outcomes have to occur over the loop. A save that never replaced the file would pass
    // the check on old or new values at the early steps.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST(FilePreferencesCrashTest, FailedStepKeepsOldFileAndChangesPendingForNextSave) {
    const int steps = StepsOfOneSave();
    // The folder sync is the last step; a failure there leaves the new file in place.
    for (int failAt = 1; failAt < steps; ++failAt) {
        SCOPED_TRACE("failure at step " + std::to_string(failAt));
        CrashingFileSystem fs;
        fs.Seed(kFile.string(), FilePreferences::Serialize(kOld));
        FilePreferences prefs(fs, kFile);
        ApplyNew(prefs);
        // Unlike a crash, a failed step leaves the file system working, so the retry below can
        // succeed with the same instance.
        fs.FailAtStep(fs.Steps() + failAt);
        cb::log::LogCapture logs;
        EXPECT_FALSE(prefs.TrySave());
        EXPECT_EQ(logs.Count(cb::log::Level::Error, "[AtomicFile] Writing preferences.json failed"), 1);
        EXPECT_TRUE(prefs.HasUnsavedChanges());
        EXPECT_EQ(prefs.Values(), kNew);  // nothing lost in memory
        // Read from the file itself, since prefs already holds the new values in memory.
        EXPECT_EQ(FilePreferences::Parse(*fs.ReadFile(kFile)), kOld);
        // If the failed save had cleared the unsaved mark, this call would write nothing and still
        // return true; the file check below would catch that.
        EXPECT_TRUE(prefs.SaveIfChanged());
        EXPECT_FALSE(prefs.HasUnsavedChanges());
        EXPECT_EQ(FilePreferences::Parse(*fs.ReadFile(kFile)), kNew);
    }
}

TEST(FilePreferencesTest, DamagedFileIsSetAsideWithAWarning) {
    // A number as a value counts as damage, since values are stored as strings, and so does an
    // empty file.
    const std::string damaged[] = {"{\"a\":\"1\",\"b\":", "[1,2]", "{\"a\": 3}", "", "\x01\x02garbage"};
    for (const auto& text : damaged) {
        CrashingFileSystem fs;
        fs.Seed(kFile.string(), text);
        cb::log::LogCapture logs;
        FilePreferences prefs(fs, kFile);
        EXPECT_TRUE(prefs.Values().empty());
        EXPECT_EQ(logs.Count(cb::log::Level::Warning, "set aside as preferences.json.damaged"), 1) << text;
        // The bytes move unchanged to the new name and the old name becomes free, so the next save
        // can create the file afresh.
        EXPECT_EQ(fs.ReadFile("/data/preferences.json.damaged"), text);
        EXPECT_FALSE(fs.Exists(kFile));
        prefs.SetInt("k", 1);
        EXPECT_TRUE(prefs.TrySave());
    }
}

TEST(FilePreferencesTest, SaveIfChangedWritesOnlyAfterAChange) {
    CrashingFileSystem fs;
    FilePreferences prefs(fs, kFile);
    // Nothing to write counts as success, and no file step is taken.
    EXPECT_TRUE(prefs.SaveIfChanged());
    EXPECT_EQ(fs.Steps(), 0);
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    prefs.SetFloat("f", 0.25f);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_TRUE(prefs.SaveIfChanged());
    EXPECT_GT(fs.Steps(), 0);
}

TEST(FilePreferencesTest, RoundTripThroughRealFiles) {
    cb::testsupport::TempDir dir;
    PosixFileSystem fs;
    const auto file = dir.Path() / FilePreferences::FileName;
    {
        FilePreferences prefs(fs, file);
        prefs.SetInt("HapticHelper_Enabled", 0);
        prefs.SetFloat("Volume", 0.75f);
        prefs.SetString("Text", "a\nb");
        prefs.Save();
    }
    // A leftover temp file from an interrupted save is ignored and removed.
    {
        auto tmp = fs.CreateFile(AtomicFile::TempPathFor(file));
        tmp->Write("{\"half");
        tmp->Close();
    }
    FilePreferences prefs(fs, file);
    // The fallback is 1, so a result of 0 can only come from the file.
    EXPECT_EQ(prefs.GetInt("HapticHelper_Enabled", 1), 0);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(prefs.GetString("Text"), "a\nb");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPathFor(file)));
}

}  // namespace

#include "fuzz/preferences_file/Fuzz.h"

namespace {

TEST(FilePreferencesTest, ValuesThatAreNotUtf8StillSave) {
    CrashingFileSystem fs;
    {
        FilePreferences prefs(fs, kFile);
        // The byte FF never occurs in UTF-8. The literal is split because "\xffb" would be read as
        // one longer hex escape.
        prefs.SetString("k", "a\xff" "b");
        EXPECT_TRUE(prefs.TrySave());
    }
    FilePreferences reloaded(fs, kFile);
    // The bad byte comes back as U+FFFD, which is EF BF BD in UTF-8, so three bytes in memory
    // become five after the reload.
    EXPECT_EQ(reloaded.GetString("k"), "a\xEF\xBF\xBD" "b");
}

TEST(FilePreferencesTest, ReplaysTheFuzzCorpus) {
    for (const auto& file : cb::testsupport::LoadCorpus("preferences_file")) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::preferences_file::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

}  // namespace
