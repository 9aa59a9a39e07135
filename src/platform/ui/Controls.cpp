/*
 * Stores each control's value and keeps its visuals in step with it. A change of value follows one
 * order: store it, refresh the visuals, then raise the callback, so a listener reads finished
 * state. Clicks and drags end in the same setters that code calls and so raise the same callbacks,
 * while the WithoutNotify variants update the visuals silently.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

// ---- Toggle -------------------------------------------------------------------------------------

void Toggle::SetMark(Graphic* mark) {
    mark_ = mark;
    ShowMark();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    if (onValueChanged) onValueChanged(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowMark();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable) SetIsOn(!isOn_);
}

void Toggle::ShowMark() {
    if (mark_) mark_->GetGameObject().SetActive(isOn_);
}

// ---- Slider -------------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
    float c = std::clamp(v, min_, max_);
    if (wholeNumbers_) c = std::round(c);
    return c;
}

// Refreshes the visuals even when the value stays put, because a moved bound changes the fraction:
// value 1 sits at the end of 0 to 1 but halfway along 0 to 2.
void Slider::Apply(float v, bool notify) {
    const float c = Clamp(v);
    const bool changed = c != value_;
    value_ = c;
    UpdateVisuals();
    if (changed && notify && onValueChanged) onValueChanged(value_);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // std::clamp needs min no greater than max, so the other bound moves before Apply: a new
    // minimum of 5 on the range 0 to 1 gives 5 to 5, and the value becomes 5.
    max_ = std::max(max_, v);
    Apply(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    min_ = std::min(min_, v);
    Apply(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Apply(value_, true);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

float Slider::NormalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (fillRect) fillRect->SetAnchors({0, 0}, {t, 1});
    if (handleRect) handleRect->SetAnchors({t, 0}, {t, 1});
}

void Slider::ValueFromPointer(const PointerEventData& e) {
    if (!interactable) return;
    RectTransform& track = RectTransform::Of(GetGameObject());
    Vector2 local;
    if (!EventSystem::ScreenPointToLocalPointInRectangle(track.GetGameObject(), e.position, e.pressEventCamera, local)) return;
    const Rect r = track.GetRect();
    if (r.width <= 0) return;
    // Measured from the rectangle's left edge, wherever its origin lies: with x from -50 to 50, a
    // local x of 25 gives 0.75. A drag past either end is clamped to 0 or 1.
    SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) { ValueFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { ValueFromPointer(e); }

// ---- InputField ---------------------------------------------------------------------------------

void InputField::SetTextComponent(Label* label) {
    textComponent_ = label;
    Show();
}

void InputField::SetPlaceholder(Label* label) {
    placeholder_ = label;
    Show();
}

void InputField::SetText(std::string text) {
    if (text == text_) return;
    SetTextWithoutNotify(std::move(text));
    if (onValueChanged) onValueChanged(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    Show();
}

void InputField::Show() {
    if (textComponent_) textComponent_->SetText(text_);
    if (placeholder_) placeholder_->GetGameObject().SetActive(text_.empty());
}

}  // namespace cb::platform::ui
