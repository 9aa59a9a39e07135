#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PosixFileSystem.h"
#include "support/Corpus.h"
#include "tests/fixtures/CrashingFileSystem.h"

namespace cb::platform::engine {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = testsupport::ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    PosixFileSystem fs;
    const auto target = dir.Path() / "file";
    ASSERT_TRUE(AtomicFile::Write(fs, target, "first"));
    ASSERT_TRUE(AtomicFile::Write(fs, target, "second"));
    EXPECT_EQ(ReadText(target), "second");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPathFor(target)));
}

TEST(AtomicFile, AFailureKeepsTheOldContentAndHandsTheReasonToTheCaller) {
    testsupport::TempDir dir;
    PosixFileSystem fs;
    const auto target = dir.Path() / "file";
    ASSERT_TRUE(AtomicFile::Write(fs, target, "kept"));
    // The temporary file cannot be made when its name is taken by a folder.
    std::filesystem::create_directory(AtomicFile::TempPathFor(target));
    log::LogCapture logs;
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(fs, target, "lost", &error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
    EXPECT_NE(error.find("create"), std::string::npos) << error;
    EXPECT_NE(error.find("(Is a directory)"), std::string::npos) << error;
    // The caller reports it: nothing is logged twice.
    EXPECT_EQ(logs.Count(log::Level::Error), 0);
    EXPECT_EQ(ReadText(target), "kept");
}

TEST(AtomicFile, WithoutAPlaceForTheReasonTheFailureIsLoggedWithItsStep) {
    test::CrashingFileSystem fs;
    fs.FailAtStep(fs.Steps() + 2);
    log::LogCapture logs;
    EXPECT_FALSE(AtomicFile::Write(fs, "prefs", "content"));
    EXPECT_EQ(logs.Count(log::Level::Error, "Writing prefs failed at"), 1);
    EXPECT_FALSE(fs.Exists(AtomicFile::TempPathFor("prefs")));
}

// Two writers replacing one file at once (two game processes sharing a data folder, or two
// threads) must each put a whole file in place: with one shared temp name, one writer truncated the
// other's half-written temp or renamed it away under it, and the file ended torn or the write failed.
TEST(AtomicFile, WritersReplacingOneFileAtOnceEachPutAWholeFileInPlace) {
    testsupport::TempDir dir;
    const auto target = dir.Path() / "shared";
    const std::string contents[2] = {std::string(256 * 1024, 'a'), std::string(192 * 1024, 'b')};
    constexpr int kWrites = 40;
    int failures[2] = {0, 0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            PosixFileSystem fs;
            for (int i = 0; i < kWrites; ++i) {
                std::string error;
                if (!AtomicFile::Write(fs, target, contents[w], &error)) ++failures[w];
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    const std::string last = ReadText(target);
    EXPECT_TRUE(last == contents[0] || last == contents[1]) << "torn file of " << last.size() << " bytes";
    // Each writer's temp is its own, and none is left behind.
    std::string other;
    std::thread([&] { other = AtomicFile::TempPathFor(target).string(); }).join();
    EXPECT_NE(other, AtomicFile::TempPathFor(target).string());
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename(), "shared");
    }
}

}  // namespace
}  // namespace cb::platform::engine
