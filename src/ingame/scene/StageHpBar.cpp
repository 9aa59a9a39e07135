/*
 * Builds a bar from stacked images and sets how far four of them are filled from a creature's
 * numbers. The constructor makes all the objects once under one root, in order from back to front.
 * Show works the four fills out anew on each call and keeps no values of its own, so the getters
 * read back what the images hold.
 */
#include "ingame/scene/StageHpBar.h"

#include "domain/creature/Creature.h"
#include "domain/creature/CreatureShieldHandler.h"
#include "domain/creature/HpBarPreview.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

using platform::ui::Color;
using platform::ui::Image;

// Anchors on the parent's corners with a zero size delta stretch the image over the whole bar, so
// its size follows the root's. Raycasts are off, so the bar takes no pointer input.
Image& AddFill(platform::engine::World& world, platform::engine::GameObject& parent, const char* name, Color color, bool filled) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    Image& image = go.AddComponent<Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    if (filled) {
        image.SetType(Image::Type::Filled);
        image.SetFillMethod(Image::FillMethod::Horizontal);
        image.SetFillOrigin(0);
    }
    return image;
}

void SetFill(Image& image, float fill) {
    if (image.FillAmount() != fill) image.SetFillAmount(fill);
}

}  // namespace

StageHpBar::StageHpBar(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 position) {
    root_ = &world.CreateGameObject("HpBar", &parent);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(*root_);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta({Width, Height});
    (void)AddFill(world, *root_, "Track", Color::FromRgba(0x0B0E16FFu), false);
    white_ = &AddFill(world, *root_, "White", Color::FromRgba(0xF2F2F2FFu), true);
    // Blue must be made before green: its fill also starts at the left edge, and green covers that
    // first part. With green at 0.5 and blue at 0.7, the strip from 0.5 to 0.7 shows blue, 36 of
    // the 180 units.
    blue_ = &AddFill(world, *root_, "Blue", Color::FromRgba(0x4FA3E8FFu), true);
    green_ = &AddFill(world, *root_, "Green", Color::FromRgba(0x4CC35AFFu), true);
    wrap_ = &AddFill(world, *root_, "Wrap", Color::FromRgba(0x9BD3FFFFu), true);
}

void StageHpBar::Show(const domain::Creature& creature, bool isEnemy) {
    const float hp = creature.CurrentHp();
    const float maxHp = creature.MaxHp();
    const float shield = creature.ShieldHandler().Shield();
    const int32_t markShield = creature.TotalMarkShield();
    const int32_t markDamage = creature.TotalMarkDamage();
    // Worked out before the shield's fills because both start from it: the shield follows the HP
    // left after the preview, not the white fill.
    const float green = domain::HpBarPreview::PreviewDamage(hp, maxHp, shield, markShield, markDamage, markDamage).GreenFill;
    // An enemy's shield shows what the previewed damage leaves of it (the badge's value, without
    // making its text).
    const float shown = isEnemy ? domain::ShieldPreview::Remain(shield, markShield, markDamage) : domain::ShieldPreview::Total(shield, markShield);
    const float remain = domain::ShieldPreview::Ratio(shown, maxHp);
    SetFill(*white_, domain::HpBarPreview::FillOf(hp, maxHp));
    SetFill(*green_, green);
    SetFill(*blue_, domain::ShieldPreview::Fill(green, remain));
    SetFill(*wrap_, domain::ShieldPreview::WrapFill(green, remain));
}

void StageHpBar::SetVisible(bool visible) {
    // Switching the root takes all the images with it and leaves their fill amounts as they are.
    if (root_->ActiveSelf() != visible) root_->SetActive(visible);
}

bool StageHpBar::Visible() const { return root_->ActiveSelf(); }
float StageHpBar::White() const { return white_->FillAmount(); }
float StageHpBar::Green() const { return green_->FillAmount(); }
float StageHpBar::Blue() const { return blue_->FillAmount(); }
float StageHpBar::Wrap() const { return wrap_->FillAmount(); }

}  // namespace cb::ingame
