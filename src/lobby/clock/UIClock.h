#pragma once
// Countdown clocks of the lobby (offer banners, quest lists, resetting stock): given a remaining
// time, a clock counts it down each frame by the time service's scaled frame time, refreshes
// its text once per whole second in one of four formats and raises OnComplete once at zero.
// UIClockPannel shows the time as three two-digit texts; UIClockSlider adds a fill slider for
// the elapsed share of a total. Two small widgets sit beside them: UILock, a lock overlay
// switched by alpha, and UISelectMode, a popup with a prompt and a cancel button.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "ui/framework/UIPopup.h"

namespace cb::managers {
class ITimeService;
}
namespace cb::platform::ui {
class Label;
class Slider;
}  // namespace cb::platform::ui
namespace cb::ui {
class UIButton;
class UIImage;
}  // namespace cb::ui

namespace cb::lobby {

enum class ClockDisplayFormat : int32_t { Full = 0, MinuteSecond = 1, Custom = 2, Cascade = 3 };

class UIClock : public platform::engine::Component {
public:
    using Span = std::chrono::duration<double>;
    static constexpr const char* DefaultCustomFormat = "{D}D {HH}:{MM}:{SS}";

    ClockDisplayFormat displayFormat = ClockDisplayFormat::Full;
    // The localization key of the Custom format's template.
    std::string customFormatKey;
    std::function<void()> OnComplete;

    void SetText(platform::ui::Label* text) { text_ = text; }
    // The frame time it counts down by (none: the world's frame time).
    void SetTimeService(managers::ITimeService* time) { time_ = time; }

    // 0 or less: stopped, the zero text and OnComplete once; else running, shown at once.
    void Set(Span remaining);
    virtual void SetTime(Span span);
    std::string FormatTime(Span span) const;
    std::string FormatCustom(Span span) const;
    // One unit: days, else hours, else minutes rounded up.
    static std::string FormatCascade(Span span);

    bool IsRunning() const { return isRunning_; }
    float RemainSeconds() const { return remainSeconds_; }
    platform::ui::Label* Text() const { return text_; }

protected:
    void Update() override;
    void Complete();

    platform::ui::Label* text_ = nullptr;
    bool isRunning_ = false;

private:
    bool IsCustomFormat() const { return displayFormat == ClockDisplayFormat::Custom; }

    managers::ITimeService* time_ = nullptr;
    int switch_ = 0;
    Span timeSpan_{};
    float remainSeconds_ = 0;
};

class UIClockPannel : public UIClock {
public:
    // The three texts; the first is the base clock's text.
    void SetTexts(platform::ui::Label* first, platform::ui::Label* second, platform::ui::Label* third) {
        text_ = first;
        text2_ = second;
        text3_ = third;
    }
    // Days, hours, minutes from one day; else whole hours, minutes, seconds; two digits at least.
    void SetTime(Span span) override;

private:
    platform::ui::Label* text2_ = nullptr;
    platform::ui::Label* text3_ = nullptr;
};

class UIClockSlider : public UIClock {
public:
    void SetSlider(platform::ui::Slider* slider) { slider_ = slider; }
    void Set(Span remaining, float totalSeconds);
    // Idle with the full time shown, an empty slider and no completion callback.
    void SetStatic(int32_t totalSeconds);
    // The text, then the slider at the elapsed share (1 without a total).
    void SetTime(Span span) override;

private:
    platform::ui::Slider* slider_ = nullptr;
    float totalSeconds_ = 0;
};

class UILock : public platform::engine::Component {
public:
    void SetParts(ui::UIImage* bgImage, ui::UIImage* iconImage) {
        bgImage_ = bgImage;
        iconImage_ = iconImage;
    }
    // Both images opaque when locked, transparent otherwise, their colours kept.
    void Set(bool locked);

private:
    ui::UIImage* bgImage_ = nullptr;
    ui::UIImage* iconImage_ = nullptr;
};

class UISelectMode : public ui::UIPopup {
public:
    void SetParts(ui::UIButton* cancelButton, platform::ui::Label* promptText);
    // The cancel button closes the popup.
    void Initialize() override;
    using UIPopup::UISet;
    // The prompt, and onExit as the popup's close callback.
    void UISet(const std::string& prompt, std::function<void()> onExit);

private:
    void Wire();

    ui::UIButton* cancelButton_ = nullptr;
    platform::ui::Label* promptText_ = nullptr;
    bool wired_ = false;
};

}  // namespace cb::lobby
