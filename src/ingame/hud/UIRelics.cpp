/*
 * Keeps a row of relic cells, each with an icon and a count badge, and brings relics whose count
 * rose to the front. RefreshBadges collects the risen buttons and leaves Idle for Coalescing;
 * Update then waits, reorders the row through ShowOrder, lets the slide run and punches the moved
 * buttons before it returns to Idle. The order of buttons_ is the order on screen, and LayOut
 * places the cells from it. raised_ and sliding_ hold plain pointers into that row, so a removed
 * button has to leave them too.
 */
#include "ingame/hud/UIRelics.h"

#include <algorithm>

#include "ingame/hud/HudPlacement.h"
#include "core/pool/IconSprite.h"
#include "core/sceneutils/EngineHelperScene.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBattleBonus.h"
#include "platform/anim/Ease.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

using platform::ui::RectTransform;

}  // namespace

platform::ui::Sprite RelicSpriteOf(const domain::Relics& relic) {
    // Its icon key, left out of a shipped build, while the atlas has no picture for it.
    const core::IconSpritePtr icon = relic.Icon();
    // The first name found wins: the loaded icon's, then the row's icon key, then the code name.
    // With no icon and an empty key, a relic of code X gives "Common/Relic/X".
    const std::string name = icon ? std::string(icon->Name()) : (relic.Row().IconKey.empty() ? relic.CodeName().str() : relic.Row().IconKey.str());
    return platform::ui::Sprite{"Common/Relic/" + name, {}};
}

// ---- UIRelicButton

void UIRelicButton::UISet(std::shared_ptr<const domain::Relics> relic, int32_t steps, platform::anim::TweenManager& tweens) {
    if (!relic) return;
    const domain::Relics& shown = *relic;
    // Runs before held_ is assigned because the inner overload resets held_. The parameter keeps
    // the relic alive in between, even when the button already showed this same one.
    UISet(shown, steps, tweens);
    held_ = std::move(relic);
}

// Stores a plain pointer only, so the caller must keep the relic alive as long as the button shows
// it; the shared_ptr overload does that through held_.
void UIRelicButton::UISet(const domain::Relics& relic, int32_t steps, platform::anim::TweenManager& tweens) {
    held_.reset();
    relic_ = &relic;
    tweens_ = &tweens;
    // Without a baseline the first count of a new relic can't pass for a rise over the count of
    // the one before.
    hasBaseline_ = false;
    platform::engine::GameObject& go = GetGameObject();
    // The children are built on the first call and reused afterwards. Icon and badge are made
    // together, which is why SlideFrom and PlayRaise test only icon_.
    if (!icon_) {
        platform::engine::World& world = GetWorld();
        platform::engine::GameObject& iconGo = world.CreateGameObject("Icon", &go);
        PlaceCentred(iconGo, {0.0f, 0.0f}, {MaxIconSize, MaxIconSize});
        icon_ = &iconGo.AddComponent<platform::ui::Image>();
        icon_->SetRaycastTarget(false);
        platform::engine::GameObject& badgeGo = world.CreateGameObject("Count", &go);
        // Offset from the cell's centre towards its lower right corner; kept because ResetVisuals
        // and SlideFrom bring the badge back to this point.
        badgeBase_ = {UIRelics::CellSize * 0.3f, -UIRelics::CellSize * 0.32f};
        PlaceCentred(badgeGo, badgeBase_, {UIRelics::CellSize * 0.6f, UIRelics::CellSize * 0.42f});
        badge_ = &badgeGo.AddComponent<platform::ui::Label>();
        badge_->SetFontSize(34.0f);
        badge_->SetBold(true);
        badge_->SetOutlineWidth(2.0f);
        badge_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
        badge_->SetRaycastTarget(false);
    }
    // A reused button may still be sliding or punching for its former relic, so its motion is
    // ended and undone before the new picture goes in.
    ResetVisuals();
    const platform::ui::Sprite sprite = RelicSpriteOf(relic);
    icon_->SetSprite(sprite);
    core::EngineHelper::SetIconNativeMaxSize(RectTransform::Of(icon_->GetGameObject()), sprite, MaxIconSize);
    (void)RefreshBadge(steps);
}

// Returns true only when the count is above the one last seen. Set up with 2, a refresh with 3
// gives true, another 3 false, a drop to 1 false, and 2 after that true again, since each call
// moves the baseline, downwards as well.
bool UIRelicButton::RefreshBadge(int32_t steps) {
    if (!badge_ || !relic_) return false;
    std::string text = domain::RelicsBattleBonus::FormatBadge(steps);
    if (text != badge_->Text()) badge_->SetText(std::move(text));
    const bool rose = hasBaseline_ && lastSteps_ < steps;
    lastSteps_ = steps;
    hasBaseline_ = true;
    return rose;
}

