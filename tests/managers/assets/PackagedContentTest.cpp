/*
 * Reads text documents by address from a directory tree that each test writes for itself. An
 * address is a group and a name without the file extension, and configuration assets in config/
 * also answer under Common/ or by their bare key. The same files are then rewritten during a test
 * to show which loads come from the cache and which from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "managers/assets/PackagedContent.h"

namespace cb::managers {
namespace {

namespace fs = std::filesystem;

class PackagedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs apart, and anything left by an
        // earlier run under the same path is removed first.
        root_ = fs::temp_directory_path() / ("cb_packaged_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        Write("Common/Slime.json", "slime");
        Write("Maps/Chapter1.json", "chapter");
        Write("config/GameBalanceSO.json", "balance");
        Write("config/MysteryGraphDatabase.json", "events");
        // The two files differ in text, so the result shows which place was looked in first.
        Write("Common/BgmConfig.json", "common wins");
        Write("config/BgmConfig.json", "config loses");
        // Lies directly in the root, where Common/../secret and ./secret would lead if they were
        // resolved as paths. Their empty result therefore means refusal, not a missing file.
        Write("secret.json", "outside the groups");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        // The stream is a temporary, so the file is closed and its text written out by the end of
        // the statement, before a test reads it.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(PackagedContentTest, AddressesResolveToDocumentsAndConfigurationAssets) {
    const PackagedContent content(root_);
    // The address with the zero character is built with an explicit length of 14, since a plain
    // literal would end after the 12 characters of Common/Slime and be found.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Common/Slime", "slime"},
        {"Maps/Chapter1", "chapter"},
        {"Common/GameBalanceSO", "balance"},        // a configuration asset as the service asks for it
        {"MysteryGraphDatabase", "events"},         // and by its bare key
        {"Common/BgmConfig", "common wins"},        // a document of the very path comes first
        {"Common/Nothing", std::nullopt},
        {"Maps/GameBalanceSO", std::nullopt},       // config/ answers only to Common/ and bare keys
        {"Common/Slime.json", std::nullopt},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"../secret", std::nullopt},
        {"Common/../secret", std::nullopt},
        {"Common//Slime", std::nullopt},
        {"Common\\Slime", std::nullopt},
        {"./secret", std::nullopt},
        {std::string("Common/Slime\0x", 14), std::nullopt},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(content.ReadDocument(address), expected) << address;
}

TEST_F(PackagedContentTest, CachedLoadsKeepTheirTextUntilReleased) {
    PackagedContent content(root_);
    auto first = content.LoadDocumentAsync("Common/Slime", true, {});
    // The task is finished when it is returned, so results are read directly, with no loop to
    // drive.
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(first.Result(), "slime");
    Write("Common/Slime.json", "changed");
    EXPECT_EQ(content.LoadDocumentAsync("Common/Slime", true, {}).Result(), "slime");
    // The uncached load reads the new text from disk but leaves the cached entry alone; after the
    // release nothing is cached.
    EXPECT_EQ(content.LoadDocumentAsync("Common/Slime", false, {}).Result(), "changed");
    content.Release("Common/Slime");
    EXPECT_EQ(content.CachedCount(), 0u);
    EXPECT_EQ(content.LoadDocumentAsync("Common/Slime", true, {}).Result(), "changed");
    // Nothing found is not cached.
    EXPECT_EQ(content.LoadDocumentAsync("Common/None", true, {}).Result(), std::nullopt);
    // The one entry is Common/Slime from the reload above.
    EXPECT_EQ(content.CachedCount(), 1u);
    content.ReleaseAll();
    EXPECT_EQ(content.CachedCount(), 0u);
}

}  // namespace
}  // namespace cb::managers
