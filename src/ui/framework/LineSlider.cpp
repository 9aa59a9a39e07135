/*
 * Moves a fill rectangle's edges to match a value from 0 to 1. Direct and animated changes both
 * end in Apply, and both first stop the running tween, so two writers never compete for the value.
 */
#include "ui/framework/LineSlider.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace cb::ui {

void LineSlider::StopTween() {
    if (tween_.IsActive()) tween_.Kill(false);
    tween_ = {};
}

void LineSlider::SetValue(float value) {
    StopTween();
    value_ = std::clamp(value, 0.0f, 1.0f);
    Apply();
}

void LineSlider::SetValueAnimated(float target) {
    StopTween();
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    const float end = std::clamp(target, 0.0f, 1.0f);
    if (!tweens) {
        value_ = end;
        Apply();
        return;
    }
    // The tween starts from the current value, so a new target given halfway through an animation
    // continues from where the bar stands.
    tween_ = tweens->To([this] { return value_; }, [this](float v) { value_ = v, Apply(); }, end, tweenDuration_);
    tween_.SetEase(tweenEase_).SetLink(*this);
}

void LineSlider::OnDisable() {
    StopTween();
}

void LineSlider::Apply() {
    if (!fillRect_) return;
    const float v = value_, p = crossPadding_;
    // With v = 0.25, RightToLeft anchors the fill from x = 0.75 to 1, the rightmost quarter.
    switch (direction_) {
        case Direction::LeftToRight: fillRect_->SetAnchors({0, 0}, {v, 1}); break;
        case Direction::RightToLeft: fillRect_->SetAnchors({1 - v, 0}, {1, 1}); break;
        case Direction::BottomToTop: fillRect_->SetAnchors({0, 0}, {1, v}); break;
        case Direction::TopToBottom: fillRect_->SetAnchors({0, 1 - v}, {1, 1}); break;
    }
    const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    // Padding insets the fill across its axis: p = 4 on a horizontal bar takes 4 units off both
    // top and bottom.
    fillRect_->SetOffsetMin(horizontal ? Vector2{0, p} : Vector2{p, 0});
    fillRect_->SetOffsetMax(horizontal ? Vector2{0, -p} : Vector2{-p, 0});
}

}  // namespace cb::ui
