#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "domain/creature/Player.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/scene/StageAllyMove.h"
#include "ingame/scene/StageHpBar.h"
#include "ingame/scene/StageReveal.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

// A namespace of its own: the test sources are built as one unit.
namespace ally_staging_test {

using namespace cb;
using ingame::AllyStage;
using ingame::CreatureCardKind;
using ingame::StageAllyMove;
using ingame::StagePose;
using ingame::StageReveal;
using platform::ui::Color;

constexpr Color Grey{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};

void ExpectNear(const StagePose& got, const StagePose& want) {
    EXPECT_NEAR(got.Position.x, want.Position.x, 1e-3f);
    EXPECT_NEAR(got.Position.y, want.Position.y, 1e-3f);
    EXPECT_NEAR(got.Scale, want.Scale, 1e-4f);
    EXPECT_NEAR(got.Tint.r, want.Tint.r, 1e-4f);
    EXPECT_NEAR(got.Tint.g, want.Tint.g, 1e-4f);
    EXPECT_NEAR(got.Tint.b, want.Tint.b, 1e-4f);
    EXPECT_NEAR(got.Tint.a, want.Tint.a, 1e-4f);
}

// The move over 0.35 s of game time, quadratic ease-out: half the time covers three quarters of
// the way, in position, scale and (blended linearly by that progress) colour.
TEST(StageAllyMove, EasesFromWhereTheCardStandsToItsTarget) {
    const StagePose front{{0, 0}, 1.0f, Color::White()};
    const StagePose standby{{200, -40}, 0.8f, Grey};
    const auto between = [](const StagePose& a, const StagePose& b, float f) {
        return StagePose{{a.Position.x + (b.Position.x - a.Position.x) * f, a.Position.y + (b.Position.y - a.Position.y) * f},
                         a.Scale + (b.Scale - a.Scale) * f, Color::Lerp(a.Tint, b.Tint, f)};
    };
    struct Case {
        float seconds;  // game time since the move began
        float progress;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.0875f, 0.4375f}, Case{0.175f, 0.75f}, Case{0.2625f, 0.9375f}, Case{0.35f, 1.0f},
                         Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.seconds);
        StageAllyMove move;
        move.MoveTo(front, true);  // the first pose is taken at once, even animated
        EXPECT_FALSE(move.Moving());
        move.MoveTo(standby, true);
        // In frames of the game clock.
        for (float t = 0; t + 1e-4f < c.seconds;) {
            const float step = std::min(1.0f / 60.0f, c.seconds - t);
            move.Tick(step);
            t += step;
        }
        ExpectNear(move.Now(), between(front, standby, c.progress));
        EXPECT_EQ(move.Moving(), c.progress < 1.0f);
    }
}

// The latest move wins from wherever the card is; the same target again does not start over;
// an unanimated move or a forgotten pose jumps.
TEST(StageAllyMove, TheLatestMoveWinsFromThePoseShownNow) {
    const StagePose a{{0, 0}, 1.0f, Color::White()};
    const StagePose b{{100, 0}, 1.0f, Grey};
    const StagePose c{{-100, 0}, 0.5f, Color::White()};
    StageAllyMove move;
    move.MoveTo(a, true);
    move.MoveTo(b, true);
    move.Tick(0.175f);
    const StagePose mid = move.Now();
    EXPECT_NEAR(mid.Position.x, 75.0f, 1e-3f);
    move.MoveTo(b, true);  // the same target: the move goes on
    move.Tick(0.175f);
    ExpectNear(move.Now(), b);
    move.MoveTo(c, true);
    move.Tick(0.175f);
    // From b towards c: three quarters of the way.
    EXPECT_NEAR(move.Now().Position.x, 100.0f - 150.0f, 1e-3f);
    move.MoveTo(a, true);
    move.Tick(0.35f);
    ExpectNear(move.Now(), a);
    move.MoveTo(b, false);
    EXPECT_FALSE(move.Moving());
    ExpectNear(move.Now(), b);
    move.Reset();
    move.MoveTo(c, true);
    EXPECT_FALSE(move.Moving());
    ExpectNear(move.Now(), c);
}

