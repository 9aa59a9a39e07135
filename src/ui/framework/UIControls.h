#pragma once
// Wrappers of value controls: UIScrollbar (the toolkit's scrollbar with a listener list),
// UIToggle (the toolkit's toggle: initial state, interactable flag, a click sound on every change
// and a listener list), UISlider (the toolkit's slider's value),
// UISwitch (a button flipping an on/off state with a sliding knob and label), UICheck (a check
// box with a label laid out around it) and LevelUpBtn (a button with an affordable and an
// unaffordable look through its state binder).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "ui/framework/UIWidgets.h"

namespace cb::platform::ui {
class ContentSizeFitter;
class HorizontalLayoutGroup;
class InputField;
class Label;
class RectTransform;
class Scrollbar;
class Slider;
class Toggle;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIStateBinder;

// Listener identity is the shared pointer a listener is added with, as for pointer handlers.
template <class Arg>
class ListenerList {
public:
    using Listener = std::shared_ptr<const std::function<void(Arg)>>;
    static Listener Make(std::function<void(Arg)> fn) { return std::make_shared<const std::function<void(Arg)>>(std::move(fn)); }
    void Add(const Listener& l) {
        if (l && std::find(items_.begin(), items_.end(), l) == items_.end()) items_.push_back(l);
    }
    void Remove(const Listener& l) { items_.erase(std::remove(items_.begin(), items_.end(), l), items_.end()); }
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    void Raise(Arg value) const {
        const std::vector<Listener> now = items_;  // a listener may remove itself
        for (const Listener& l : now) (*l)(value);
    }

private:
    std::vector<Listener> items_;
};

class UIScrollbar : public UIBase {
public:
    using Listener = ListenerList<float>::Listener;

    // Takes the scrollbar of its own object ("Scrollbar component not found!" without one), sets
    // the initial value and the interactable flag.
    void Initialize() override;
    platform::ui::Scrollbar* Scrollbar() const { return scrollbar_; }
    float Value() const;
    void SetValue(float v);
    bool Interactable() const;
    void SetInteractable(bool on);
    void AddListener(const Listener& l) { listeners_.Add(l); }
    void RemoveListener(const Listener& l) { listeners_.Remove(l); }
    void RemoveAllListeners() { listeners_.Clear(); }

    // The authored start (before Initialize).
    void SetInitial(float value, bool interactable) { initialValue_ = value, interactable_ = interactable; }

private:
    float initialValue_ = 0.0f;
    bool interactable_ = true;
    platform::ui::Scrollbar* scrollbar_ = nullptr;
    ListenerList<float> listeners_;
};

class UIToggle : public UIBase {
public:
    using Listener = ListenerList<bool>::Listener;
    static constexpr const char* ChangeSound = "sfx_click";

    // Takes the toggle of its own object ("Toggle component not found!" without one and nothing
    // else), sets its state and interactable flag from the authored ones, and adds the listener
    // that plays the click sound on every change.
    void Initialize() override;
    platform::ui::Toggle* Toggle() const { return toggle_; }
    bool IsOn() const;
    // Raises the listeners (and the sound) once when the state changes.
    void SetIsOn(bool on);
    bool Interactable() const;
    void SetInteractable(bool on);
    void AddListener(const Listener& l) { listeners_.Add(l); }
    void RemoveListener(const Listener& l) { listeners_.Remove(l); }
    // The click sound goes too.
    void RemoveAllListeners() { listeners_.Clear(); }

    // The authored start (before Initialize): off and interactable unless set.
    void SetInitial(bool isOn, bool interactable) { isOn_ = isOn, interactable_ = interactable; }
    void SetInitialIsOn(bool on) { isOn_ = on; }
    void SetInitialInteractable(bool on) { interactable_ = on; }

private:
    bool isOn_ = false;
    bool interactable_ = true;
    platform::ui::Toggle* toggle_ = nullptr;
    ListenerList<bool> listeners_;
};

class UISlider : public UIFrame {
public:
    // Takes the slider of its own object ("Slider component not found!" without one).
    void Initialize() override;
    platform::ui::Slider* Slider() const { return slider_; }
    // 0 without a slider.
    float Value() const;
    void SetValue(float v);

private:
    platform::ui::Slider* slider_ = nullptr;
};

class UIInputField : public UIFrame {
public:
    // Takes the input field of its own object ("InputField component not found!" without one).
    void Initialize() override;
    platform::ui::InputField* InputField() const { return field_; }
    // Empty without a field.
    std::string text() const;
    void SetText(std::string text);
    // The placeholder label's text (empty without one).
    std::string placeHolder() const;
    void SetPlaceHolder(std::string text);

private:
    platform::ui::InputField* field_ = nullptr;
};

class UISwitch : public UIBase {
public:
    static constexpr float DefaultBoxPadding = 10.0f;
    static constexpr float DefaultTextPadding = 15.0f;

