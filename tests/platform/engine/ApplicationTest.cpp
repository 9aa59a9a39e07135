/*
 * Builds Application objects over temporary folders and checks the identifier they store, the
 * values and preferences they give out, and which packaged files they agree to read. The data and
 * package folders lie side by side under one root, so a path that climbs out of the package can
 * reach a real file. Tests that need a known identifier pass in their own random source. The last
 * test needs no folder, as it reads the running program.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/PosixFileSystem.h"
#include "support/Corpus.h"

using namespace cb::platform::engine;

namespace {

// Only names the folders. Application makes the data folder itself, but a test that wants files in
// place beforehand has to create their folder first.
ApplicationSettings SettingsIn(const std::filesystem::path& root) {
    return {"1.4.2", "com.example.cardbattle", root / "data", root / "package", false};
}

TEST(ApplicationTest, DeviceIdentifierIsStablePerDataFolder) {
    cb::testsupport::TempDir dir;
    PosixFileSystem fs;
    uint64_t counter = 0;
    // An identifier takes two draws of sixteen hexadecimal digits each: the first call gives
    // 0x1111111111111111, the second 0x2222222222222222, and they are joined in that order.
    auto random = [&] { return ++counter * 0x1111111111111111ull; };
    std::string first;
    {
        Application app(SettingsIn(dir.Path()), fs, random);
        first = app.DeviceIdentifier();
        EXPECT_EQ(first, "11111111111111112222222222222222");
        EXPECT_EQ(app.DeviceIdentifier(), first);
    }
    // The counter has moved on, so a newly drawn identifier would differ. An equal one can only
    // have come from the shared data folder.
    Application again(SettingsIn(dir.Path()), fs, random);
    EXPECT_EQ(again.DeviceIdentifier(), first);

    cb::testsupport::TempDir other;
    Application elsewhere(SettingsIn(other.Path()), fs, random);
    EXPECT_NE(elsewhere.DeviceIdentifier(), first);
}

TEST(ApplicationTest, DamagedDeviceIdentifierIsReplaced) {
    cb::testsupport::TempDir dir;
    PosixFileSystem fs;
    // The damaged file must be there before the Application is built, so its folder is made by
    // hand.
    std::filesystem::create_directories(dir.Path() / "data");
    {
        auto f = fs.CreateFile(dir.Path() / "data" / Application::DeviceIdFileName);
        f->Write("not-an-id");
        f->Close();
    }
    cb::log::LogCapture logs;
    // Both draws give the same number, and each half is padded with zeros: 0xabcdef becomes
    // 0000000000abcdef.
    Application app(SettingsIn(dir.Path()), fs, [] { return 0xabcdefull; });
    EXPECT_EQ(app.DeviceIdentifier(), "0000000000abcdef0000000000abcdef");
    EXPECT_EQ(logs.Count(cb::log::Level::Warning, "[Application] The stored device identifier is damaged"), 1);
}

TEST(ApplicationTest, InfoAndPreferencesLiveInTheDataFolder) {
    cb::testsupport::TempDir dir;
    PosixFileSystem fs;
    Application app(SettingsIn(dir.Path()), fs);
    EXPECT_EQ(app.Version(), "1.4.2");
    EXPECT_EQ(app.Identifier(), "com.example.cardbattle");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "data"));
    app.Preferences().SetInt("k", 7);
    app.Preferences().Save();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "preferences.json"));
}

TEST(ApplicationTest, PackageFilesAreReadOnlyInsideThePackageFolder) {
    cb::testsupport::TempDir dir;
    PosixFileSystem fs;
    std::filesystem::create_directories(dir.Path() / "package" / "Video");
    {
        auto f = fs.CreateFile(dir.Path() / "package" / "Video" / "intro.mp4");
        f->Write("bytes");
        f->Close();
        // A real file just outside the package, so that reading "../secret" fails because it is
        // refused and not because nothing is there.
        auto s = fs.CreateFile(dir.Path() / "secret");
        s->Write("outside");
        s->Close();
    }
    Application app(SettingsIn(dir.Path()), fs);
    EXPECT_EQ(app.ReadPackageFile("Video/intro.mp4"), "bytes");
    EXPECT_TRUE(app.PackageFileExists("Video/intro.mp4"));
    EXPECT_FALSE(app.ReadPackageFile("Video/missing.mp4").has_value());
    // Starts after the read of the missing file, so the four warnings belong to the four paths
    // below: a direct climb, a climb through an existing folder, an absolute path and an empty
    // one.
    cb::log::LogCapture logs;
    for (const char* refused : {"../secret", "Video/../../secret", "/etc/passwd", ""}) {
        EXPECT_FALSE(app.ReadPackageFile(refused).has_value()) << refused;
    }
    EXPECT_EQ(logs.Count(cb::log::Level::Warning, "[Application] Refused packaged file path"), 4);
}

// The build id is the linker's note of this very program: hexadecimal, of a digest's length,
// the same at every call.
TEST(ApplicationBuildGuid, IsTheProgramsOwnBuildIdInHexadecimal) {
    const std::string id = cb::platform::engine::Application::ProgramBuildGuid();
    // Must stop the test here, because an empty identifier would pass the two checks that follow.
    ASSERT_GE(id.size(), 16u) << "the test program carries no GNU build id";
    // Each byte is written as two digits, so the minimum of 16 digits stands for 8 bytes.
    EXPECT_EQ(id.size() % 2, 0u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(cb::platform::engine::Application::ProgramBuildGuid(), id);
}

}  // namespace