class Ally final : public domain::Player {
public:
    float CurrentHp() const override { return 50; }
    float MaxHp() const override { return 50; }
    bool IsAlive() const override { return true; }
};

// The hero, two buddies and the spirit, staged as the test says.
class Field final : public ingame::IFieldSource {
public:
    bool Ready() const override { return true; }
    void Collect(std::vector<const domain::Creature*>& friends, std::vector<CreatureCardKind>& kinds,
                 std::vector<domain::Creature*>& foes) const override {
        friends = {&hero, &a, &b, &spirit};
        kinds = {CreatureCardKind::Hero, CreatureCardKind::Buddy, CreatureCardKind::Buddy, CreatureCardKind::Spirit};
        foes = enemies;
    }
    bool BattleRunning() const override { return running; }
    void Staging(const std::vector<const domain::Creature*>& friends, std::vector<AllyStage>& out) const override {
        out = stages;
        if (!stages.empty()) {
            EXPECT_EQ(friends.size(), stages.size());
        }
    }
    int64_t DeckSize() const override { return 0; }
    int32_t ChapterIndex() const override { return 0; }
    int32_t RoomsEnded() const override { return 0; }

    Ally hero, a, b, spirit;
    std::vector<AllyStage> stages;
    std::vector<domain::Creature*> enemies;
    bool running = false;
};

class StagedRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = &world_.CreateGameObject("InGame");
        platform::engine::GameObject& ui = world_.CreateGameObject("UIRoot", root_);
        world_.CreateGameObject("Creatures", &ui).AddComponent<platform::ui::Canvas>();
        view_ = &root_->AddComponent<ingame::InGameSceneView>(field_);
    }
    void Step(float seconds) {
        time_.FrameCount++;
        time_.Time += seconds;
        time_.UnscaledTime = time_.Time;
        time_.DeltaTime = time_.UnscaledDeltaTime = seconds;
        world_.Tick(time_);
    }
    void StepFor(float seconds) {
        for (float t = 0; t + 0.01f < seconds; t += 0.02f) Step(0.02f);
    }
    const ingame::CreatureCard& Card(const domain::Creature& creature) {
        const ingame::CreatureCard* card = view_->CardOf(creature);
        EXPECT_NE(card, nullptr);
        return *card;
    }
    float X(const domain::Creature& creature) { return platform::ui::RectTransform::Of(*Card(creature).Root).AnchoredPosition().x; }
    float Scale(const domain::Creature& creature) { return Card(creature).Root->GetTransform().LocalScale().x; }
    Color Face(const domain::Creature& creature) { return Card(creature).Face->GetColor(); }
    // The x of row slot i of the four cards.
    static float Slot(int i) { return -ingame::InGameSceneView::RowSpacing * 1.5f + ingame::InGameSceneView::RowSpacing * static_cast<float>(i); }

    platform::engine::World world_;
    FrameTime time_;
    Field field_;
    platform::engine::GameObject* root_ = nullptr;
    ingame::InGameSceneView* view_ = nullptr;
};

