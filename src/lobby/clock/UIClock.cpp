/*
 * Turns a remaining time into clock text and counts it down. Set draws the first value and starts
 * the clock, Update subtracts frame time, and both end in Complete once nothing is left. Drawing
 * goes through the virtual SetTime, so the three-text and slider clocks reuse the same countdown
 * and change only what is shown. The lock overlay and the prompt popup at the end do not use the
 * clock.
 */
#include "lobby/clock/UIClock.h"

#include <cmath>
#include <fmt/format.h>

#include "managers/time/ITimeService.h"
#include "platform/engine/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIWidgets.h"

namespace cb::lobby {

namespace {

// The span's whole parts, truncated as a time span's components are.
struct Parts {
    int64_t TotalDays, TotalHours, TotalMinutes;
    int32_t Hours, Minutes, Seconds;
};

// Negative spans count as zero and fractions of a second are dropped. For 93784 seconds the totals
// are 1 day, 26 hours and 1563 minutes, and the wrapped parts are 2 hours, 3 minutes and 4
// seconds.
Parts PartsOf(UIClock::Span span) {
    const auto total = static_cast<int64_t>(std::floor(std::max(0.0, span.count())));
    return Parts{total / 86400, total / 3600, total / 60, static_cast<int32_t>(total / 3600 % 24), static_cast<int32_t>(total / 60 % 60),
                 static_cast<int32_t>(total % 60)};
}

std::string Two(int64_t value) { return fmt::format("{:02d}", value); }

void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
    // The search resumes after the inserted value, so a value that contains the token cannot loop
    // forever.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) text.replace(at, token.size(), value);
}

}  // namespace

// ---- UIClock ----

void UIClock::Set(Span remaining) {
    timeSpan_ = remaining;
    remainSeconds_ = static_cast<float>(remaining.count());
    if (remainSeconds_ <= 0) {
        isRunning_ = false;
        Complete();
        return;
    }
    isRunning_ = true;
    SetTime(timeSpan_);
}

void UIClock::Complete() {
    remainSeconds_ = 0;
    isRunning_ = false;
    SetTime(Span::zero());
    // Called last, when the clock is already stopped, so a callback may call Set to start it
    // again.
    if (OnComplete) OnComplete();
}

void UIClock::Update() {
    if (!isRunning_) return;
    remainSeconds_ -= time_ ? time_->DeltaTime() : GetWorld().Time().DeltaTime;
    if (remainSeconds_ <= 0) {
        Complete();
        return;
    }
    timeSpan_ = Span(remainSeconds_);
    // switch_ holds the parity to wait for. If it is 1, the first frame at 9.9 left redraws and
    // flips it to 0, 9.5 does nothing, and 8.9 redraws again. Infinity is caught first because
    // casting it to an integer is undefined.
    const int parity = std::isinf(remainSeconds_) ? 0 : static_cast<int>(static_cast<int64_t>(std::floor(remainSeconds_)) % 2);
    // The text changes once whenever the whole number of remaining seconds changes.
    if (parity == switch_) {
        switch_ = 1 - switch_;
        SetTime(timeSpan_);
    }
}

void UIClock::SetTime(Span span) {
    if (text_) text_->SetText(FormatTime(span));
}

std::string UIClock::FormatTime(Span span) const {
    using text::ExtensionLocalization;
    const Parts p = PartsOf(span);
    switch (displayFormat) {
        case ClockDisplayFormat::Full:
            if (p.TotalDays >= 1) return ExtensionLocalization::LocalizeFormat("Code.Common.DayHourMin", static_cast<int32_t>(p.TotalDays), p.Hours, p.Minutes);
            if (p.TotalHours >= 1)
                return ExtensionLocalization::LocalizeFormat("Code.Common.HourMinSec", static_cast<int32_t>(p.TotalHours), p.Minutes, p.Seconds);
            return ExtensionLocalization::LocalizeFormat("Code.Common.MinSec", p.Minutes, p.Seconds);
        case ClockDisplayFormat::MinuteSecond:
            // Minutes are not wrapped at the hour: 3725 seconds gives 62 and 5.
            return ExtensionLocalization::LocalizeFormat("Code.Common.MinSec", static_cast<int32_t>(p.TotalMinutes), p.Seconds);
        case ClockDisplayFormat::Custom:
            return FormatCustom(span);
        case ClockDisplayFormat::Cascade:
            return FormatCascade(span);
    }
    return "";
}

