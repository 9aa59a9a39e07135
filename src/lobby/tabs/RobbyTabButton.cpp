/*
 * Drives the look of one lobby tab: locked or unlocked, selected or not, and its place in the row.
 * Set follows the unlock gate and copies its state to the lock binder; the gate is bound in
 * OnEnable and unbound in OnDisable. ApplyState takes the width and centre worked out by the bar
 * and either tweens to them or writes them at once, after StopTweens has ended whatever was still
 * moving.
 */
#include "lobby/tabs/RobbyTabButton.h"

#include "platform/anim/Tween.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby {

void RobbyTabButton::Initialize() {
    UIButton::Initialize();
    SetLocked(true);
}

const platform::ui::Sprite* RobbyTabButton::IconSprite() const { return icon_ ? &icon_->GetSprite() : nullptr; }

platform::engine::Transform* RobbyTabButton::LockScope() const { return &GetGameObject().GetTransform(); }

void RobbyTabButton::SetLocked(bool locked) {
    locked_ = locked;
    if (lockStateBinder_ != nullptr) lockStateBinder_->SetState(locked ? "Lock" : "Unlock");
}

// May run again for the same button, as UIRobbyTab::ApplyUnlock does: gateWired_ keeps the
// subscription single, while the tag and the lock look are refreshed on each call.
void RobbyTabButton::Set() {
    if (!gateWired_) {
        gateChanged_ = unlockGate_.Changed.Subscribe([this](bool unlocked) { OnGateChanged(unlocked); });
        gateWired_ = true;
    }
    unlockGate_.SetTag(unlockTag_);
    SetLocked(!unlockGate_.IsUnlocked());
}

void RobbyTabButton::OnEnable() {
    UIButton::OnEnable();
    unlockGate_.Bind();
}

void RobbyTabButton::OnDisable() {
    unlockGate_.Unbind();
    StopTweens();
    UIButton::OnDisable();
}

void RobbyTabButton::StopTweens() {
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    if (tweens == nullptr) return;
    tweens->KillTarget(&Rect());
    if (icon_ != nullptr) tweens->KillTarget(&icon_->GetGameObject().GetTransform());
}

void RobbyTabButton::ApplyState(bool selected, float width, float posX, bool animate) {
    StopTweens();
    if (selectStateBinder_ != nullptr) selectStateBinder_->SetState(selected ? "Select" : "None");
    platform::engine::Transform* iconTransform = icon_ ? &icon_->GetGameObject().GetTransform() : nullptr;
    // The resting scale is read once, before a selection has scaled the icon. Reading it on each
    // call would compound the factor: from a base of 1 with a factor of 1.15, a second selection
    // would aim at 1.3225.
    if (iconTransform != nullptr && !iconBaseCaptured_) {
        iconBaseScale_ = iconTransform->LocalScale();
        iconBaseCaptured_ = true;
    }
    const float factor = selected ? iconSelectedScale_ : 1.0f;
    const Vector3 iconTarget{iconBaseScale_.x * factor, iconBaseScale_.y * factor, iconBaseScale_.z * factor};
    platform::ui::RectTransform& rect = Rect();
    const Vector2 size{width, rect.SizeDelta().y};
    const Vector2 position{posX, rect.AnchoredPosition().y};
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    // Without a tween manager an animated call falls through to the direct writes, so the button
    // still reaches its final layout.
    if (animate && tweens != nullptr) {
        platform::anim::DOSizeDelta(rect, size, selectAnimDuration_, tweens).SetEase(selectEase_);
        platform::anim::DOAnchorPos(rect, position, selectAnimDuration_, tweens).SetEase(selectEase_);
        if (iconTransform != nullptr) platform::anim::DOScale(*iconTransform, iconTarget, selectAnimDuration_, tweens).SetEase(selectEase_);
        return;
    }
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    if (iconTransform != nullptr) iconTransform->SetLocalScale(iconTarget);
}

}  // namespace cb::lobby
