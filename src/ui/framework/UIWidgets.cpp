/*
 * Gives screens button, image and text wrappers that find the toolkit component on their own
 * object and skip the work when it is missing. The button turns pointer events into animator
 * parameters and flags: a press marks the pointer as down, the fixed update counts hold time from
 * there and replays the press handlers, and a release decides whether the end of the release clip
 * counts as a click. The image and text wrappers must be initialized before their colour, text and
 * fade calls take effect, since until then they hold no component.
 */
#include "ui/framework/UIWidgets.h"


#include "core/anim/AniController.h"
#include "core/anim/EngineHelperAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

std::optional<platform::ui::Color> ParseHexColor(std::string_view hex) {
    if (hex.empty()) return std::nullopt;
    std::string s(hex);
    if (s[0] != '#') s.insert(s.begin(), '#');
    // "FF8000" has become "#FF8000" by now and gets "FF" as alpha: "#FF8000FF", nine characters,
    // whose eight digits exactly fill the 32 bits of value. A short form such as "#FFF" fails the
    // length test and is not logged.
    if (s.size() == 7) s += "FF";
    if (s.size() != 9) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else {
            log::Error("Invalid hex color: " + s);
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return platform::ui::Color::FromRgba(value);
}

// ---- UIButton ---------------------------------------------------------------------------------

platform::ui::Image* UIButton::Image() const {
    return GetGameObject().GetComponent<platform::ui::Image>();
}

// Handlers are bound, removed and replayed on this one object, so a replay reaches the handlers
// added through the button.
platform::engine::GameObject* UIButton::Target() const {
    platform::ui::Image* image = Image();
    return image ? &image->GetGameObject() : &GetGameObject();
}

platform::anim::Animator* UIButton::Animator() const {
    return GetGameObject().GetComponent<platform::anim::Animator>();
}

// This is the image's raycast flag, not a separate one. Without an image it is false and
// SetInteractable has no effect.
bool UIButton::Interactable() const {
    platform::ui::Image* image = Image();
    return image && image->RaycastTarget();
}

void UIButton::SetInteractable(bool on) {
    if (platform::ui::Image* image = Image()) image->SetRaycastTarget(on);
}

void UIButton::Initialize() {
    if (platform::ui::Image* image = Image()) image->SetRaycastTarget(true);
    if (platform::anim::Animator* animator = Animator()) {
        aniController_ = &core::EngineHelper::Initialize(*animator);
        // Runs when the release clip ends and starts the AddClickAniEvent handlers. A press
        // released outside the button still sets the release trigger, but then stops at the check
        // here.
        aniController_->SetEndFunc(PointUpClip, core::AniController::EndCallback([this](const std::string&) {
            if (!isPointUpInside_) return;
            platform::ui::PointerEventData none;
            none.pointerId = RepeatPointerId;
            if (auto* handler = Target()->GetComponent<UIEventHandler>()) handler->Run(UIEvent::Trigger, none);
        }));
    }
    down_ = MakeHandler([this](platform::ui::PointerEventData& e) { OnPointDownEvent(e); });
    up_ = MakeHandler([this](platform::ui::PointerEventData& e) { OnPointUpEvent(e); });
    BindEvent(*Target(), down_, UIEvent::PointDown);
    BindEvent(*Target(), up_, UIEvent::PointUp);
    UIFrame::Initialize();
}

void UIButton::Attach(UIEvent kind, const Handler& h) {
    BindEvent(*Target(), h, kind);
}

// isPressed_ marks a hold button, not a press under way, and nothing sets it back, so the button
// stays one after the handler is removed. It also changes the animation from two triggers to the
// Pressed bool.
void UIButton::AddPressedEvent(const Handler& h) {
    isPressed_ = true;
    Attach(UIEvent::PointDown, h);
}

void UIButton::RemoveEvent(UIEvent kind) {
    UnBindEvent(*Target(), kind);
}

void UIButton::RemoveEvent(UIEvent kind, const Handler& h) {
    UnBindEvent(*Target(), h, kind);
}

const UIEventHandler::Chain* UIButton::GetEvent(UIEvent kind) const {
    return UIBase::GetEvent(*Target(), kind);
}

void UIButton::OnPointDownEvent(platform::ui::PointerEventData& e) {
    if (aniController_) {
        if (isPressed_) aniController_->SetBool(std::string_view(PressedBool), true);
        else aniController_->SetTrigger(std::string_view(PointDownTrigger));
    }
    // A hold repeat runs the whole press chain, this handler included. Clearing the timers then
    // would make each repeat wait the full 0.4 s again.
    if (!IsRepeat(e)) {
        pressedStartTimer_ = 0;
        pressedTimer_ = 0;
    }
    isPointDown_ = true;
}

void UIButton::OnPointUpEvent(platform::ui::PointerEventData& e) {
    // Cleared first, so a drag or a failed point conversion counts as a release outside.
    isPointUpInside_ = false;
    if (!e.dragging) {
        Vector2 local{};
        if (platform::ui::EventSystem::ScreenPointToLocalPointInRectangle(*Target(), e.position, e.pressEventCamera, local)) {
            const platform::ui::Rect r = platform::ui::RectTransform::Of(*Target()).GetRect();
            // The near edges belong to the rect, the far ones do not: with x = -50 and width =
            // 100, -50 is inside and 50 is outside.
            isPointUpInside_ = r.x <= local.x && local.x < r.x + r.width && r.y <= local.y && local.y < r.y + r.height;
        }
    }
    // isPointUpInside_ must be settled before this, since the end callback of the release clip
    // reads it.
    if (aniController_) {
        if (isPressed_) aniController_->SetBool(std::string_view(PressedBool), false);
        else aniController_->SetTrigger(std::string_view(PointUpTrigger));
    }
    isPointDown_ = false;
}

// Ends a press without running the release handlers; isPointUpInside_ keeps its last value. Only a
// hold button has its animation put back.
void UIButton::CancelPress() {
    if (!isPointDown_) return;
    isPointDown_ = false;
    pressedStartTimer_ = 0;
    pressedTimer_ = 0;
    if (isPressed_ && aniController_) aniController_->SetBool(std::string_view(PressedBool), false);
}

void UIButton::FixedUpdate() {
    const FrameTime& t = GetWorld().Time();
    // At a time scale of 0 the step is 0 seconds, so a hold stands still and does not repeat.
    StepHold(t.FixedDeltaTime * t.TimeScale);
}

void UIButton::StepHold(float seconds) {
    if (!isPressed_ || !isPointDown_) return;
    pressedStartTimer_ += seconds;
    pressedTimer_ += seconds;
    // Both timers run from the press, and only pressedTimer_ restarts. With the defaults and steps
    // of 0.25 s, nothing happens at 0.25, the first repeat comes at 0.5 and the next at 0.75: at
    // most one per step, with the surplus time dropped.
    if (pressedStartTimer_ >= pressedStartTime_ && pressedTimer_ >= pressedTime_) {
        pressedTimer_ = 0;
        platform::ui::PointerEventData repeat;
        repeat.pointerId = RepeatPointerId;
        if (auto* handler = Target()->GetComponent<UIEventHandler>()) handler->Run(UIEvent::PointDown, repeat);
    }
}

// ---- UIImage, UITextPro -------------------------------------------------------------------------

void UIImage::Initialize() {
    UIBase::Initialize();
    if (!image_) image_ = GetGameObject().GetComponent<platform::ui::Image>();
    if (!image_) {
        log::Error("Image component not found!\n" + GetGameObject().Name());
        return;
    }
    // SetRaycast only stores the flag, so it has to be called before Initialize to count; by
    // default the image lets pointer hits through.
    image_->SetRaycastTarget(isRaycast_);
}

void UIImage::SetColor(std::string_view hex) {
    const std::optional<platform::ui::Color> c = hex.empty() ? std::nullopt : ParseHexColor(hex);
    SetColor(c.value_or(platform::ui::Color::Clear()));
}

void UIImage::SetColor(platform::ui::Color c) {
    if (image_) image_->SetColor(c);
}

namespace {
// Keeps the colour and sets its alpha.
void FadeGraphic(platform::ui::Graphic* g, float alpha) {
    if (!g) return;
    platform::ui::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}
}  // namespace

// Sets the alpha at once; nothing runs over time here.
void UIImage::Fade(float alpha) {
    FadeGraphic(image_, alpha);
}

namespace {
// Both text wrappers: the own label, which never blocks pointer hits.
platform::ui::Label* TakeLabel(platform::engine::GameObject& own, platform::ui::Label* given, const std::string& missing) {
    // A label already held wins over the lookup, so a second Initialize keeps the first one's
    // label.
    platform::ui::Label* label = given ? given : own.GetComponent<platform::ui::Label>();
    if (!label) {
        log::Error(missing);
        return nullptr;
    }
    label->SetRaycastTarget(false);
    return label;
}

void SetLabelColor(platform::ui::Label* label, std::string_view hex) {
    if (!label) return;
    if (const std::optional<platform::ui::Color> c = ParseHexColor(hex)) label->SetColor(*c);
}
}  // namespace

void UITextPro::Initialize() {
    UIBase::Initialize();
    text_ = TakeLabel(GetGameObject(), text_, "[UITextPro] No rich-text label on " + GetGameObject().Name());
}

void UITextPro::SetColor(std::string_view hex) { SetLabelColor(text_, hex); }

void UITextPro::SetColor(platform::ui::Color c) {
    if (text_) text_->SetColor(c);
}

void UITextPro::Fade(float alpha) {
    FadeGraphic(text_, alpha);
}

void UIText::Initialize() {
    UIBase::Initialize();
    text_ = TakeLabel(GetGameObject(), text_, "Text component not found!");
}

std::string UIText::text() const {
    return text_ ? text_->Text() : std::string();
}

// Without a label the text is dropped, not kept for a later Initialize.
void UIText::SetText(std::string text) {
    if (text_) text_->SetText(std::move(text));
}

platform::ui::Color UIText::color() const {
    return text_ ? text_->GetColor() : platform::ui::Color::Clear();
}

void UIText::SetColor(std::string_view hex) { SetLabelColor(text_, hex); }

void UIText::SetColor(platform::ui::Color c) {
    if (text_) text_->SetColor(c);
}

void UIText::Fade(float alpha) {
    FadeGraphic(text_, alpha);
}

}  // namespace cb::ui