std::string UIClock::FormatCustom(Span span) const {
    std::string format = customFormatKey.empty() ? std::string() : text::ExtensionLocalization::Localize(customFormatKey);
    // Covers both an unset key and an empty localized text. The default turns 93784 seconds into
    // 1D 02:03:04.
    if (format.empty()) format = DefaultCustomFormat;
    const Parts p = PartsOf(span);
    ReplaceAll(format, "{DD}", Two(p.TotalDays));
    ReplaceAll(format, "{D}", std::to_string(p.TotalDays));
    ReplaceAll(format, "{HH}", Two(p.Hours));
    ReplaceAll(format, "{H}", std::to_string(p.Hours));
    ReplaceAll(format, "{MM}", Two(p.Minutes));
    ReplaceAll(format, "{M}", std::to_string(p.Minutes));
    ReplaceAll(format, "{SS}", Two(p.Seconds));
    ReplaceAll(format, "{S}", std::to_string(p.Seconds));
    return format;
}

std::string UIClock::FormatCascade(Span span) {
    using text::ExtensionLocalization;
    const Parts p = PartsOf(span);
    if (p.TotalDays >= 1) return ExtensionLocalization::LocalizeFormat("Code.Common.Days", static_cast<int32_t>(p.TotalDays));
    if (p.TotalHours >= 1) return ExtensionLocalization::LocalizeFormat("Code.Common.Hours", p.Hours);
    // Taken from the raw span, since whole parts have lost the fraction to round up: 61 seconds
    // gives 2 minutes, and 3599 gives 60 rather than an hour.
    const auto minutes = static_cast<int32_t>(std::ceil(std::max(0.0, span.count()) / 60.0));
    return ExtensionLocalization::LocalizeFormat("Code.Common.Minutes", minutes);
}

// ---- UIClockPannel ----

void UIClockPannel::SetTime(Span span) {
    if (!text_ || !text2_ || !text3_) return;
    const Parts p = PartsOf(span);
    if (p.TotalDays >= 1) {
        text_->SetText(Two(p.TotalDays));
        text2_->SetText(Two(p.Hours));
        text3_->SetText(Two(p.Minutes));
        return;
    }
    text_->SetText(Two(p.TotalHours));
    text2_->SetText(Two(p.Minutes));
    text3_->SetText(Two(p.Seconds));
}

// ---- UIClockSlider ----

void UIClockSlider::Set(Span remaining, float totalSeconds) {
    // Stored before the base Set, which draws at once through SetTime and needs the total.
    totalSeconds_ = totalSeconds;
    UIClock::Set(remaining);
}

void UIClockSlider::SetStatic(int32_t totalSeconds) {
    OnComplete = nullptr;
    isRunning_ = false;
    totalSeconds_ = static_cast<float>(totalSeconds);
    SetTime(Span(totalSeconds));
}

void UIClockSlider::SetTime(Span span) {
    UIClock::SetTime(span);
    // With 30 of 120 seconds left the slider stands at 0.75.
    if (slider_) slider_->SetValue(totalSeconds_ > 0 ? 1.0f - static_cast<float>(span.count()) / totalSeconds_ : 1.0f);
}

// ---- UILock ----

void UILock::Set(bool locked) {
    for (ui::UIImage* image : {bgImage_, iconImage_}) {
        if (!image || !image->Image()) continue;
        platform::ui::Color color = image->Image()->GetColor();
        color.a = locked ? 1.0f : 0.0f;
        image->SetColor(color);
    }
}

// ---- UISelectMode ----

void UISelectMode::SetParts(ui::UIButton* cancelButton, platform::ui::Label* promptText) {
    cancelButton_ = cancelButton;
    promptText_ = promptText;
    if (IsInitialized()) Wire();
}

void UISelectMode::Initialize() {
    UIPopup::Initialize();
    Wire();
}

void UISelectMode::Wire() {
    // Reached from both SetParts and Initialize, in either order; the flag keeps a second call
    // from adding another click handler.
    if (cancelButton_ && !wired_) {
        wired_ = true;
        cancelButton_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUI(); }));
    }
}

void UISelectMode::UISet(const std::string& prompt, std::function<void()> onExit) {
    if (promptText_) promptText_->SetText(prompt);
    OnClose = std::move(onExit);
}

}  // namespace cb::lobby
