#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/Player.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/scene/StageCreatureView.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Animator.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/SourceTree.h"

namespace {

using namespace cb;

// A creature whose HP the test sets (out of 50), with no battle behind it.
class Standing final : public domain::Player {
public:
    float CurrentHp() const override { return hp; }
    float MaxHp() const override { return 50; }
    bool IsAlive() const override { return hp >= 1; }
    void SetCurrentHp(float value) { hp = value; }
    float hp = 50;
};

// A field the test changes by hand: the hero and the enemies in `foes`.
class Field final : public ingame::IFieldSource {
public:
    bool Ready() const override { return true; }
    void Collect(std::vector<const domain::Creature*>& friends, std::vector<ingame::CreatureCardKind>& kinds,
                 std::vector<domain::Creature*>& out) const override {
        friends.assign(1, &hero);
        kinds.assign(1, ingame::CreatureCardKind::Hero);
        out = foes;
    }
    int64_t DeckSize() const override { return 0; }
    int32_t ChapterIndex() const override { return 0; }
    int32_t RoomsEnded() const override { return 0; }

    Standing hero;
    std::vector<domain::Creature*> foes;
};

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = &world_.CreateGameObject("InGame");
        platform::engine::GameObject& ui = world_.CreateGameObject("UIRoot", root_);
        creatures_ = &world_.CreateGameObject("Creatures", &ui);
        creatures_->AddComponent<platform::ui::Canvas>();
        view_ = &root_->AddComponent<ingame::InGameSceneView>(field_);
        const managers::PackagedContent content(testsupport::SourcePath("content"));
        ASSERT_EQ(view_->LoadMotions([&](const std::string& address) { return content.ReadDocument(address); }), "");
    }
    Standing& hero() { return field_.hero; }
    // One world frame of that many seconds (the animators, then the views).
    void Step(float seconds) {
        time_.FrameCount++;
        time_.Time += seconds;
        time_.UnscaledTime = time_.Time;
        time_.DeltaTime = time_.UnscaledDeltaTime = seconds;
        world_.Tick(time_);
    }
    void StepFor(float seconds, float step = 0.02f) {
        for (float t = 0; t + step * 0.5f < seconds; t += step) Step(step);
    }
    const ingame::CreatureCard* CardOf(const domain::Creature& creature) const {
        for (const ingame::CreatureCard* card : view_->ShownCards())
            if (card->Shown == &creature) return card;
        return nullptr;
    }

    platform::engine::World world_;
    FrameTime time_;
    Field field_;
    Standing enemies_[3];
    platform::engine::GameObject* root_ = nullptr;
    platform::engine::GameObject* creatures_ = nullptr;
    ingame::InGameSceneView* view_ = nullptr;
};

// Each one-shot motion reports its end once, when its clip has ended in game time: not inside
// the play, not a frame before its length, once however long it holds after.
TEST_F(StageTest, AOneShotMotionEndsWhenItsClipEndsInGameTime) {
    struct Case {
        std::string_view motion;
        float length;
    };
    for (const Case c : {Case{ingame::StageMotion::Attack, 0.35f}, Case{ingame::StageMotion::EnemyAttack, 0.35f},
                         Case{ingame::StageMotion::Hit, 0.3f}, Case{ingame::StageMotion::Spawn, 0.3f},
                         Case{ingame::StageMotion::Death, 0.6f}}) {
        SCOPED_TRACE(std::string(c.motion));
        Step(0.02f);
        ingame::StageAniController& controller = CardOf(hero())->Stage->Controller();
        int ends = 0;
        controller.SetEndFunc(c.motion, [&ends] { ++ends; });
        controller.Play(c.motion, false, true, 0);
        EXPECT_EQ(ends, 0);
        StepFor(c.length - 0.04f);
        EXPECT_EQ(ends, 0);
        StepFor(0.08f);
        EXPECT_EQ(ends, 1);
        StepFor(1.0f);
        EXPECT_EQ(ends, 1);
        controller.Release();
        // The hero stands again for the next case.
        controller.Play(ingame::StageMotion::Idle, true, false, 0);
    }
}