// Each staged ally stands in the slot of its turns until it acts, the acting one first at full
// size and colour, the others at their staged size and greyed; the spirit, outside the order,
// after them. Without a staging the row keeps its order and colours.
TEST_F(StagedRowTest, TheAlliesStandByTheirTurnsUntilTheyAct) {
    struct Case {
        const char* what;
        std::vector<AllyStage> stages;  // hero, a, b, spirit
        int slots[4];
    };
    const AllyStage front{0, 1.0f, Color::White()};
    for (const Case& c : {Case{"unstaged", {}, {0, 1, 2, 3}},
                          Case{"b acting", {{1, 0.9f, Grey}, {2, 0.8f, Grey}, front, {-1}}, {1, 2, 0, 3}},
                          Case{"the hero acting", {front, {1, 0.9f, Grey}, {2, 0.8f, Grey}, {-1}}, {0, 1, 2, 3}},
                          Case{"a acting", {{2, 0.8f, Grey}, front, {1, 0.9f, Grey}, {-1}}, {2, 0, 1, 3}}}) {
        SCOPED_TRACE(c.what);
        field_.stages = c.stages;
        Step(0.02f);
        StepFor(StageAllyMove::SwapSeconds);
        const domain::Creature* order[4] = {&field_.hero, &field_.a, &field_.b, &field_.spirit};
        const CreatureCardKind kinds[4] = {CreatureCardKind::Hero, CreatureCardKind::Buddy, CreatureCardKind::Buddy, CreatureCardKind::Spirit};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(X(*order[i]), Slot(c.slots[i]), 1e-3f);
            const bool standby = !c.stages.empty() && c.stages[static_cast<size_t>(i)].Distance > 0;
            EXPECT_NEAR(Scale(*order[i]), standby ? c.stages[static_cast<size_t>(i)].Scale : 1.0f, 1e-4f);
            const Color want = ingame::InGameSceneView::TintOf(kinds[i]) * (standby ? Grey : Color::White());
            EXPECT_NEAR(Face(*order[i]).r, want.r, 1e-4f);
            EXPECT_NEAR(Face(*order[i]).g, want.g, 1e-4f);
            EXPECT_NEAR(Face(*order[i]).b, want.b, 1e-4f);
        }
    }
}

// A change of actor moves the cards over 0.35 s of game time: halfway through, three quarters
// of the way with the colour blended as far; then at their new slots.
TEST_F(StagedRowTest, AChangeOfActorMovesTheCardsOverTheSwapTime) {
    const AllyStage front{0, 1.0f, Color::White()};
    field_.stages = {front, {1, 1.0f, Grey}, {2, 1.0f, Grey}, {-1}};
    Step(0.02f);
    ASSERT_NEAR(X(field_.hero), Slot(0), 1e-3f);  // the first staging is taken at once
    ASSERT_NEAR(X(field_.b), Slot(2), 1e-3f);
    field_.stages = {{2, 1.0f, Grey}, {1, 1.0f, Grey}, front, {-1}};
    Step(0.0f);  // the frame that reads the new staging
    EXPECT_NEAR(X(field_.b), Slot(2), 1e-3f);
    for (int i = 0; i < 7; ++i) Step(0.025f);  // 0.175 s: half the time
    EXPECT_NEAR(X(field_.b), Slot(2) + (Slot(0) - Slot(2)) * 0.75f, 1e-2f);
    EXPECT_NEAR(X(field_.hero), Slot(0) + (Slot(2) - Slot(0)) * 0.75f, 1e-2f);
    EXPECT_NEAR(X(field_.a), Slot(1), 1e-3f);  // its slot did not change
    const Color buddy = ingame::InGameSceneView::TintOf(CreatureCardKind::Buddy);
    EXPECT_NEAR(Face(field_.b).r, buddy.r * (Grey.r + (1.0f - Grey.r) * 0.75f), 1e-3f);
    for (int i = 0; i < 7; ++i) Step(0.025f);
    EXPECT_NEAR(X(field_.b), Slot(0), 1e-3f);
    EXPECT_NEAR(X(field_.hero), Slot(2), 1e-3f);
    EXPECT_NEAR(Face(field_.b).r, buddy.r, 1e-4f);
}

