/*
 * Checks that encounter pools are parsed strictly and that picks are limited by stage, follow the
 * weights and repeat for the same seed and node. The parse test feeds broken texts to FromJson.
 * The others read the content file through Shipped, so editing that content can move their
 * expected counts and picks.
 */
#include "domain/config/EncounterPoolConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace cb::domain {
namespace {

// EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed read
// the failure is recorded and the caller still goes on with whatever Value holds.
EncounterPoolConfig Shipped() {
    std::ifstream in(::cb::testsupport::SourcePath("content/config/EncounterPoolConfig.json"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = EncounterPoolConfig::FromJson(text);
    EXPECT_TRUE(read.Ok()) << read.Error;
    return read.Value;
}

// Gives a group a comparable name, such as "Bat+Bat", with "-" for no group. The separator test
// relies on codes being non-empty, which the parser enforces.
std::string Joined(const EncounterPoolConfig::Group* group) {
    if (group == nullptr) return "-";
    std::string out;
    for (const auto& code : group->Wave.Enemies) out += (out.empty() ? "" : "+") + code;
    return out;
}

TEST(EncounterPoolConfig, AMistakeRefusesTheWholeAssetAndNamesThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "must be a JSON object"},
        {R"({"Pools": {}})", "Pools must be a list"},
        {R"({"Extra": []})", "unknown member 'Extra'"},
        {R"({"Pools": [{"Chapter": "", "Groups": []}]})", "Pools[0].Chapter must name a chapter"},
        {R"({"Pools": [{"Chapter": "C", "RoomType": "Shop"}]})", "Pools[0].RoomType must be Normal, Elite or Boss"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": []}]}]})", "Pools[0].Groups[0] has no enemies"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": ["A", ""]}]}]})", "Pools[0].Groups[0].Enemies[1] must be an enemy code"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": ["A"], "Weight": 0}]}]})", "Pools[0].Groups[0].Weight must be 1 or more"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": ["A"], "HpOffsets": [1, 2]}]}]})", "has more offsets than enemies"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": ["A"], "MinStage": 5, "MaxStage": 2}]}]})", "MinStage is above MaxStage"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": ["A"], "Weight": 1.5}]}]})", "Weight must be an integer"},
        {R"({"Pools": [{"Chapter": "C", "Groups": [{"Enemies": ["A"], "Boss": true}]}]})", "unknown member 'Boss'"},
    };
    for (const auto& [text, message] : cases) {
        const auto read = EncounterPoolConfig::FromJson(text);
        EXPECT_FALSE(read.Ok()) << text;
        EXPECT_NE(read.Error.find(message), std::string::npos) << text << " -> " << read.Error;
        // rfind from position 0 can match only at the very start, so this demands the prefix and
        // not just its presence.
        EXPECT_EQ(read.Error.rfind("[EncounterPoolConfig] ", 0), 0u) << read.Error;
    }
}

TEST(EncounterPoolConfig, StageRangesLimitTheCandidates) {
    const auto pools = Shipped();
    // Chapter_02's normal pool: three groups for every stage, a fourth from stage 4 on.
    EXPECT_EQ(pools.Candidates("Chapter_02", RoomType::Normal, 3).size(), 3u);
    EXPECT_EQ(pools.Candidates("Chapter_02", RoomType::Normal, 4).size(), 4u);
    EXPECT_TRUE(pools.Candidates("Chapter_01", RoomType::Normal, 1).empty()) << "an authored chapter has no pool";
    // A chapter without a pool gives null and does not throw, so callers have to test the result.
    EXPECT_EQ(pools.Pick("Chapter_01", RoomType::Boss, 1, 5, 3), nullptr);
}

// Over many encounter seeds the groups come up in proportion to their weights (3 : 2 : 2).
TEST(EncounterPoolConfig, PicksFollowTheWeights) {
    const auto pools = Shipped();
    std::map<std::string, int> seen;
    const int draws = 7000;
    // Stage 1 keeps the fourth group out, leaving weights that sum to 7. With 7000 draws each unit
    // of weight is worth about 1000 picks, hence 3000, 2000 and 2000 below. The largest seed, 6999
    // * 7919, still fits an int.
    for (int seed = 0; seed < draws; ++seed) ++seen[Joined(pools.Pick("Chapter_02", RoomType::Normal, 1, seed * 7919, 4))];
    // Checked before the lookups because operator[] would add a missing name with count 0. A null
    // pick would show up here as an extra "-" entry.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen["Slime"], 3000, 200);
    EXPECT_NEAR(seen["Bat+Bat"], 2000, 200);
    EXPECT_NEAR(seen["Goblin+Shaman"], 2000, 200);
}

// Golden: the group a node gets for a seed. A change that moves a row is deliberate.
TEST(EncounterPoolConfig, GoldenPicks) {
    struct Row {
        const char* chapter;
        RoomType type;
        int32_t stage, seed, node;
        const char* group;
    };
    // The second row gives the group that opens at stage 4, as it is none of the three seen at
    // stage 1. The third differs from it only in its seed, which also shows that negative seeds
    // are accepted.
    const Row rows[] = {
        {"Chapter_02", RoomType::Normal, 1, 12345, 3, "Slime"},
        {"Chapter_02", RoomType::Normal, 5, 12345, 11, "Slime+Slime+Bat"},
        {"Chapter_02", RoomType::Normal, 5, -1640531527, 11, "Goblin+Shaman"},
        {"Chapter_02", RoomType::Elite, 3, 777, 6, "Orc+Goblin"},
        {"Chapter_02", RoomType::Boss, 7, 777, 20, "Orc+Shaman"},
        {"Chapter_03", RoomType::Normal, 2, 42, 2, "Goblin"},
        {"Chapter_03", RoomType::Normal, 6, 42, 14, "Slime"},
        {"Chapter_03", RoomType::Elite, 4, 2024, 9, "Sentry"},
    };
    for (const Row& r : rows) {
        // Loading anew for each row keeps a row from depending on the picks before it.
        const auto pools = Shipped();
        EXPECT_EQ(Joined(pools.Pick(r.chapter, r.type, r.stage, r.seed, r.node)), r.group)
            << r.chapter << " " << static_cast<int>(r.type) << " stage " << r.stage << " seed " << r.seed << " node " << r.node;
    }
}

}  // namespace
}  // namespace cb::domain