// A loop never ends; a motion replaced on its layer never reports; playing the name already
// playing without isDupli reports its end at once; a release forgets every end not reported.
TEST_F(StageTest, LoopsReplacedPlaysAndReleasesReportNoEnd) {
    Step(0.02f);
    ingame::StageAniController& controller = CardOf(hero())->Stage->Controller();
    int idle = 0, hit = 0, attack = 0;
    controller.SetEndFunc(ingame::StageMotion::Idle, [&idle] { ++idle; });
    controller.SetEndFunc(ingame::StageMotion::Hit, [&hit] { ++hit; });
    controller.SetEndFunc(ingame::StageMotion::Attack, [&attack] { ++attack; });
    controller.Play(ingame::StageMotion::Idle, true, true, 0);
    StepFor(5.0f);
    EXPECT_EQ(idle, 0);

    controller.Play(ingame::StageMotion::Hit, false, true, 0);
    StepFor(0.1f);
    controller.Play(ingame::StageMotion::Attack, false, true, 0);
    StepFor(1.0f);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(attack, 1);

    controller.Play(ingame::StageMotion::Attack, false, false, 0);
    EXPECT_EQ(attack, 2);

    controller.Play(ingame::StageMotion::Hit, false, true, 0);
    controller.Release();
    StepFor(1.0f);
    EXPECT_EQ(hit, 0);
    EXPECT_FALSE(controller.Waiting());
    // A name the motions do not have plays nothing and never ends.
    controller.SetEndFunc("Dance", [&hit] { ++hit; });
    controller.Play("Dance", false, true, 0);
    EXPECT_FALSE(controller.Waiting());
}

// The ports move the card's objects: the visual, the face's tint, the flash for its time, the
// shadow; the motions' poses land on whole pixels.
TEST_F(StageTest, ThePortsAreTheCardsObjects) {
    Step(0.02f);
    StepFor(0.5f);  // past the spawn
    const ingame::CreatureCard& card = *CardOf(hero());
    ingame::StageCreatureView& stage = *card.Stage;
    const domain::CreatureView view = stage.View();
    ASSERT_NE(view.Visual, nullptr);
    EXPECT_EQ(&static_cast<ingame::StageTransform*>(view.Visual)->Object().GetTransform(), card.Face->GetGameObject().GetTransform().Parent());
    view.Root->SetLocalScale({2, 2, 1});
    EXPECT_FLOAT_EQ(view.Visual->LossyScale().x, 2.0f);

    view.Blink->SetBaseColor({0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(card.Face->GetColor(), (platform::ui::Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(stage.Blink().FlashAlpha(), 0.0f);
    view.Blink->Blink();
    EXPECT_EQ(stage.Blink().FlashAlpha(), 1.0f);
    Step(ingame::StageBlink::BlinkSeconds / 2);
    EXPECT_EQ(stage.Blink().FlashAlpha(), 1.0f);
    Step(ingame::StageBlink::BlinkSeconds);
    EXPECT_EQ(stage.Blink().FlashAlpha(), 0.0f);
    // The face keeps its colour through the blink.
    EXPECT_EQ(card.Face->GetColor(), (platform::ui::Color{0.25f, 0.5f, 0.75f, 1}));

    view.Shadow->SetColor({0, 0, 0, 0.25f});
    EXPECT_EQ(view.Shadow->GetColor().a, 0.25f);
    view.Controller->SetFlipX(true);
    EXPECT_LT(card.Face->GetGameObject().GetTransform().LocalScale().x, 0.0f);
    view.Controller->SetFlipX(false);
    EXPECT_GT(card.Face->GetGameObject().GetTransform().LocalScale().x, 0.0f);
}

// A hit blinks the card and shakes it; the creature's attack lunges it.
TEST_F(StageTest, HitsAndAttacksOfTheFieldPlayTheirMotions) {
    field_.foes = {&enemies_[0]};
    Step(0.02f);
    StepFor(0.5f);  // past the spawn
    const ingame::CreatureCard& enemy = *CardOf(enemies_[0]);
    EXPECT_TRUE(enemy.Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::Idle));

    enemies_[0].SetCurrentHp(20);
    Step(0.02f);
    EXPECT_TRUE(enemy.Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::Hit));
    EXPECT_GT(enemy.Stage->Blink().FlashAlpha(), 0.0f);
    Step(0.017f);
    const Vector3 shaken = enemy.Stage->Visual().LocalPosition();
    EXPECT_LT(shaken.x, 0.0f);
    EXPECT_EQ(shaken.x, std::round(shaken.x));
    StepFor(0.5f);
    EXPECT_TRUE(enemy.Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::Idle));

    ASSERT_TRUE(enemies_[0].AttackState);
    enemies_[0].AttackState->OnAttackAction.Raise(enemies_[0]);
    hero().AttackState->OnAttackAction.Raise(hero());
    Step(0.02f);
    EXPECT_TRUE(enemy.Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::EnemyAttack));
    EXPECT_TRUE(CardOf(hero())->Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::Attack));
}