// A reveal: hidden for its wait, then 0.4 s of quadratic ease-out; the time past the wait in the
// tick that ends it counts towards the fade; the fade's start is told once.
TEST(StageReveal, HidesForItsWaitThenFadesIn) {
    struct Case {
        float wait;
        std::vector<float> ticks;
        float alpha;
        bool hidden, active;
        int starts;  // ticks that told the fade's start
    };
    for (const Case& c : {Case{0.0f, {}, 0.0f, true, true, 0}, Case{0.0f, {0.0f}, 0.0f, false, true, 1},
                          Case{0.0f, {0.2f}, 0.75f, false, true, 1}, Case{0.15f, {0.1f}, 0.0f, true, true, 0},
                          Case{0.15f, {0.1f, 0.25f}, 0.75f, false, true, 1}, Case{0.15f, {0.15f, 0.1f, 0.1f}, 0.75f, false, true, 1},
                          Case{0.15f, {0.15f, 0.4f}, 1.0f, false, false, 1}, Case{0.0f, {1.0f, 1.0f}, 1.0f, false, false, 1}}) {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << ", " << c.ticks.size() << " ticks");
        StageReveal reveal;
        EXPECT_FALSE(reveal.Active());
        EXPECT_EQ(reveal.Alpha(), 1.0f);
        reveal.Hide(c.wait);
        int starts = 0;
        for (float tick : c.ticks) starts += reveal.Tick(tick) ? 1 : 0;
        EXPECT_NEAR(reveal.Alpha(), c.alpha, 1e-4f);
        EXPECT_EQ(reveal.Hidden(), c.hidden);
        EXPECT_EQ(reveal.Active(), c.active);
        EXPECT_EQ(starts, c.starts);
    }
}

// Enemies of a room being entered show at once; enemies joining a running battle stay hidden
// (no bar) and fade in one after another, 0.15 s apart, each over 0.4 s.
TEST_F(StagedRowTest, EnemiesJoiningARunningBattleAreRevealedOneAfterAnother) {
    Ally first, second, third;
    const auto alpha = [this](const domain::Creature& creature) { return Face(creature).a; };
    field_.enemies = {&first};
    Step(0.02f);
    EXPECT_EQ(alpha(first), 1.0f);
    EXPECT_FALSE(Card(first).Reveal.Active());
    // The frame a battle starts still shows its room's enemies at once.
    field_.running = true;
    Ally roomsOwn;
    field_.enemies = {&first, &roomsOwn};
    Step(0.0f);
    EXPECT_EQ(alpha(roomsOwn), 1.0f);
    EXPECT_FALSE(Card(roomsOwn).Reveal.Active());
    field_.enemies = {&first, &second, &third};
    Step(0.0f);
    EXPECT_EQ(alpha(first), 1.0f);
    for (const Ally* joined : {&second, &third}) {
        EXPECT_EQ(alpha(*joined), 0.0f);
        EXPECT_EQ(Card(*joined).Name->GetColor().a, 0.0f);
        EXPECT_EQ(Card(*joined).Shadow->GetColor().a, 0.0f);
        EXPECT_FALSE(Card(*joined).Bar->Visible());
    }
    struct Mark {
        float at;  // game time since they joined
        float second, third;
    };
    float now = 0.0f;
    for (const Mark m : {Mark{0.1f, 0.4375f, 0.0f}, Mark{0.2f, 0.75f, 0.234375f}, Mark{0.35f, 0.984375f, 0.75f}, Mark{0.55f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(m.at);
        while (now + 1e-4f < m.at) {
            Step(0.025f);
            now += 0.025f;
        }
        EXPECT_NEAR(alpha(second), m.second, 1e-3f);
        EXPECT_NEAR(alpha(third), m.third, 1e-3f);
        EXPECT_NEAR(Card(third).Name->GetColor().a, m.third, 1e-3f);
        EXPECT_EQ(Card(third).Bar->Visible(), m.at >= 0.15f);
    }
    // A newcomer after the others are in shows at once in its turn.
    Ally fourth;
    field_.enemies.push_back(&fourth);
    Step(0.1f);
    EXPECT_NEAR(alpha(fourth), 0.4375f, 1e-3f);
}

}  // namespace ally_staging_test
