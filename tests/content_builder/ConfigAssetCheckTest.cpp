// The content build's check of the configuration assets, over a temporary content folder.

#include "ConfigAssetCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/SourceTree.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

class ConfigAssetCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process share the path, so what an aborted run left there is
        // removed before the new folder is made.
        dir_ = fs::temp_directory_path() / ("cb_config_check_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the text
    // is on disk before Check opens the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / "config" / name, std::ios::binary) << text; }
    fs::path dir_;
};

TEST_F(ConfigAssetCheckTest, AnAssetThatDoesNotReadStopsTheBuildAtItsFileAndLine) {
    Write("GameBalanceSO.json", "{\n  \"_initMana\": 3,\n  \"_initHandCount\": \"four\"\n}\n");
    Write("InGameLocationConfig.json", "{\n  \"_enemyGap\": 1\n}\n");  // reads
    Write("CreaturePrefabConfig.json", "{ \"_enemyPrefabRef\": ");      // cut short
    const auto errors = ConfigAssetCheck::Check(dir_);
    // Three files are written and two are wrong, so the count shows that one bad asset does not
    // end the check of the others and that the sound one adds nothing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].File, (dir_ / "config" / "GameBalanceSO.json").string());
    EXPECT_EQ(errors[0].ToString(), errors[0].File + ": [GameBalanceSO] line 3: _initHandCount: must be an integer");
    EXPECT_NE(errors[1].ToString().find("CreaturePrefabConfig.json: [CreaturePrefabConfig] line 1: not valid JSON"), std::string::npos)
        << errors[1].ToString();
}

TEST_F(ConfigAssetCheckTest, MissingAssetsAreNoMistakeAndTheAuthoredContentReads) {
    // SetUp leaves the config folder empty at this point.
    EXPECT_TRUE(ConfigAssetCheck::Check(dir_).empty());
    const auto errors = ConfigAssetCheck::Check(testsupport::SourcePath("content"));
    for (const auto& error : errors) ADD_FAILURE() << error.ToString();
}

}  // namespace
}  // namespace cb::content
