// The content build's encounter pool check over a small content folder: one campaign of an
// authored chapter and a generated one, two enemy graphs and a mystery graph.
#include "EncounterPoolCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Corpus.h"
#include "tables/schema/SpecRowSet.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// Campaign "Tale" names two chapters, but SetUp writes a map file only for TaleA. TaleB has none,
// so it counts as generated and needs an enemy group for each battle type. SetUp leaves out the
// pool file on purpose: a test either calls Pools or runs without one.
class PoolCheck : public ::testing::Test {
protected:
    void SetUp() override {
        rows.Campaign = {tables::testing::MakeCampaign(1, "Tale", 1, "TaleA, TaleB")};
        testsupport::WriteFileText(Dir() / "Maps" / "TaleA.json", "{}");  // authored: needs no pool
        testsupport::WriteFileText(Dir() / "Common" / "Slime.json", R"({"graph": "EnemyGraph", "name": "Slime"})");
        testsupport::WriteFileText(Dir() / "Common" / "Orc.json", R"({"graph": "EnemyGraph", "name": "Orc"})");
        testsupport::WriteFileText(Dir() / "Common" / "Omen.json", R"({"graph": "MysteryGraph", "name": "Omen"})");
    }
    // Both arguments are raw JSON: groupsOfBoss is the whole Groups array of the Boss pool,
    // normalEnemies the Enemies array of the single Normal group. "[]" for the boss therefore
    // keeps the pool entry but leaves it without a group. Normal comes first, so its mistakes are
    // reported under Pools[0].
    void Pools(const std::string& groupsOfBoss, const std::string& normalEnemies = R"(["Slime"])") {
        testsupport::WriteFileText(Dir() / "config" / "EncounterPoolConfig.json",
                      R"({"Pools": [{"Chapter": "TaleB", "RoomType": "Normal", "Groups": [{"Enemies": )" + normalEnemies +
                          R"(}]}, {"Chapter": "TaleB", "RoomType": "Elite", "Groups": [{"Enemies": ["Orc"]}]},
                         {"Chapter": "TaleB", "RoomType": "Boss", "Groups": )" + groupsOfBoss + "}]}");
    }
    // Cuts the path down to the file name, since the temporary folder differs from run to run, and
    // keeps the order of the findings.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& e : EncounterPoolCheck::Check(rows, Dir())) out.push_back(fs::path(e.File).filename().string() + ": " + e.Message);
        return out;
    }
    fs::path Dir() const { return dir.Path(); }
    testsupport::TempDir dir;
    tables::SpecRowSet rows;
};

TEST_F(PoolCheck, EveryBattleTypeOfAGeneratedChapterHasAGroupOfAuthoredEnemies) {
    Pools(R"([{"Enemies": ["Orc", "Slime"]}])");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PoolCheck, AMissingGroupOrAnUnknownEnemyIsAMistake) {
    // Slime passes. Ghost has no file, while Omen has one that holds a MysteryGraph, and both get
    // the same message. The comparison is of whole vectors, so it also fixes the order: pool
    // mistakes before the campaign's.
    Pools("[]", R"(["Slime", "Ghost", "Omen"])");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "EncounterPoolConfig.json: Pools[0].Groups[0]: enemy 'Ghost' has no enemy graph Common/Ghost.json",
                              "EncounterPoolConfig.json: Pools[0].Groups[0]: enemy 'Omen' has no enemy graph Common/Omen.json",
                              "Campaign.json: generated chapter 'TaleB' has no Boss enemy group in config/EncounterPoolConfig.json",
                          }));
}

TEST_F(PoolCheck, WithoutThePoolFileEveryBattleTypeOfAGeneratedChapterIsMissing) {
    const auto messages = Messages();
    // One message each for Normal, Elite and Boss of TaleB, and none for TaleA. The assertion
    // stops the test before messages[0] could be read from an empty vector.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Campaign.json: generated chapter 'TaleB' has no Normal enemy group in config/EncounterPoolConfig.json");
}

}  // namespace
}  // namespace cb::content
