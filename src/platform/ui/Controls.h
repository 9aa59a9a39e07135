#pragma once
// The value controls a screen's wrappers drive: a toggle (on/off, flipped by a click), a slider
// (a value in a range, set by pressing or dragging along its track, left to right) and an input
// field (a text shown on its label, with a placeholder while empty; the platform has no text
// entry of its own, so the text comes from code).
// Each raises its change callback once per change of value, never for a set to the value it
// already has; a control that is not interactable ignores the pointer but still takes values
// set from code.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::platform::ui {

class Graphic;
class Label;
class RectTransform;

class Toggle final : public engine::CloneableComponent<Toggle>, public IPointerClickHandler {
public:
    bool interactable = true;
    // The mark shown while on (its object is active exactly then); none: no mark.
    Graphic* Mark() const { return mark_; }
    void SetMark(Graphic* mark);

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    std::function<void(bool)> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;

private:
    void ShowMark();

    bool isOn_ = false;
    Graphic* mark_ = nullptr;
};

class Slider final : public engine::CloneableComponent<Slider>, public IPointerDownHandler, public IDragHandler {
public:
    bool interactable = true;
    // The fill stretches from the track's left edge to the value; the handle sits at it.
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    // A new bound pulls the other one along when they would cross, and the value into the range
    // (raising the change when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    float Value() const { return value_; }
    // Clamped to the range and, with whole numbers, rounded.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    std::function<void(float)> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void Apply(float v, bool notify);
    void UpdateVisuals();
    void ValueFromPointer(const PointerEventData& e);

    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

class InputField final : public engine::CloneableComponent<InputField> {
public:
    // The label that shows the text, and the one shown instead while the text is empty.
    Label* TextComponent() const { return textComponent_; }
    void SetTextComponent(Label* label);
    Label* Placeholder() const { return placeholder_; }
    void SetPlaceholder(Label* label);

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    std::function<void(const std::string&)> onValueChanged;

private:
    void Show();

    std::string text_;
    Label* textComponent_ = nullptr;
    Label* placeholder_ = nullptr;
};

}  // namespace cb::platform::ui
