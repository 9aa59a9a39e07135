/*
 * Keeps the two labels of the power popup in step while a tween moves progress from 0 to 1. UISet
 * stores the start and the difference, which OnCountStart's tween reads at each step, so UISet has
 * to come first.
 */
#include "lobby/robby/UICombatChange.h"

#include <cmath>

#include "core/format/NumberFormatExtensions.h"
#include "platform/ui/Label.h"

namespace cb::lobby {

UICombatChange::CountTexts UICombatChange::CountAt(int64_t prev, int64_t diff, float p) {
    // nearbyint rounds halves to the even neighbour under the default rounding mode.
    const auto shown = static_cast<int64_t>(std::nearbyint(static_cast<double>(diff) * static_cast<double>(p)));
    // Taken from the rounded number, so both parts always add up to diff: prev 1000, diff 5 and p
    // 0.5 give 2.5, rounded to 2, hence 1002 and 3 left.
    const int64_t left = diff - shown;
    CountTexts texts;
    texts.Value = core::NumberFormatExtensions::ToUnitString(prev + shown);
    // With nothing left Up stays empty, which blanks the label at the end of the count.
    if (left >= 1) texts.Up = "+" + core::NumberFormatExtensions::ToUnitString(left);
    return texts;
}

void UICombatChange::Show(const CountTexts& texts) {
    if (valueText_) valueText_->SetText(texts.Value);
    if (upText_) upText_->SetText(texts.Up);
}

void UICombatChange::UISet(int64_t prev, int64_t next) {
    // A count still running would write over the labels set below.
    StopCount();
    prev_ = prev;
    diff_ = next - prev;
    progress_ = 0;
    if (valueText_) valueText_->SetText(core::NumberFormatExtensions::ToUnitString(prev));
    if (upText_) upText_->SetText("+" + core::NumberFormatExtensions::ToUnitString(diff_));
}

void UICombatChange::OnCountStart() {
    StopCount();
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    // Without a manager the labels keep what they showed.
    if (!tweens) return;
    progress_ = 0;
    countTween_ = tweens->To([this] { return progress_; },
                             [this](float p) {
                                 progress_ = p;
                                 Show(CountAt(prev_, diff_, p));
                             },
                             1.0f, COUNT_DURATION);
    countTween_.SetEase(platform::anim::Ease::OutCubic).SetLink(GetGameObject());
}

void UICombatChange::StopCount() {
    if (countTween_.IsActive()) countTween_.Kill();
    countTween_ = {};
}

void UICombatChange::OnDisable() { StopCount(); }

void UICombatChange::OnDestroy() { StopCount(); }

}  // namespace cb::lobby