    // Binds its button (on its own object), the knob "Box" and the label "Text" unless given
    // them, makes a click flip the state and shows the state.
    void Initialize() override;
    void SetParts(UIButton* button, platform::ui::RectTransform* box, platform::ui::Label* text) { button_ = button, box_ = box, text_ = text; }
    void SetTexts(std::string onText, std::string offText) { onText_ = std::move(onText), offText_ = std::move(offText); }

    bool IsOn() const { return isOn_; }
    // A new state is shown and announced; the same state does nothing.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool>& OnValueChanged() { return valueChanged_; }

    // Anchors (edge, 0.5), pivot x at the edge, anchored x the inset in from it (1: right).
    static void PlaceAtEdge(platform::ui::RectTransform& rect, float edge, float inset);

private:
    enum class ButtonE { UIButton };
    friend constexpr auto BindingNames(ButtonE) { return std::to_array<std::string_view>({"UIButton"}); }
    enum class RectE { Box };
    friend constexpr auto BindingNames(RectE) { return std::to_array<std::string_view>({"Box"}); }
    enum class LabelE { Text };
    friend constexpr auto BindingNames(LabelE) { return std::to_array<std::string_view>({"Text"}); }

    void ApplyLook();

    UIButton* button_ = nullptr;
    platform::ui::RectTransform* box_ = nullptr;
    platform::ui::Label* text_ = nullptr;
    float boxPadding_ = DefaultBoxPadding;
    float textPadding_ = DefaultTextPadding;
    std::string onText_ = "On";
    std::string offText_ = "Off";
    bool isOn_ = true;
    Event<bool> valueChanged_;
    bool wired_ = false;
};

class UICheck : public UIFrame {
public:
    // Takes its layout group (on its object or below), its own fitter, the fitter of "Text" and
    // the mark "Check/Obj", binds Check (image and button) and Text, and clicks Check to flip.
    // Without a script set before, the label's authored text is the script.
    void Initialize() override;

    virtual const std::string& Script() const { return script_; }
    virtual void SetScript(std::string text) { script_ = std::move(text); }
    bool IsChecked() const { return isChecked_; }
    void SetIsChecked(bool on) { isChecked_ = on; }
    std::function<void(bool)> CheckHandler;

    using UIFrame::UISet;
    // Writes the script into the label, lays out the label's fitter, the group and the own
    // fitter (in this order, horizontally) and shows the mark.
    void UISet() override;
    // Sets the state and shows the mark, without the handler.
    void UISet(bool checked);
    void OnClickCheck();
    void CheckSetting();

private:
    enum class ImageE { Check };
    friend constexpr auto BindingNames(ImageE) { return std::to_array<std::string_view>({"Check"}); }
    enum class ButtonE { Check };
    friend constexpr auto BindingNames(ButtonE) { return std::to_array<std::string_view>({"Check"}); }
    enum class LabelE { Text };
    friend constexpr auto BindingNames(LabelE) { return std::to_array<std::string_view>({"Text"}); }

    std::string script_;
    bool isChecked_ = false;
    platform::ui::HorizontalLayoutGroup* hlg_ = nullptr;
    platform::ui::ContentSizeFitter* mainFitter_ = nullptr;
    platform::ui::ContentSizeFitter* textFitter_ = nullptr;
    platform::engine::GameObject* checkObj_ = nullptr;
};

class LevelUpBtn : public UIButton {
public:
    enum class LevelUpBtnState : int32_t { Purchasable = 0, Insufficient = 1 };
    static std::string_view StateName(LevelUpBtnState s) { return s == LevelUpBtnState::Purchasable ? "Purchasable" : "Insufficient"; }

    // Takes the state binder of its own object unless given one.
    void Initialize() override;
    void SetStateBinder(UIStateBinder* binder) { stateBinder_ = binder; }
    // Purchasable when affordable, else Insufficient; nothing without a binder.
    void SetAffordable(bool affordable);

private:
    UIStateBinder* stateBinder_ = nullptr;
};

}  // namespace cb::ui
