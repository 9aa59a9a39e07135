// Whole battles played by the auto-play driver against the shipped sample enemies, through the
// real loop, handlers, card table and enemy graphs; and the driver's presentation cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "battle/autodrive/AutoPlayCapture.h"
#include "support/SourceTree.h"
#include "tests/fixtures/AutoPlayBattleFixture.h"

namespace cb::battle {
namespace {

TEST(AutoPlayCapture, TriangularStacks) {
    struct Case { int32_t stacks, terms, expected; };
    for (const Case& c : {Case{3, 5, 6}, Case{7, 5, 25}, Case{1, 5, 1}, Case{0, 5, 0}, Case{-2, 5, 0}, Case{4, 0, 0},
                          Case{4, 1, 4}}) {
        EXPECT_EQ(AutoPlayCapture::TriangularStacks(c.stacks, c.terms), c.expected) << c.stacks << "/" << c.terms;
    }
}

TEST(AutoPlayCapture, TargetKinds) {
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::AllTarget), AutoTargetKind::All);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::OneTarget), AutoTargetKind::Single);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::Player), AutoTargetKind::SelfOnly);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::OneAlly), AutoTargetKind::Ally);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::Instance), AutoTargetKind::SelfOnly);
}

TEST(AutoPlayController, RefusesToBeMadeWithoutItsPorts) {
    EXPECT_THROW(AutoPlayController(AutoPlayPorts{}), std::invalid_argument);
}

using test::AutoPlayBattleFixture;
using test::RecordingStage;
using test::Result;

class AutoPlayBattleTest : public ::testing::Test, public AutoPlayBattleFixture {
protected:
    AutoPlayBattleTest() : AutoPlayBattleFixture(cb::testsupport::SourceDir() + "/content") {}
};

TEST_F(AutoPlayBattleTest, AutoPlayedBattlesEndAndReplayFromTheirSeed) {
    const std::vector<std::pair<std::string, float>> rooms[] = {
        {{"Slime", 80}},
        {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}},
    };
    for (const auto& room : rooms) {
        for (int32_t seed : {1, 2, 3}) {
            SCOPED_TRACE(room.size() * 100 + static_cast<size_t>(seed));
            const Result first = Fight(room, seed);
            const Result again = Fight(room, seed);
            EXPECT_EQ(first.hang, "");
            EXPECT_TRUE(first.end == run::HeadlessBattleEnd::Victory || first.end == run::HeadlessBattleEnd::Defeat)
                << run::ToString(first.end);
            EXPECT_GT(first.plays, 0);
            EXPECT_EQ(first.hash, again.hash);
            EXPECT_EQ(first.plays, again.plays);
        }
    }
}

TEST_F(AutoPlayBattleTest, ABattleDoesNotDependOnTheBattlesBeforeIt) {
    const std::vector<std::pair<std::string, float>> room{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    std::vector<uint64_t> forward, backward;
    for (int32_t seed = 1; seed <= 6; ++seed) forward.push_back(Fight(room, seed).hash);
    for (int32_t seed = 6; seed >= 1; --seed) backward.insert(backward.begin(), Fight(room, seed).hash);
    EXPECT_EQ(forward, backward);
    // The seed matters: not every battle plays out the same.
    EXPECT_NE(std::count(forward.begin(), forward.end(), forward.front()), static_cast<std::ptrdiff_t>(forward.size()));
}

TEST_F(AutoPlayBattleTest, StopDuringAPresentationClearsTheCardAndTheArrowAndPlaysNothing) {
    RecordingStage stage;
    const Result r = Fight({{"Slime", 80}}, 5, &stage, {"Strike"});
    EXPECT_TRUE(r.presentedBeforeStop);
    EXPECT_TRUE(r.arrowBeforeStop);
    EXPECT_TRUE(r.clearedByStop);
    EXPECT_EQ(stage.presentOffs, 1);
    EXPECT_EQ(r.plays, 0);
}

}  // namespace
}  // namespace cb::battle