void UIRelicButton::ResetVisuals() {
    iconTween_.Kill();
    badgeTween_.Kill();
    if (icon_) {
        RectTransform::Of(icon_->GetGameObject()).SetAnchoredPosition({0.0f, 0.0f});
        icon_->GetGameObject().GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    if (badge_) {
        RectTransform::Of(badge_->GetGameObject()).SetAnchoredPosition(badgeBase_);
        badge_->GetGameObject().GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// Moves the icon and badge, not the cell: the cell takes its new place at once, while its contents
// start at the offset and ease back to rest. ResetVisuals comes first so that a running punch
// doesn't leave the scale distorted.
void UIRelicButton::SlideFrom(Vector2 offset) {
    ResetVisuals();
    if (!icon_ || !tweens_) return;
    RectTransform& icon = RectTransform::Of(icon_->GetGameObject());
    icon.SetAnchoredPosition(offset);
    iconTween_ = platform::anim::DOAnchorPos(icon, {0.0f, 0.0f}, SlideDuration, tweens_);
    iconTween_.SetEase(platform::anim::Ease::OutCubic).SetLink(icon_->GetGameObject());
    RectTransform& badge = RectTransform::Of(badge_->GetGameObject());
    badge.SetAnchoredPosition({badgeBase_.x + offset.x, badgeBase_.y + offset.y});
    badgeTween_ = platform::anim::DOAnchorPos(badge, badgeBase_, SlideDuration, tweens_);
    badgeTween_.SetEase(platform::anim::Ease::OutCubic).SetLink(badge_->GetGameObject());
}

void UIRelicButton::PlayRaise() {
    ++raises_;
    if (!icon_ || !tweens_) return;
    iconTween_.Kill();
    badgeTween_.Kill();
    const Vector3 punch{PunchScale, PunchScale, PunchScale};
    for (auto [go, tween] : {std::pair{&icon_->GetGameObject(), &iconTween_}, std::pair{&badge_->GetGameObject(), &badgeTween_}}) {
        // Killing a punch midway can leave the scale off 1, and the next punch would then start
        // from that distorted size.
        go->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        *tween = platform::anim::DOPunchScale(go->GetTransform(), punch, PunchDuration, 1, 0.5f, tweens_);
        tween->SetLink(*go);
    }
}

// ---- UIRelics

UIRelics::UIRelics() : tweens_(std::make_unique<platform::anim::TweenManager>()) {
    buttons_.reserve(16);
    raised_.reserve(16);
    sliding_.reserve(16);
    order_.reserve(16);
}

UIRelics::~UIRelics() = default;

// Centre of a cell, measured from the bar's top left corner to match the anchors and pivot set in
// NewButton. Index 0 lies half a cell in and half a cell down; each further index adds CellSize +
// Spacing to x.
Vector2 UIRelics::PlaceOf(size_t index) const {
    return {CellSize * 0.5f + (CellSize + Spacing) * static_cast<float>(index), -CellSize * 0.5f};
}

void UIRelics::LayOut() {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        RectTransform& rect = RectTransform::Of(buttons_[i]->GetGameObject());
        const Vector2 at = PlaceOf(i);
        if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
    }
}

void UIRelics::RefreshShown() {
    // The bar shows only while it holds relics.
    platform::engine::GameObject& go = GetGameObject();
    const bool shown = !buttons_.empty();
    if (go.ActiveSelf() != shown) go.SetActive(shown);
}

// The button joins buttons_ before LayOut and RefreshShown, so it gets the last place and the
// first relic makes the bar visible. It is still empty on return; the callers fill it with UISet.
UIRelicButton& UIRelics::NewButton() {
    platform::engine::GameObject& go = GetWorld().CreateGameObject("UIRelicButton", &GetGameObject());
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({CellSize, CellSize});
    UIRelicButton& button = go.AddComponent<UIRelicButton>();
    buttons_.push_back(&button);
    LayOut();
    RefreshShown();
    return button;
}

void UIRelics::AddRelic(const domain::Relics& relic) { NewButton().UISet(relic, StepsOf_(relic), *tweens_); }

void UIRelics::AddRelic(std::shared_ptr<const domain::Relics> relic) {
    if (!relic) return;
    // Read before the call below, because argument evaluation order is not fixed and the move
    // could empty the pointer before the count is taken.
    const int32_t steps = StepsOf_(*relic);
    NewButton().UISet(std::move(relic), steps, *tweens_);
}

// Matches by code name, not by object, and removes the first match from the left; a relic that
// isn't on the bar changes nothing.
void UIRelics::RemoveRelic(const domain::Relics& relic) {
    const auto found = std::find_if(buttons_.begin(), buttons_.end(), [&](const UIRelicButton* button) {
        return button->Relic() && button->Relic()->CodeName().view() == relic.CodeName().view();
    });
    if (found == buttons_.end()) return;
    UIRelicButton* button = *found;
    buttons_.erase(found);
    // Both lists must drop the button before it is destroyed, or Update would later reorder by it
    // or call PlayRaise on a dead component.
    std::erase(raised_, button);
    std::erase(sliding_, button);
    platform::engine::GameObject& go = button->GetGameObject();
    go.SetActive(false);
    GetWorld().Destroy(go);
    LayOut();
    RefreshShown();
}

// Compares by object, so another object with the same code counts as a new relic. Buttons that
// stay keep their places, and new ones join at the end: the bar doesn't take over the order of the
// list, which preserves what ShowOrder arranged.
void UIRelics::Mirror(const std::vector<std::shared_ptr<domain::Relics>>& relics) {
    const auto held = [&](const domain::Relics* relic) {
        return std::any_of(relics.begin(), relics.end(), [&](const auto& r) { return r.get() == relic; });
    };
    // Walks from the end, so an erased button doesn't make the loop skip one or run past the end.
    for (size_t i = buttons_.size(); i-- > 0;)
        if (!held(buttons_[i]->Relic())) RemoveRelic(*buttons_[i]->Relic());
    for (const auto& relic : relics) {
        if (!relic) continue;
        const bool shown = std::any_of(buttons_.begin(), buttons_.end(), [&](const UIRelicButton* b) { return b->Relic() == relic.get(); });
        if (!shown) AddRelic(std::shared_ptr<const domain::Relics>(relic));
    }
}

void UIRelics::RefreshBadges() {
    for (UIRelicButton* button : buttons_) {
        // A hidden button keeps its old baseline, so a rise during that time is reported by the
        // first refresh after it shows again.
        if (!button->GetGameObject().ActiveSelf() || !button->Relic()) continue;
        if (button->RefreshBadge(StepsOf_(*button->Relic())) && std::find(raised_.begin(), raised_.end(), button) == raised_.end())
            raised_.push_back(button);
    }
    // Only Idle starts a wait. Further rises while Coalescing join the same batch without
    // extending it; those during Sliding stay in raised_, and the next refresh after Idle starts
    // them even if nothing rose in that call.
    if (!raised_.empty() && phase_ == Phase::Idle) {
        phase_ = Phase::Coalescing;
        waited_ = 0.0f;
    }
}

void UIRelics::ShowOrder() {
    // The raised first, then the others, each group in its order on the bar.
    order_.clear();
    for (UIRelicButton* button : buttons_)
        if (std::find(sliding_.begin(), sliding_.end(), button) != sliding_.end()) order_.push_back(button);
    for (UIRelicButton* button : buttons_)
        if (std::find(sliding_.begin(), sliding_.end(), button) == sliding_.end()) order_.push_back(button);
    for (size_t i = 0; i < order_.size(); ++i) {
        // Looked up in buttons_, which must still hold the old order here. With A, B, C, D and C
        // raised, the new order is C, A, B, D: C slides from two places to the right, A and B from
        // one place to the left, and D stays still.
        const auto before = static_cast<size_t>(std::find(buttons_.begin(), buttons_.end(), order_[i]) - buttons_.begin());
        const Vector2 from = PlaceOf(before);
        const Vector2 to = PlaceOf(i);
        if (from != to) order_[i]->SlideFrom({from.x - to.x, from.y - to.y});
    }
    // Leaves the old order in order_, which is cleared before its next use.
    buttons_.swap(order_);
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->GetGameObject().SetSiblingIndex(static_cast<int>(i));
    LayOut();
}

void UIRelics::Update() {
    const float dt = GetWorld().Time().DeltaTime;
    // Runs before the phase step, so slides started below first advance in the next frame, as does
    // waited_, which is set to 0 with them.
    tweens_->Update(dt, GetWorld().Time().UnscaledDeltaTime);
    if (phase_ == Phase::Idle) return;
    waited_ += dt;
    if (phase_ == Phase::Coalescing && waited_ >= RaiseCoalesceSeconds) {
        // raised_ is emptied here so it can collect new rises while this batch slides.
        sliding_.swap(raised_);
        raised_.clear();
        ShowOrder();
        phase_ = Phase::Sliding;
        waited_ = 0.0f;
    } else if (phase_ == Phase::Sliding && waited_ >= SlideDuration) {
        for (UIRelicButton* button : sliding_) button->PlayRaise();
        sliding_.clear();
        phase_ = Phase::Idle;
        // Rises recorded meanwhile are shown by the presentation the next refresh starts.
    }
}

void UIRelics::OnDestroy() {
    raised_.clear();
    sliding_.clear();
    phase_ = Phase::Idle;
}

}  // namespace cb::ingame
