#pragma once
// The combat-power rise popup: the power before the rise and "+" the increase. Its own animation
// calls OnCountStart, which counts the shown power up to the new one over COUNT_DURATION (out-cubic)
// while the increase counts down to nothing; disabling the popup stops the count.

#include <cstdint>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"

namespace cb::platform::ui {
class Label;
}

namespace cb::lobby {

class UICombatChange : public platform::engine::Component {
public:
    static constexpr float COUNT_DURATION = 0.45f;

    // The two labels at one step of the count.
    struct CountTexts {
        std::string Value;
        std::string Up;
    };
    // At progress p (0 to 1): shown = diff * p to the nearest integer, halves to the even one;
    // the value reads prev + shown, the increase "+" (diff - shown) while that is at least 1.
    static CountTexts CountAt(int64_t prev, int64_t diff, float p);

    void SetLabels(platform::ui::Label* valueText, platform::ui::Label* upText) {
        valueText_ = valueText;
        upText_ = upText;
    }
    // The tween manager of the count (the bound one when unset).
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    void UISet(int64_t prev, int64_t next);
    void OnCountStart();
    bool IsCounting() const { return countTween_.IsActive(); }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show(const CountTexts& texts);
    void StopCount();

    platform::ui::Label* valueText_ = nullptr;
    platform::ui::Label* upText_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    platform::anim::Tween countTween_;
    int64_t prev_ = 0;
    int64_t diff_ = 0;
    float progress_ = 0;
};

}  // namespace cb::lobby
