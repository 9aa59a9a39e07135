/*
 * Shows one run-map room as an icon inside a ring and forwards its taps. UISet resets the point
 * for a node; afterwards SetSelected, SetHighlight and PlayReveal alter it, and Update advances
 * the ring's fill and the icon's swell. The visited and selected flags decide ringFill_, which
 * PaintRing turns into opacity.
 */
#include "ingame/map/PathFindPoint.h"

#include <algorithm>
#include <utility>

#include "domain/dungeon/MapNode.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

using domain::PathIconState;
using platform::ui::Color;

constexpr Color kRingPassed{0.62f, 0.67f, 0.78f, 0.85f};
constexpr Color kRingChosen{1.0f, 0.82f, 0.36f, 1.0f};

platform::ui::Image& MakePointImage(platform::engine::World& world, platform::engine::GameObject& parent, const char* name, float size) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetSizeDelta({size, size});
    return go.AddComponent<platform::ui::Image>();
}

}  // namespace

void PathFindPoint::Initialize() {
    // UISet calls this every time, so the check keeps a reused point from gaining a second ring
    // and icon.
    if (icon_) return;
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& self = GetGameObject();
    platform::ui::RectTransform::Of(self).SetSizeDelta({Size, Size});
    ring_ = &MakePointImage(world, self, "Ring", Size);
    ring_->SetSprite(platform::ui::Sprite{"Ui/Frame", {24, 24}, 6, 6, 6, 6});
    ring_->SetType(platform::ui::Image::Type::Sliced);
    ring_->SetRaycastTarget(false);
    // The icon is the tap target (the point's own object draws nothing).
    icon_ = &MakePointImage(world, self, "Icon", IconSize);
    PaintRing();
}

void PathFindPoint::UISet(domain::MapNode* node, PathIconState state, bool visited, bool current, const domain::RoomIconConfig* config,
                          ClickHandler handler, const platform::ui::Sprite& startSprite) {
    Initialize();
    node_ = node;
    config_ = config;
    handler_ = std::move(handler);
    startSprite_ = startSprite;
    visited_ = visited;
    current_ = current;
    // Drops a selection or running fill left from the previous node. It reads visited_, so that
    // must be set first.
    SetSelected(false);
    SetIconState(state);
    // Remembered so that SetHighlight can return to this state after showing the highlighted one.
    baseIconState_ = state;
    ShowSprite(state);
    ringFill_ = visited ? 1.0f : 0.0f;
    PaintRing();
}

void PathFindPoint::SetIconState(PathIconState state) {
    iconState_ = state;
    canBeSelected_ = state == PathIconState::Current;
}

void PathFindPoint::ShowSprite(PathIconState state) {
    if (!icon_) return;
    // When no icon address is found for the node, the start sprite is shown, so startSprite_ must
    // be set before this runs.
    const std::optional<std::string> address = domain::MapNodeIcon(config_, node_, state);
    platform::ui::Sprite sprite = address ? platform::ui::Sprite{*address, {IconSize, IconSize}} : startSprite_;
    icon_->SetSprite(std::move(sprite));
    icon_->SetNativeSize();
}

void PathFindPoint::SetSelected(bool selected) {
    selected_ = selected;
    filling_ = selected;
    // Selecting restarts the ring from empty, even on a visited room; deselecting puts a visited
    // room straight back to full and any other to none.
    ringFill_ = selected || !visited_ ? 0.0f : 1.0f;
    PaintRing();
}

bool PathFindPoint::SelectAnimationDone() const { return !filling_; }

void PathFindPoint::SetHighlight(bool on) {
    // Tests the base state, not the shown one. Highlighting goes through SetIconState, which would
    // otherwise make a selectable room stop accepting its choice.
    if (baseIconState_ == PathIconState::Current) return;
    const PathIconState state = on ? PathIconState::Highlighted : baseIconState_;
    SetIconState(state);
    ShowSprite(state);
}

void PathFindPoint::OnPointerClick(platform::ui::PointerEventData&) {
    if (handler_ && node_) handler_(*this, *node_);
}

void PathFindPoint::PlayReveal() {
    ++revealsPlayed_;
    revealLeft_ = RevealSeconds;
}

void PathFindPoint::Update() {
    if (revealLeft_ > 0.0f && icon_) {
        revealLeft_ = std::max(0.0f, revealLeft_ - GetWorld().Time().DeltaTime);
        // The scale falls linearly with the time left: 1.6 at 0.6 seconds, 1.3 at 0.3, and exactly
        // 1 at the end because the time is clamped to 0.
        const float s = 1.0f + (RevealScale - 1.0f) * (revealLeft_ / RevealSeconds);
        platform::ui::RectTransform::Of(icon_->GetGameObject()).SetLocalScale({s, s, 1.0f});
    }
    if (!filling_) return;
    // The ring runs on unscaled time, unlike the reveal above. A frame of 0.1 seconds adds 0.1 /
    // 0.4 = 0.25.
    ringFill_ = std::min(1.0f, ringFill_ + GetWorld().Time().UnscaledDeltaTime / SelectDuration);
    if (ringFill_ >= 1.0f) filling_ = false;
    PaintRing();
}

void PathFindPoint::PaintRing() {
    if (!ring_) return;
    Color c = selected_ || current_ ? kRingChosen : kRingPassed;
    // Scales the alpha of a fresh copy, so repainting does not accumulate: a passed room at full
    // fill has 0.85, a chosen one at half fill 0.5. At zero the ring object is switched off, even
    // for a current room.
    c.a *= ringFill_;
    ring_->SetColor(c);
    ring_->GetGameObject().SetActive(ringFill_ > 0.0f);
}

}  // namespace cb::ingame
