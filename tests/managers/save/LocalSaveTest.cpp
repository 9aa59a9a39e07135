/*
 * Takes player records through SaveDataManager and LocalData over a CrashingFileSystem, from
 * memory to file and back. SaveDataCodec turns a record into a payload and CryptoStream encodes it
 * under a key derived from the file's path; loading runs the same way backwards. InitializeAsync
 * also replays the loaded items as currency changes to the observer given to Construct, so
 * Construct comes first. The later tests fail or crash the file system at a chosen step and check
 * what the next load finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/observer/ObserverManager.h"
#include "managers/save/KeyHash.h"
#include "managers/save/LocalData.h"
#include "managers/save/SaveDataManager.h"
#include "managers/save/CryptoStream.h"
#include "platform/base/Log.h"
#include "tests/fixtures/CrashingFileSystem.h"

namespace cb::managers {
namespace {

using platform::engine::test::CrashingFileSystem;

const std::string kFolder = "/data";
const std::string kData = "/data/PlayerData.dat";
const std::string kItems = "/data/PlayerItem.dat";

// Builds the bytes a good save leaves on disk. Tests also compare stored files with this result,
// so encoding the same record under the same key must give the same bytes every time.
std::string FileOf(const PlayerData& data, const std::string& path = kData) {
    return CryptoStream::Encode(SaveDataCodec::Write(data), FileKey(path));
}

std::string FileOf(const std::vector<PlayerItemData>& items) {
    return CryptoStream::Encode(SaveDataCodec::Write(items), FileKey(kItems));
}

struct Hub {
    ObserverManager observer;
    std::vector<std::pair<std::string, int32_t>> changes;
    // The subscription uses observer and changes, so it is declared last and goes away first. Its
    // callback captures this, so a Hub must stay where it was built.
    Subscription sub = observer.OnChangeCurrencyObs([this](std::string_view code, int32_t n) { changes.emplace_back(code, n); });
};

TEST(SaveDataManagerTest, FirstStartWithoutFilesGivesFreshRecordsAndReplaysNothing) {
    log::LogCapture capture;
    CrashingFileSystem fs;
    Hub hub;
    SaveDataManager saves(fs, kFolder);
    saves.Construct(&hub.observer);
    EXPECT_TRUE(saves.InitializeAsync().IsCompletedSuccessfully());
    EXPECT_EQ(saves.GetPlayerData().Exp, 0);
    EXPECT_TRUE(saves.PlayerItemDatas().empty());
    EXPECT_TRUE(hub.changes.empty());
    // A missing file is the normal first start, so not even a warning is logged.
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(saves.PathOf(SaveDataKey::PlayerItem), kItems);
}

TEST(SaveDataManagerTest, StoredItemsReplayAsCurrencyChangesInListOrderEvenWithTheSameCode) {
    CrashingFileSystem fs;
    fs.Seed(kData, FileOf(PlayerData{42}));
    // The two "Gold" entries must arrive as separate changes of 5 and -2. Merging them by code
    // would give a single 3.
    fs.Seed(kItems, FileOf({{"Gold", 5}, {"Gem", 1}, {"Gold", -2}}));
    Hub hub;
    SaveDataManager saves(fs, kFolder);
    saves.Construct(&hub.observer);
    ASSERT_TRUE(saves.InitializeAsync().IsCompletedSuccessfully());
    EXPECT_EQ(saves.GetPlayerData().Exp, 42);
    EXPECT_EQ(hub.changes, (std::vector<std::pair<std::string, int32_t>>{{"Gold", 5}, {"Gem", 1}, {"Gold", -2}}));
}

TEST(SaveDataManagerTest, ADamagedItemFileLoadsEmptyIsSetAsideAndTheOtherFileStillLoads) {
    CrashingFileSystem fs;
    fs.Seed(kData, FileOf(PlayerData{7}));
    std::string damaged = FileOf({{"Gold", 5}});
    // One flipped bit is enough for the whole file to be refused, not just the entry it falls in.
    damaged[1] = static_cast<char>(damaged[1] ^ 0x10);
    fs.Seed(kItems, damaged);
    Hub hub;
    log::LogCapture capture;
    SaveDataManager saves(fs, kFolder);
    saves.Construct(&hub.observer);
    ASSERT_TRUE(saves.InitializeAsync().IsCompletedSuccessfully());
    EXPECT_TRUE(saves.PlayerItemDatas().empty());
    EXPECT_TRUE(hub.changes.empty());
    EXPECT_EQ(saves.GetPlayerData().Exp, 7);
    EXPECT_EQ(capture.Count(log::Level::Error, "데이터가 손상되었습니다."), 1);

    // The damaged file was moved aside, and a save does not overwrite it.
    ASSERT_TRUE(fs.Files().count(kItems + ".corrupt-1"));
    EXPECT_EQ(fs.Files().at(kItems + ".corrupt-1")->Data, damaged);
    saves.SetPlayerItemDatas({{"Gem", 3}});
    saves.Save(SaveDataKey::PlayerItem);
    EXPECT_EQ(fs.Files().at(kItems + ".corrupt-1")->Data, damaged);
    // A second damaged file takes the next place.
    fs.Seed(kItems, damaged);
    saves.Load(SaveDataKey::PlayerItem);
    EXPECT_TRUE(fs.Files().count(kItems + ".corrupt-2"));
}

TEST(SaveDataManagerTest, AFileMovedToTheOtherNameDoesNotRead) {
    CrashingFileSystem fs;
    // The bytes are undamaged, but they were encoded under the key of the other path. Decoding
    // with the item file's key fails, and it is reported just like damage.
    fs.Seed(kItems, FileOf(PlayerData{9}));  // PlayerData's bytes under the item file's name
    log::LogCapture capture;
    SaveDataManager saves(fs, kFolder);
    saves.Load(SaveDataKey::PlayerItem);
    EXPECT_TRUE(saves.PlayerItemDatas().empty());
    EXPECT_EQ(capture.Count(log::Level::Error, "데이터가 손상되었습니다."), 1);
}

// Payloads that pass the check but are not what this build writes.
TEST(SaveDataManagerTest, APayloadTheReaderDoesNotReadToItsEndIsRefused) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"trailing value after the record", {0x91, 0x05, 0x01}},
        {"record of another shape", {0x92, 0x05, 0x06}},
        {"not MessagePack of a record", {0xA1, 'x'}},
        {"empty payload", {}},
    };
    for (const auto& [name, payload] : cases) {
        CrashingFileSystem fs;
        // Encoded under the right key, each payload gets through CryptoStream, so the refusal has
        // to come from reading the record.
        fs.Seed(kData, CryptoStream::Encode(payload, FileKey(kData)));
        log::LogCapture capture;
        SaveDataManager saves(fs, kFolder);
        // The 99 makes the reset visible: a Load that only gave up would leave it in place, and
        // the check for 0 would fail.
        saves.SetPlayerData({99});
        saves.Load(SaveDataKey::PlayerData);
        EXPECT_EQ(saves.GetPlayerData().Exp, 0) << name;  // a fresh record, never half of one
        EXPECT_EQ(capture.Count(log::Level::Error, "[LocalData]"), 1) << name;
    }
}

TEST(SaveDataManagerTest, SavedRecordsReadBackThroughEitherForm) {
    CrashingFileSystem fs;
    SaveDataManager writer(fs, kFolder);
    writer.SetPlayerData({1234567});
    // An empty code, a zero and a negative count are kept as they are, not dropped or clamped.
    writer.SetPlayerItemDatas({{"Gold", 5}, {"", 0}, {"Gem", -7}});
    ASSERT_TRUE(writer.SaveAllAsync().IsCompletedSuccessfully());
    SaveDataManager reader(fs, kFolder);
    reader.LoadAll();
    EXPECT_EQ(reader.GetPlayerData(), writer.GetPlayerData());
    EXPECT_EQ(reader.PlayerItemDatas(), writer.PlayerItemDatas());
    writer.SetPlayerData({3});
    writer.Save(SaveDataKey::PlayerData);
    // The reader still holds 1234567 from its first load, so 3 proves that the file was read
    // again. This time the save is synchronous and the load is the async form.
    ASSERT_TRUE(reader.LoadAsync(SaveDataKey::PlayerData).IsCompletedSuccessfully());
    EXPECT_EQ(reader.GetPlayerData().Exp, 3);
}

TEST(SaveDataManagerTest, DeleteAllLocalRemovesBothFilesAndResetsTheRecords) {
    CrashingFileSystem fs;
    Hub hub;
    SaveDataManager saves(fs, kFolder);
    saves.Construct(&hub.observer);
    saves.SetPlayerData({5});
    saves.SetPlayerItemDatas({{"Gold", 1}});
    saves.SaveAll();
    saves.DeleteAllLocal();
    EXPECT_FALSE(fs.Exists(kData));
    EXPECT_FALSE(fs.Exists(kItems));
    EXPECT_EQ(saves.GetPlayerData().Exp, 0);
    EXPECT_TRUE(saves.PlayerItemDatas().empty());
    ASSERT_TRUE(saves.InitializeAsync().IsCompletedSuccessfully());
    // The files are gone, so initializing again finds no items to replay.
    EXPECT_TRUE(hub.changes.empty());

    // A file that cannot be deleted reaches the caller, and the records stay.
    saves.SetPlayerData({8});
    saves.Save(SaveDataKey::PlayerData);
    // Steps() counts the steps taken so far, so adding one makes the very next file operation
    // fail, which is the deletion. The records are reset only after the files are gone, so Exp
    // stays 8.
    fs.FailAtStep(fs.Steps() + 1);
    EXPECT_THROW(saves.DeleteAllLocal(), std::runtime_error);
    EXPECT_EQ(saves.GetPlayerData().Exp, 8);
}

TEST(SaveDataManagerTest, AKeyOutsideTheEnumerationDoesNothing) {
    CrashingFileSystem fs;
    SaveDataManager saves(fs, kFolder);
    saves.SetPlayerData({4});
    const auto outside = static_cast<SaveDataKey>(7);
    saves.Save(outside);
    saves.Load(outside);
    EXPECT_TRUE(saves.SaveAsync(outside).IsCompletedSuccessfully());
    // The key is turned away before any file operation, for loading as well as saving.
    EXPECT_EQ(fs.Steps(), 0);
    EXPECT_EQ(saves.GetPlayerData().Exp, 4);
    EXPECT_TRUE(ToString(outside).empty());
}

// A save over an existing file, crashed at every step it takes: after the power comes back
// the file reads as the old record or the new one, never as nothing or a torn one.
TEST(LocalDataTest, ACrashAtAnyStepOfASaveLeavesTheOldOrTheNewFile) {
    // A first run without a crash counts the steps of one save. The loop below repeats the same
    // save from the same starting file, so each count points at the same operation.
    int steps = 0;
    {
        CrashingFileSystem fs;
        fs.Seed(kData, FileOf(PlayerData{1}));
        SaveDataManager saves(fs, kFolder);
        saves.SetPlayerData({2});
        saves.Save(SaveDataKey::PlayerData);
        steps = fs.Steps();
    }
    ASSERT_GE(steps, 4);
    bool sawNew = false;
    for (int crashAt = 1; crashAt <= steps + 1; ++crashAt) {  // steps + 1: power lost just after
        CrashingFileSystem fs;
        fs.Seed(kData, FileOf(PlayerData{1}));
        SaveDataManager saves(fs, kFolder);
        saves.SetPlayerData({2});
        fs.CrashAtStep(crashAt);
        {
            // Keeps the errors of the interrupted save out of the second capture, which must hold
            // only what the load after recovery logs.
            log::LogCapture quiet;
            saves.Save(SaveDataKey::PlayerData);
        }
        fs.Recover();
        log::LogCapture capture;
        // A new manager starts with a fresh record, so a 2 can only come from the file and not
        // from the memory of the manager that crashed.
        SaveDataManager after(fs, kFolder);
        after.Load(SaveDataKey::PlayerData);
        const int32_t exp = after.GetPlayerData().Exp;
        EXPECT_TRUE(exp == 1 || exp == 2) << "crash at step " << crashAt << " left " << exp;
        EXPECT_EQ(capture.Count(log::Level::Error), 0) << "crash at step " << crashAt;
        sawNew = sawNew || exp == 2;
    }
    // Without this, a save that never replaced the file would pass, since the old record is
    // accepted at every step.
    EXPECT_TRUE(sawNew);
}

TEST(LocalDataTest, AFailedStepLeavesThePreviousFileAndTheNextSaveGoesThrough) {
    // Fails each of the first four steps of a save in turn. Save reports false, the old file stays
    // byte for byte, and whatever the failed attempt left behind must not block the next save.
    for (int failAt = 1; failAt <= 4; ++failAt) {
        CrashingFileSystem fs;
        fs.Seed(kData, FileOf(PlayerData{1}));
        LocalData files(fs);
        fs.FailAtStep(failAt);
        log::LogCapture capture;
        EXPECT_FALSE(files.Save(kData, SaveDataCodec::Write(PlayerData{2}))) << failAt;
        EXPECT_EQ(fs.Files().at(kData)->Data, FileOf(PlayerData{1})) << failAt;
        EXPECT_TRUE(files.Save(kData, SaveDataCodec::Write(PlayerData{3}))) << failAt;
        EXPECT_EQ(fs.Files().at(kData)->Data, FileOf(PlayerData{3})) << failAt;
    }
}

TEST(LocalDataTest, MissingFilesLoadQuietlyAndDeletingThemSucceeds) {
    CrashingFileSystem fs;
    LocalData files(fs);
    log::LogCapture capture;
    bool called = false;
    // The callback receives the decoded payload and answers with a string. With no file there is
    // nothing to decode, so it must not run at all.
    EXPECT_EQ(files.Load(kData, [&](std::span<const uint8_t>) {
        called = true;
        return std::string();
    }), LocalData::LoadStatus::Missing);
    EXPECT_FALSE(called);
    // The goal of a deletion is that the file is gone, so a file that was never there counts as
    // success.
    EXPECT_TRUE(files.Delete(kData));
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
}  // namespace cb::managers
