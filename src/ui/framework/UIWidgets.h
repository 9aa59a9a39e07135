#pragma once
// Wrappers screens bind instead of the toolkit's controls: UIButton (click, click after the
// release animation, press, release, enter, exit and hold repeat), UIImage, UITextPro and UIText
// (the plain text surface over the toolkit's one label type).

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/UiTypes.h"
#include "ui/framework/UIBase.h"

namespace cb::platform::anim {
class Animator;
}
namespace cb::core {
class AniController;
}

namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {


// "#RRGGBBAA", or "RRGGBB"/"#RRGGBB" made opaque; none for an empty or wrongly sized text, and
// for one that is not hex (logged as "Invalid hex color: ...").
std::optional<platform::ui::Color> ParseHexColor(std::string_view hex);

class UIButton : public UIFrame {
public:
    static constexpr const char* PointDownTrigger = "PointDown";
    static constexpr const char* PointUpTrigger = "PointUp";
    static constexpr const char* PressedBool = "Pressed";
    static constexpr const char* PointUpClip = "PointUp";
    // The pointer id of the event a hold repeat runs the press chain with (no real pointer).
    static constexpr int RepeatPointerId = -1;
    static bool IsRepeat(const platform::ui::PointerEventData& e) { return e.pointerId == RepeatPointerId; }

    void Initialize() override;

    platform::ui::Image* Image() const;
    platform::anim::Animator* Animator() const;
    core::AniController* AniController() const { return aniController_; }
    bool Interactable() const;
    void SetInteractable(bool on);

    void AddClickAniEvent(const Handler& h) { Attach(UIEvent::Trigger, h); }
    void AddClickEvent(const Handler& h) { Attach(UIEvent::Click, h); }
    void RemoveClickEvent(const Handler& h) { RemoveEvent(UIEvent::Click, h); }
    void AddPointDownEvent(const Handler& h) { Attach(UIEvent::PointDown, h); }
    void AddPointUpEvent(const Handler& h) { Attach(UIEvent::PointUp, h); }
    // Makes this a hold button: the handler runs at the press, at 0.4 s of holding and then
    // every 0.1 s (whole fixed steps) until the release or CancelPress.
    void AddPressedEvent(const Handler& h);
    void AddOnEnterEvent(const Handler& h) { Attach(UIEvent::Enter, h); }
    void AddOnExitEvent(const Handler& h) { Attach(UIEvent::Exit, h); }
    void RemoveEvent(UIEvent kind);
    void RemoveEvent(UIEvent kind, const Handler& h);
    const UIEventHandler::Chain* GetEvent(UIEvent kind) const;

    void OnPointDownEvent(platform::ui::PointerEventData& e);
    void OnPointUpEvent(platform::ui::PointerEventData& e);
    void CancelPress();

    bool IsHoldButton() const { return isPressed_; }
    bool IsPointDown() const { return isPointDown_; }
    bool IsPointUpInside() const { return isPointUpInside_; }
    // One hold-repeat step of that many seconds (FixedUpdate gives the fixed step times the
    // time scale).
    void StepHold(float seconds);

protected:
    void FixedUpdate() override;

private:
    void Attach(UIEvent kind, const Handler& h);
    platform::engine::GameObject* Target() const;

    core::AniController* aniController_ = nullptr;
    bool isPressed_ = false;
    float pressedStartTime_ = 0.4f;
    float pressedStartTimer_ = 0;
    float pressedTime_ = 0.1f;
    float pressedTimer_ = 0;
    bool isPointUpInside_ = false;
    bool isPointDown_ = false;
    Handler down_, up_;
};

class UIImage : public UIBase {
public:
    void Initialize() override;
    platform::ui::Image* Image() const { return image_; }
    void SetRaycast(bool on) { isRaycast_ = on; }
    // Through the shared hex rule; anything unreadable makes the image transparent black.
    void SetColor(std::string_view hex);
    void SetColor(platform::ui::Color c);
    void Fade(float alpha);

private:
    bool isRaycast_ = false;
    platform::ui::Image* image_ = nullptr;
};

class UITextPro : public UIBase {
public:
    void Initialize() override;
    platform::ui::Label* Text() const { return text_; }
    // An unreadable text leaves the colour as it is.
    void SetColor(std::string_view hex);
    void SetColor(platform::ui::Color c);
    void Fade(float alpha);

private:
    platform::ui::Label* text_ = nullptr;
};

class UIText : public UIBase {
public:
    // Takes the label of its own object ("Text component not found!" without one) and turns its
    // raycast off.
    void Initialize() override;
    platform::ui::Label* Text() const { return text_; }
    // Empty without a label.
    std::string text() const;
    void SetText(std::string text);
    // Clear without a label.
    platform::ui::Color color() const;
    // An unreadable text leaves the colour as it is.
    void SetColor(std::string_view hex);
    void SetColor(platform::ui::Color c);
    void Fade(float alpha);

private:
    platform::ui::Label* text_ = nullptr;
};

}  // namespace cb::ui
