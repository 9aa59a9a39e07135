#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/config/InGameLocationConfig.h"
#include "ingame/scene/EnemyLayout.h"

namespace {

using namespace cb;
using ingame::ClusterMember;
using ingame::ClusterSettings;

// Enemies 2.5 wide with a gap of 0.5, around x 3.9 between -10 and 10, clear of a player at
// -3.8 that is 2 wide: the left edge is -2.3, the right one 9.5 (room 11.8).
ClusterSettings Settings() {
    ClusterSettings settings;
    settings.Gap = 0.5f;
    settings.Player = ingame::ClusterPlayer{-3.8f, 2.0f};
    return settings;
}

// One to five enemies: centred while they fit, pushed off the right edge, then overlapping
// from the left edge with every other one deeper.
TEST(EnemyLayout, OneToFiveEnemiesStandAsOneClusterInTheRoom) {
    struct Case {
        std::vector<float> x;
        std::vector<float> z;
    };
    const std::vector<Case> cases = {
        {{3.9f}, {0}},                                        // centred on the centre
        {{2.4f, 5.4f}, {0, 0}},                               // centred
        {{0.9f, 3.9f, 6.9f}, {0, 0, 0}},                      // centred
        {{-0.75f, 2.25f, 5.25f, 8.25f}, {0, 0, 0, 0}},        // would cross 9.5: ends on it
        {{-1.05f, 1.275f, 3.6f, 5.925f, 8.25f}, {6, 0, 6, 0, 6}},  // 14.5 wide: gap -0.175
    };
    for (size_t n = 1; n <= cases.size(); ++n) {
        SCOPED_TRACE(std::to_string(n) + " enemies");
        const std::vector<ClusterMember> members(n, ClusterMember{2.5f, 0.0f, 3.0f, 1.0f});
        const std::vector<Vector3> at = ingame::CalculateClusterPositions(members, Settings());
        const Case& expected = cases[n - 1];
        ASSERT_EQ(at.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(at[i].x, expected.x[i], 1e-4) << i;
            EXPECT_EQ(at[i].y, 0.0f) << i;
            EXPECT_EQ(at[i].z, expected.z[i]) << i;
        }
    }
}

// The left edge: the player's box edge when the player gap is on, else the visible edge; a
// cluster centred left of it starts on it; a single enemy too wide for the room keeps its gap.
TEST(EnemyLayout, TheLeftEdgeIsThePlayersOrTheCamerasAndTheBoxShiftsApply) {
    ClusterSettings settings = Settings();
    settings.Center = {-5.0f, 1.0f, 2.0f};
    const std::vector<ClusterMember> two(2, ClusterMember{2.5f, 0.0f, 3.0f, 1.0f});
    EXPECT_NEAR(ingame::CalculateClusterPositions(two, settings)[0].x, -2.3f + 1.25f, 1e-4);
    settings.Player.reset();
    EXPECT_NEAR(ingame::CalculateClusterPositions(two, settings)[0].x, -5.0f - 2.75f + 1.25f, 1e-4);

    // The collider's offset is taken off, the box percents shift by the width and the scaled
    // base height; the depth is the centre's.
    settings.OffsetByBoxPercent = {0.1f, 0.2f};
    const std::vector<ClusterMember> one{ClusterMember{2.5f, 0.4f, 3.0f, 2.0f}};
    const Vector3 at = ingame::CalculateClusterPositions(one, settings)[0];
    EXPECT_NEAR(at.x, -5.0f - 0.4f + 0.25f, 1e-4);
    EXPECT_NEAR(at.y, 1.0f + 0.2f * 3.0f * 2.0f, 1e-4);
    EXPECT_EQ(at.z, 2.0f);

    settings = ClusterSettings();
    settings.Gap = 0.5f;
    const std::vector<ClusterMember> huge{ClusterMember{30.0f, 0.0f, 3.0f, 1.0f}};
    EXPECT_NEAR(ingame::CalculateClusterPositions(huge, settings)[0].x, -9.5f + 15.0f, 1e-4);
    EXPECT_TRUE(ingame::CalculateClusterPositions({}, settings).empty());
}

// The slot offsets apply to groups of two and three only, slot i to enemy i, never past the
// positions given.
TEST(EnemyLayout, TheOffsetOverrideAppliesTheSlotsOfTwoAndThree) {
    domain::InGameLocationConfig config;
    config._twoEnemyLayout[0]._offset = {1, 2, 3};
    config._twoEnemyLayout[1]._offset = {-1, 0, 0};
    config._threeEnemyLayout[0]._offset = {0.5f, 0, 0};
    config._threeEnemyLayout[1]._offset = {0, 0.5f, 0};
    config._threeEnemyLayout[2]._offset = {0, 0, 0.5f};
    struct Case {
        int32_t count;
        size_t positions;
        std::vector<Vector3> expected;
    };
    const std::vector<Case> cases = {
        {1, 1, {{10, 10, 10}}},
        {2, 2, {{11, 12, 13}, {9, 10, 10}}},
        {3, 3, {{10.5f, 10, 10}, {10, 10.5f, 10}, {10, 10, 10.5f}}},
        {3, 2, {{10.5f, 10, 10}, {10, 10.5f, 10}}},
        {4, 4, {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}}},
        {5, 5, std::vector<Vector3>(5, Vector3{10, 10, 10})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " enemies, " + std::to_string(c.positions) + " positions");
        std::vector<Vector3> positions(c.positions, Vector3{10, 10, 10});
        ingame::ApplyOffsetOverride(config, c.count, positions);
        ASSERT_EQ(positions.size(), c.expected.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_FLOAT_EQ(positions[i].x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(positions[i].y, c.expected[i].y) << i;
            EXPECT_FLOAT_EQ(positions[i].z, c.expected[i].z) << i;
        }
    }
}

// The battle layout settings give the centre, the gap and the box percents.
TEST(EnemyLayout, SettingsComeFromTheBattleLayoutAsset) {
    domain::InGameLocationConfig config;
    config._enemyCenterPosition = {4.5f, -1.0f, 0.0f};
    config._enemyGap = 0.25f;
    config._enemyOffsetByBoxPercentX = 0.1f;
    const ClusterSettings settings = ClusterSettings::From(config);
    EXPECT_EQ(settings.Center.x, 4.5f);
    EXPECT_EQ(settings.Center.y, -1.0f);
    EXPECT_EQ(settings.Gap, 0.25f);
    EXPECT_EQ(settings.OffsetByBoxPercent.x, 0.1f);
}

}  // namespace
