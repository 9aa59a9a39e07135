/*
 * Turns a creature's buff events into a centred row of icons, each an image with a small count
 * label. Initialize subscribes the handlers: a taken buff may add an icon, a stack change rewrites
 * its count, an ended buff removes it, and the row is laid out again after an add or a removal.
 * IconOf decides which icon a buff maps to, and those handlers share it. Release starts either
 * from the creature's death or destroy event or from the component's own teardown, and cleanedUp_
 * lets only the first of them notify the creature.
 */
#include "ingame/hud/BuffBar.h"

#include <algorithm>

#include "ingame/hud/HudPlacement.h"
#include "core/format/NumberFormatExtensions.h"
#include "core/pool/IconSprite.h"
#include "core/sceneutils/EngineHelperScene.h"
#include "domain/buff/Buff.h"
#include "domain/creature/Creature.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

using platform::ui::RectTransform;

// The buff's art: the atlas sprite's name when the atlas has it, the icon key otherwise, which
// a build without placeholders leaves out until the "Common/Buff" atlas holds a picture for it.
platform::ui::Sprite SpriteOf(const domain::Buff& buff) {
    // Icon() may give nothing; the key then supplies the name, and the address keeps the same form
    // either way.
    const core::IconSpritePtr icon = buff.Icon();
    std::string name = icon ? std::string(icon->Name()) : std::string(buff.IconKey().view());
    return platform::ui::Sprite{"Common/" + std::string(domain::Buff::SpecTableName) + "/" + name, {}};
}

// Destroyed at the frame's end, hidden at once: a draw earlier in the frame no longer shows it.
void Remove(platform::engine::GameObject& go) {
    go.SetActive(false);
    go.GetWorld().Destroy(go);
}

// IconOf and BuffBarIcon::Initialize must sort a buff the same way, so both ask here.
bool IsStackType(const domain::Buff& buff) { return !buff.IsIndependent() && !buff.IsCharge(); }

}  // namespace

// ---- BuffBarIcon

std::string BuffBarIcon::CountText(bool independent, int32_t stack) {
    // A charge buff at 0 therefore stands as a bare icon without a number.
    if (stack < 1 || independent) return {};
    return core::NumberFormatExtensions::ToUnitString(stack);
}

void BuffBarIcon::Initialize(domain::Buff& buff, int32_t maxIconSize) {
    buff_ = &buff;
    // Code and kind are copied because matching and counting use them later, when the buff itself
    // may be gone.
    code_ = buff.CodeName().str();
    sharedByCode_ = IsStackType(buff);
    independent_ = buff.IsIndependent();
    maxIconSize_ = maxIconSize;
    platform::engine::GameObject& go = GetGameObject();
    const float size = static_cast<float>(maxIconSize);
    PlaceCentred(go, {0.0f, 0.0f}, {size, size});
    go.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // image_ marks the icon as built: a second Initialize reuses the image and label and renews
    // the art, icon size and count, but not the label's own size.
    if (!image_) {
        platform::engine::World& world = GetWorld();
        image_ = &go.AddComponent<platform::ui::Image>();
        image_->SetRaycastTarget(false);
        platform::engine::GameObject& countGo = world.CreateGameObject("Count", &go);
        // The count stands inside the icon's lower right corner, so the next icon never covers it.
        PlaceCentred(countGo, {0.0f, -size * 0.28f}, {size - 4.0f, size * 0.45f});
        count_ = &countGo.AddComponent<platform::ui::Label>();
        // Sizes follow the icon: at 65 the font is 27.3 units and the label is 61 wide.
        count_->SetFontSize(size * 0.42f);
        count_->SetBold(true);
        count_->SetOutlineWidth(2.0f);
        count_->SetAlignment(platform::ui::TextAnchor::MiddleRight);
        count_->SetRaycastTarget(false);
    }
    const platform::ui::Sprite sprite = SpriteOf(buff);
    image_->SetSprite(sprite);
    // Replaces the square size set above, so art that is not square keeps its proportions.
    core::EngineHelper::SetIconNativeMaxSize(RectTransform::Of(go), sprite, size);
    // Comes last, since it needs count_ built and independent_ set.
    SetStack(buff.Stack());
}

void BuffBarIcon::SetStack(int32_t stack) {
    // Before Initialize there is no label to write to.
    if (!count_) return;
    std::string text = CountText(independent_, stack);
    if (text != count_->Text()) count_->SetText(std::move(text));
}

// ---- BuffBar

void BuffBar::Initialize(domain::Creature& creature) {
    // A released bar is never bound again: its creature makes a new one.
    if (destroyed_) return;
    // Drops the former creature's handlers first, or a rebound bar would answer to both creatures.
    Unbind();
    creature_ = &creature;
    cleanedUp_ = false;
    subscriptions_.reserve(6);
    subscriptions_.push_back(creature.OnTakeBuff.Subscribe([this](domain::Buff& buff, domain::Creature*, domain::Creature*) { OnPush(buff); }));
    subscriptions_.push_back(creature.OnEndBuff.Subscribe([this](domain::Buff& buff) { OnEnd(buff); }));
    subscriptions_.push_back(creature.OnChangeStackBuff.Subscribe([this](domain::Buff& buff, int32_t stack) { OnStack(buff, stack); }));
    subscriptions_.push_back(creature.OnCrashBuff.Subscribe([this](domain::Buff& buff) { OnCrash(buff); }));
    // Death and destruction lead to the same release, which drops both subscriptions, so the
    // second event finds nothing to do.
    subscriptions_.push_back(creature.OnDeath.Subscribe([this](domain::Creature& dead) { OnCreatureDeath(&dead); }));
    subscriptions_.push_back(creature.OnDestroy.Subscribe([this](domain::Creature& gone) { OnCreatureDeath(&gone); }));
}