// An enemy that leaves the field keeps its card through its death, then the card goes back to
// the pool: the next enemy takes it (no new object), the others keep theirs where they stand.
TEST_F(StageTest, AFallenCreaturesCardPlaysItsDeathThenReturnsToThePool) {
    field_.foes = {&enemies_[0], &enemies_[1]};
    Step(0.02f);
    StepFor(0.5f);
    const ingame::CreatureCard* second = CardOf(enemies_[1]);
    ASSERT_NE(second, nullptr);
    const int objects = creatures_->ChildCount();

    enemies_[0].SetCurrentHp(0);
    field_.foes = {&enemies_[1]};
    Step(0.02f);
    EXPECT_EQ(view_->LeavingCards(), 1u);
    EXPECT_EQ(CardOf(enemies_[0]), nullptr);
    EXPECT_EQ(CardOf(enemies_[1]), second);
    EXPECT_EQ(view_->ShownCards().size(), 2u);
    StepFor(0.5f);
    EXPECT_EQ(view_->LeavingCards(), 1u);
    StepFor(0.2f);
    EXPECT_EQ(view_->LeavingCards(), 0u);

    field_.foes = {&enemies_[1], &enemies_[2]};
    Step(0.02f);
    EXPECT_EQ(creatures_->ChildCount(), objects);
    ASSERT_NE(CardOf(enemies_[2]), nullptr);
    EXPECT_EQ(CardOf(enemies_[1]), second);
    EXPECT_TRUE(CardOf(enemies_[2])->Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::Spawn));
}

// The hero at 0 HP stays on the field: it plays its death once and stays down.
TEST_F(StageTest, TheHeroDownPlaysItsDeathOnce) {
    Step(0.02f);
    StepFor(0.5f);
    int deaths = 0;
    CardOf(hero())->Stage->Controller().SetEndFunc(ingame::StageMotion::Death, [&deaths] { ++deaths; });
    hero().SetCurrentHp(0);
    StepFor(2.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(CardOf(hero())->Down);
}

// The bar under the card: white at the HP the creature has, green at what the previewed damage
// leaves, blue continuing the green by the shield and spilling past the end from the left; it
// hides as soon as its creature falls and goes back to the pool with the card.
TEST_F(StageTest, TheHpBarPreviewsDamageAndShieldAndLeavesWithItsCreature) {
    field_.foes = {&enemies_[0]};
    Step(0.02f);
    const ingame::CreatureCard& card = *CardOf(enemies_[0]);
    const ingame::StageHpBar& bar = *card.Bar;
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.White(), 1.0f);
    EXPECT_EQ(bar.Green(), 1.0f);
    EXPECT_EQ(bar.Wrap(), 0.0f);

    struct Case {
        float hp;
        int32_t markDamage;
        int32_t markShield;
        float white, green, blue, wrap;
    };
    for (const Case c : {Case{25, 0, 0, 0.5f, 0.5f, 0.5f, 0}, Case{25, 10, 0, 0.5f, 0.3f, 0.3f, 0},
                         Case{25, 10, 15, 0.5f, 0.5f, 0.6f, 0}, Case{40, 0, 30, 0.8f, 0.8f, 1.0f, 0.4f},
                         Case{10, 30, 0, 0.2f, 0.0f, 0.0f, 0}}) {
        SCOPED_TRACE(std::to_string(c.hp) + " HP, " + std::to_string(c.markDamage) + " previewed, " + std::to_string(c.markShield) + " shield");
        enemies_[0].SetCurrentHp(c.hp);
        enemies_[0].HpHandler().ClearAllMarkDamage();
        if (c.markDamage > 0) enemies_[0].HpHandler().SetMarkDamage("Card_1", c.markDamage, false);
        enemies_[0].SetMarkShield("Card_1", c.markShield);
        Step(0.02f);
        EXPECT_NEAR(bar.White(), c.white, 1e-5);
        EXPECT_NEAR(bar.Green(), c.green, 1e-5);
        EXPECT_NEAR(bar.Blue(), c.blue, 1e-5);
        EXPECT_NEAR(bar.Wrap(), c.wrap, 1e-5);
    }

    field_.foes.clear();
    Step(0.02f);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(view_->LeavingCards(), 1u);
}

}  // namespace
