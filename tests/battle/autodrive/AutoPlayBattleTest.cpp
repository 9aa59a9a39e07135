// Whole battles played by the auto-play driver against the shipped sample enemies, through the
// real loop, handlers, card table and enemy graphs; and the driver's presentation cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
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

// Fixed traces: a change to what the driver captures, plans or plays shows up here, where the
// replay tests above would still agree with themselves.
TEST_F(AutoPlayBattleTest, SampleBattlesKeepTheirTraces) {
    const std::vector<std::pair<std::string, float>> one{{"Slime", 80}};
    const std::vector<std::pair<std::string, float>> three{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    struct Case {
        const std::vector<std::pair<std::string, float>>* room;
        int32_t seed;
        int64_t plays, decisions;
        uint64_t hash;
    };
    const Case cases[] = {
        {&one, 1, 12, 13, 0x1d88565488843e64ull},   {&one, 7, 12, 13, 0x1d88565488843e64ull},
        {&three, 1, 29, 32, 0x64834c708033cebaull}, {&three, 2, 29, 32, 0x1e1282045a015ef1ull},
        {&three, 9, 32, 35, 0xb934260d36b909a3ull},
    };
    for (const Case& c : cases) {
        const Result r = Fight(*c.room, c.seed);
        EXPECT_EQ(r.plays, c.plays) << c.room->size() << "/" << c.seed;
        EXPECT_EQ(r.decisions, c.decisions) << c.room->size() << "/" << c.seed;
        EXPECT_EQ(r.hash, c.hash) << c.room->size() << "/" << c.seed;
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

// Opens the hand selection just before every Cleave is executed, so the table refuses that play
// without anything the capture sees changing; the selection closes when the next card is shown
// or at the next frame, whichever comes first.
class RefusingStage final : public IAutoPlayStage {
public:
    void Present(HandCard&, float, float) override {
        if (table != nullptr && table->HandCardSelect().IsActive()) table->HandCardSelect().Hide();
    }
    void RestorePresentOrder(HandCard& card) override {
        if (table == nullptr || card.GetCard() == nullptr || card.GetCard()->CodeName().view() != "Cleave") return;
        // Refused at most twice, so a driver that retries shows it here instead of looping.
        if (++attempts[{context->BattleHandler()->TurnCount(), card.GetCard()}] > 2) return;
        table->HandCardSelect().Show(1, domain::HandSelectMode::Exact, &card, [](std::vector<HandCard*>) {}, [] {}, "");
    }
    void PresentOff(HandCard&) override {}
    void PointArrow(HandCard&, domain::Creature*) override {}
    void SweepArrow(HandCard&, domain::Creature*, domain::Creature*, float) override {}
    void HideArrow() override {}

    UICardHands* table = nullptr;
    run::HeadlessBattleContext* context = nullptr;
    std::map<std::pair<int32_t, const domain::Card*>, int32_t> attempts;  // (turn, card) -> tries
};

TEST_F(AutoPlayBattleTest, ARefusedCardIsNeverRetriedThatTurn) {
    const std::vector<std::pair<std::string, float>> room{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    for (int32_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        RefusingStage refusing;
        stage = &refusing;
        onStart = [&](run::HeadlessBattleContext& context) {
            refusing.table = &context.CardTable();
            refusing.context = &context;
            // Nobody answers the selection: it stays open until the stage closes it.
            context.CardTable().HandCardSelect().SetChooser(nullptr);
        };
        const Subscription closer = frames.Subscribe(loop::Phase::EarlyUpdate, [&](const auto&) {
            if (refusing.table != nullptr && refusing.table->HandCardSelect().IsActive()) refusing.table->HandCardSelect().Hide();
        });
        // One Cleave, so a retry could only be of the same card.
        const Result r = Fight(room, seed, nullptr, {"Strike", "Jab", "Cleave", "Strike", "Jab", "Strike", "Jab", "Strike", "Jab", "Strike"});
        EXPECT_EQ(r.hang, "");
        EXPECT_TRUE(r.end == run::HeadlessBattleEnd::Victory || r.end == run::HeadlessBattleEnd::Defeat) << run::ToString(r.end);
        ASSERT_FALSE(refusing.attempts.empty());  // Cleave was wanted, and refused
        for (const auto& [key, tries] : refusing.attempts) EXPECT_EQ(tries, 1) << "turn " << key.first;
        EXPECT_GT(r.plays, 0);  // the other cards still play
    }
    stage = nullptr;
    onStart = nullptr;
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