void BuffBar::SetVisible(bool visible) {
    visible_ = visible;
    ApplyShown();
}

void BuffBar::SetPlaced(bool placed) {
    placed_ = placed;
    ApplyShown();
}

// Two callers own one flag each and the object is active only while both hold: a bar hidden
// through SetVisible stays hidden when the HUD then places it.
void BuffBar::ApplyShown() {
    if (destroyed_) return;
    platform::engine::GameObject& go = GetGameObject();
    const bool shown = visible_ && placed_;
    if (go.ActiveSelf() != shown) go.SetActive(shown);
}

void BuffBar::SetAnchor(float x, float y) {
    if (destroyed_) return;
    RectTransform& rect = RectTransform::Of(GetGameObject());
    if (rect.AnchoredPosition() != Vector2{x, y}) rect.SetAnchoredPosition({x, y});
}

BuffBarIcon* BuffBar::IconOf(const domain::Buff& buff) const {
    const bool byCode = IsStackType(buff);
    for (BuffBarIcon* icon : icons_) {
        // For a stack type the code decides, and SharedByCode keeps it from taking an independent
        // or charge icon of the same code; for the others the buff's address must match.
        if (byCode ? (icon->SharedByCode() && icon->CodeName() == buff.CodeName().view()) : icon->Buff() == &buff) return icon;
    }
    return nullptr;
}

void BuffBar::OnPush(domain::Buff& buff) {
    if (destroyed_) return;
    // A charge buff passes even at 0; another buff needs at least one stack to get an icon.
    if (buff.Stack() <= 0 && !buff.IsCharge()) return;
    // A further stack-type buff of a code already on the bar ends here; the shared icon's count
    // changes only through OnStack.
    if (IconOf(buff)) return;
    platform::engine::GameObject& go = GetWorld().CreateGameObject("BuffBarIcon", &GetGameObject());
    BuffBarIcon& icon = go.AddComponent<BuffBarIcon>();
    icon.Initialize(buff, maxIconSize_);
    icons_.push_back(&icon);
    LayOut();
}

void BuffBar::OnStack(domain::Buff& buff, int32_t stack) {
    // A stack change never makes an icon: a buff without one is ignored.
    if (BuffBarIcon* icon = IconOf(buff)) icon->SetStack(stack);
}

void BuffBar::OnEnd(domain::Buff& buff) {
    BuffBarIcon* icon = IconOf(buff);
    if (!icon) return;
    // The find cannot miss, since IconOf returns only members of icons_. The entry goes before
    // LayOut, so the rest close the gap.
    icons_.erase(std::find(icons_.begin(), icons_.end(), icon));
    Remove(icon->GetGameObject());
    LayOut();
}

void BuffBar::OnCrash(domain::Buff& buff) {
    // The icon stays until the buff's end event. The break effect asset does not exist yet, so
    // a crash shows nothing more.
    (void)buff;
}

void BuffBar::LayOut() {
    const float size = static_cast<float>(maxIconSize_);
    const float step = size + IconSpacing;
    // Centres the row on x = 0: three icons of 65 with a gap of 6 give a step of 71 and a start of
    // -71, so they stand at -71, 0 and 71. The empty case is separate because size() - 1 would
    // wrap round to a huge unsigned number.
    const float start = -step * 0.5f * static_cast<float>(icons_.empty() ? 0 : icons_.size() - 1);
    for (size_t i = 0; i < icons_.size(); ++i) {
        RectTransform& rect = RectTransform::Of(icons_[i]->GetGameObject());
        const Vector2 at{start + step * static_cast<float>(i), 0.0f};
        if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
    }
}

void BuffBar::Unbind() { subscriptions_.clear(); }

void BuffBar::OnCreatureDeath(domain::Creature* creature) {
    if (cleanedUp_) return;
    // Set before anything else is called, so a call that comes back into the bar finds the release
    // already under way.
    cleanedUp_ = true;
    // Read before creature_ is cleared; the second notification needs it when the caller passed
    // null or another creature.
    domain::Creature* bound = creature_.Get();
    // Dropping the subscriptions may end the handler that runs now: nothing below reads it.
    Unbind();
    creature_ = nullptr;
    if (creature) creature->NotifyBarReleased(this);
    if (bound && bound != creature) bound->NotifyBarReleased(this);
    if (destroyed_) return;
    for (BuffBarIcon* icon : icons_) Remove(icon->GetGameObject());
    icons_.clear();
    // IsAlive reports false from here on, and the bar's own teardown later skips the notification
    // because cleanedUp_ is set.
    destroyed_ = true;
    Remove(GetGameObject());
}

void BuffBar::OnDestroy() { Detach(); }

BuffBar::~BuffBar() { Detach(); }

void BuffBar::Detach() {
    // Skipped after OnCreatureDeath, so the creature is not told twice. The weak reference gives
    // null for a creature already freed.
    if (!cleanedUp_) {
        cleanedUp_ = true;
        Unbind();
        if (domain::Creature* bound = creature_.Get()) bound->NotifyBarReleased(this);
        creature_ = nullptr;
    }
    destroyed_ = true;
    // Forgets the pointers only; it does not destroy the icon objects.
    icons_.clear();
}

}  // namespace cb::ingame
