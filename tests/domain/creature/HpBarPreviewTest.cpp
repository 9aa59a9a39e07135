// The bars' preview arithmetic (fills, texts, shield badge, lethal warning, hero bar width) and
// the world-space follower's placement, without a window.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/creature/HpBarPreview.h"
#include "domain/creature/ICameraController.h"
#include "domain/creature/WorldUiFollower.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

TEST(ShieldPreview, TotalsFillsAndWrap) {
    EXPECT_FLOAT_EQ(ShieldPreview::Total(5, 3), 8);
    EXPECT_FLOAT_EQ(ShieldPreview::Total(2, -5), 0);
    EXPECT_FLOAT_EQ(ShieldPreview::Shown(10, 5, 12, false), 15);
    EXPECT_FLOAT_EQ(ShieldPreview::Shown(10, 5, 12, true), 3);
    EXPECT_FLOAT_EQ(ShieldPreview::Shown(10, 0, 30, true), 0);
    EXPECT_FLOAT_EQ(ShieldPreview::Remain(10, 5, 20), 0);
    EXPECT_FLOAT_EQ(ShieldPreview::Ratio(30, 0), 0) << "no maximum: no fill";
    // 40 of 100 HP and 80 shield: the blue layer fills the bar and spills 0.2 into the wrap.
    const float ratio = ShieldPreview::Ratio(80, 100);
    EXPECT_FLOAT_EQ(ShieldPreview::Fill(0.4f, ratio), 1.0f);
    EXPECT_NEAR(ShieldPreview::WrapFill(0.4f, ratio), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(ShieldPreview::WrapFill(0.4f, 0.3f), 0.0f);
}

TEST(LethalPreview, PreviewedDamageMustCoverShieldAndHp) {
    struct Case {
        float Hp, Shield;
        int32_t MarkShield, MarkDamage;
        bool Lethal;
    } cases[] = {{10, 5, 0, 15, true}, {10, 5, 1, 15, false}, {0, 0, 0, 0, false}, {10, 0, 0, 9, false}, {1, 0, -3, 1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(LethalPreview::IsLethal(c.Hp, c.Shield, c.MarkShield, c.MarkDamage), c.Lethal)
            << c.Hp << " " << c.Shield << " " << c.MarkShield << " " << c.MarkDamage;
    }
}

TEST(HpBarPreview, DamagePreviewShrinksTheGreenFillAndColoursTheNumber) {
    // 50 HP of 100 with 10 shield: 30 previewed damage leaves 30 HP, shown in the warning colour.
    auto big = HpBarPreview::PreviewDamage(50, 100, 10, 0, 30, 30);
    EXPECT_FLOAT_EQ(big.GreenFill, 0.3f);
    EXPECT_EQ(big.ShownHp, 30);
    EXPECT_EQ(big.Color, HpBarPreview::MarkHpColor);
    // 10 is absorbed by the shield: the number stays and keeps its colour.
    auto small = HpBarPreview::PreviewDamage(50, 100, 10, 0, 10, 10);
    EXPECT_FLOAT_EQ(small.GreenFill, 0.5f);
    EXPECT_EQ(small.ShownHp, 50);
    EXPECT_EQ(small.Color, HpBarPreview::NormalHpColor);
    // Slider-only marks move the fill but not the number; a shield gain preview absorbs too.
    auto slider = HpBarPreview::PreviewDamage(50, 100, 0, 5, 25, 5);
    EXPECT_FLOAT_EQ(slider.GreenFill, 0.3f);
    EXPECT_EQ(slider.ShownHp, 50);
    // More damage than HP never shows below 0; no maximum shows an empty fill.
    auto over = HpBarPreview::PreviewDamage(20, 0, 0, 0, 500, 500);
    EXPECT_FLOAT_EQ(over.GreenFill, 0.0f);
    EXPECT_EQ(over.ShownHp, 0);
}

TEST(HpBarPreview, TextsBadgesAndTheHeroBarWidth) {
    EXPECT_EQ(HpBarPreview::FormatHpText(60, 100.7f, HpBarPreview::NormalHpColor), "<color=#FFF727>60</color>/100");
    EXPECT_EQ(HpBarPreview::FormatHpText(1500, 2000, HpBarPreview::MarkHpColor), "<color=#D92C2C>1.50K</color>/2.00K");
    // An enemy's badge shows what is left after the previewed damage; a buddy's the whole shield.
    auto enemy = HpBarPreview::PreviewShield(20, 0, 100, true, 30);
    EXPECT_TRUE(enemy.Visible);
    EXPECT_EQ(enemy.Text, "0");
    EXPECT_FLOAT_EQ(enemy.Ratio, 0.0f);
    auto buddy = HpBarPreview::PreviewShield(20, 0, 100, false, 30);
    EXPECT_EQ(buddy.Text, "20");
    EXPECT_FLOAT_EQ(buddy.Ratio, 0.2f);
    EXPECT_FALSE(HpBarPreview::PreviewShield(0.5f, 0, 100, false, 0).Visible);
    struct Case {
        float Max, Reference, Ratio;
    } widths[] = {{200, 100, 1.3f}, {50, 100, 0.7f}, {110, 100, 1.1f}, {100, 0, 1.0f}, {0, 100, 1.0f}};
    for (const auto& c : widths) EXPECT_FLOAT_EQ(HpBarPreview::BarWidthRatio(c.Max, c.Reference), c.Ratio) << c.Max;
}

class ScalingCamera final : public ICameraController {
public:
    void Shake(bool) override {}
    bool IsAlive() const override { return alive; }
    float WorldUiScale(const Vector3&) const override { return 2.0f; }
    bool alive = true;
};

class ScalingCameraBattle final : public test::RecordingBattle {
public:
    ICameraController* Camera() const override { return const_cast<ScalingCamera*>(&camera); }
    ScalingCamera camera;
};

TEST(WorldUiFollower, SpreadsSlotsAroundTheAnchorScaledByTheCamera) {
    test::CombatBindings bindings;
    ScalingCameraBattle battle;
    HeadlessCreatureView view;
    view.root.worldPosition = {10, 0, 0};
    view.collider.size = {2, 4};
    view.collider.offset = {0, 1};
    auto creature = test::MakeCreature("foe", &battle, &view);
    WorldUiFollower follower;
    follower.Offset = {0, -0.5f};
    follower.SlotSpacing = 1.0f;
    WorldUiFollower::Placement placement;
    EXPECT_FALSE(follower.Apply({1, 1, 1}, {1, 1, 1}, placement)) << "nothing to follow";

    const float xs[] = {-2.0f, 0.0f, 2.0f};  // slots -1, 0, +1 times the camera scale 2
    for (int32_t slot = 0; slot < 3; ++slot) {
        follower.Bind(creature.get(), slot, 3);
        ASSERT_TRUE(follower.Apply({1, 1, 1}, {1, 1, 1}, placement));
        EXPECT_FLOAT_EQ(placement.WorldPosition.x, 10.0f + xs[slot]) << slot;
        // The box bottom: y 0 + offset 1 - half height 2 = -1, then the offset -0.5 scaled by 2.
        EXPECT_FLOAT_EQ(placement.WorldPosition.y, -2.0f) << slot;
    }
    follower.Bind(creature.get(), 0, 0, 1.5f);
    ASSERT_TRUE(follower.Apply({4, 4, 4}, {2, 0, 1}, placement));
    EXPECT_FLOAT_EQ(placement.WorldPosition.x, 10.0f) << "a slot count of 0 is one slot";
    // The base scale is the one seen first (1); x 2 (camera) x 1.5 (size) over the parent's scale.
    EXPECT_FLOAT_EQ(placement.LocalScale.x, 1.5f);
    EXPECT_FLOAT_EQ(placement.LocalScale.y, 3.0f) << "a parent scale near zero divides by 1";

    battle.camera.alive = false;
    follower.Anchor = WorldUiFollower::AnchorKind::BoxTop;
    ASSERT_TRUE(follower.Apply({1, 1, 1}, {1, 1, 1}, placement));
    EXPECT_FLOAT_EQ(placement.WorldPosition.y, 2.5f) << "top of the box, unscaled without a live camera";
    follower.Unbind();
    EXPECT_FALSE(follower.Apply({1, 1, 1}, {1, 1, 1}, placement));
}

}  // namespace
}  // namespace cb::domain
