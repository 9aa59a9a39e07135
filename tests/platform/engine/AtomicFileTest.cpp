#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace cb::platform::engine
