#pragma once
// A fill bar along one axis: the fill's anchors follow the value, at once or animated.

#include <cstdint>

#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {


class LineSlider : public platform::engine::Component {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    void SetParts(platform::ui::RectTransform* fill, Direction direction, float crossPadding) {
        fillRect_ = fill, direction_ = direction, crossPadding_ = crossPadding;
    }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }
    void SetTweenDuration(float seconds) { tweenDuration_ = seconds; }

    float Value() const { return value_; }
    // Stops a running animation, clamps to 0..1 and shows it.
    void SetValue(float value);
    void SetValueAnimated(float target);

protected:
    void OnDisable() override;

private:
    void Apply();
    void StopTween();

    platform::ui::RectTransform* fillRect_ = nullptr;
    Direction direction_ = Direction::LeftToRight;
    float crossPadding_ = 0;
    float tweenDuration_ = 0.3f;
    platform::anim::Ease tweenEase_ = platform::anim::Ease::OutCubic;
    float value_ = 1;
    platform::anim::TweenManager* tweens_ = nullptr;
    platform::anim::Tween tween_;
};

}  // namespace cb::ui
