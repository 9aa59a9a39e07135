/*
 * Wraps toolkit controls as views and builds a switch, a check box and a two-look button from
 * smaller parts. The scrollbar and toggle wrappers find their control in Initialize and pass its
 * changes on to their listener lists; the slider and input field wrappers just forward reads and
 * writes. The accessors allow for a missing control, so they can be called before Initialize. The
 * switch and the check box hold their own state and redraw from it.
 */
#include "ui/framework/UIControls.h"

#include <algorithm>

#include "core/sceneutils/EngineHelperLookup.h"
#include "managers/sound/ISoundService.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ui {

void UIScrollbar::Initialize() {
    UIBase::Initialize();
    if (!scrollbar_) scrollbar_ = GetGameObject().GetComponent<platform::ui::Scrollbar>();
    if (!scrollbar_) {
        log::Error("Scrollbar component not found!");
        return;
    }
    // Connected before the initial value is set, so a change the scrollbar raises for that value
    // reaches listeners already added.
    scrollbar_->onValueChanged = [this](float v) { listeners_.Raise(v); };
    scrollbar_->SetValue(initialValue_);
    scrollbar_->interactable = interactable_;
}

float UIScrollbar::Value() const {
    return scrollbar_ ? scrollbar_->Value() : 0.0f;
}

// A value set before Initialize is dropped; SetInitial is the way to choose the starting one.
void UIScrollbar::SetValue(float v) {
    if (scrollbar_) scrollbar_->SetValue(v);
}

bool UIScrollbar::Interactable() const {
    return scrollbar_ ? scrollbar_->interactable : interactable_;
}

void UIScrollbar::SetInteractable(bool on) {
    // Kept here as well, so that a call made before Initialize takes effect there.
    interactable_ = on;
    if (scrollbar_) scrollbar_->interactable = on;
}

void UIToggle::Initialize() {
    UIBase::Initialize();
    if (!toggle_) toggle_ = GetGameObject().GetComponent<platform::ui::Toggle>();
    if (!toggle_) {
        log::Error("Toggle component not found!");
        return;
    }
    // The authored state is the starting look, not a change: nothing is raised for it.
    toggle_->SetIsOnWithoutNotify(isOn_);
    toggle_->interactable = interactable_;
    toggle_->onValueChanged = [this](bool on) { listeners_.Raise(on); };
    // The list calls listeners in order, so the sound comes after those added before Initialize.
    // The service is looked up at each change, and without one nothing plays. Initialize is meant
    // to run once: Make returns a new pointer each time, which the list would not recognise as a
    // repeat.
    listeners_.Add(ListenerList<bool>::Make([](bool) {
        if (managers::ISoundService* sound = UiClickSound::Get()) sound->PlaySFX(ChangeSound);
    }));
}

bool UIToggle::IsOn() const {
    return toggle_ ? toggle_->IsOn() : isOn_;
}

// Before the toggle is found, the value becomes the starting state, which Initialize applies
// without raising anything. Afterwards the toggle holds the state and isOn_ is no longer updated,
// so read it through IsOn.
void UIToggle::SetIsOn(bool on) {
    if (toggle_) toggle_->SetIsOn(on);
    else isOn_ = on;
}

bool UIToggle::Interactable() const {
    return toggle_ ? toggle_->interactable : interactable_;
}

void UIToggle::SetInteractable(bool on) {
    interactable_ = on;
    if (toggle_) toggle_->interactable = on;
}

void UISlider::Initialize() {
    UIFrame::Initialize();
    if (!slider_) slider_ = GetGameObject().GetComponent<platform::ui::Slider>();
    if (!slider_) log::Error("Slider component not found!");
}

float UISlider::Value() const {
    return slider_ ? slider_->Value() : 0.0f;
}

void UISlider::SetValue(float v) {
    if (slider_) slider_->SetValue(v);
}

void UIInputField::Initialize() {
    UIFrame::Initialize();
    if (!field_) field_ = GetGameObject().GetComponent<platform::ui::InputField>();
    if (!field_) log::Error("InputField component not found!");
}

std::string UIInputField::text() const {
    return field_ ? field_->Text() : std::string();
}

// Nothing is stored without a field, so text set before Initialize is lost.
void UIInputField::SetText(std::string text) {
    if (field_) field_->SetText(std::move(text));
}

std::string UIInputField::placeHolder() const {
    return field_ && field_->Placeholder() ? field_->Placeholder()->Text() : std::string();
}

void UIInputField::SetPlaceHolder(std::string text) {
    if (field_ && field_->Placeholder()) field_->Placeholder()->SetText(std::move(text));
}

void UISwitch::Initialize() {
    UIBase::Initialize();
    Bind<UIButton, ButtonE>();
    Bind<platform::ui::RectTransform, RectE>();
    Bind<platform::ui::Label, LabelE>();
    // Parts given through SetParts win over the bound children. The binds above still run, and log
    // a child that is missing even when its part was given.
    if (!button_) button_ = Get<UIButton>(ButtonE::UIButton);
    if (!box_) box_ = Get<platform::ui::RectTransform>(RectE::Box);
    if (!text_) text_ = Get<platform::ui::Label>(LabelE::Text);
    // MakeHandler makes a new handler each time, so without this flag a second Initialize would
    // attach a second flip and one click would cancel itself out.
    if (button_ && !wired_) {
        wired_ = true;
        button_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { SetIsOn(!isOn_); }));
    }
    ApplyLook();
}

void UISwitch::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and look change before the event is raised, so a listener that reads IsOn sees the new
    // state, and one that sets the same value again stops at the test above.
    isOn_ = on;
    ApplyLook();
    valueChanged_.Raise(on);
}

void UISwitch::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ApplyLook();
}

// With edge 1 and inset 10, the anchors and pivot sit on the parent's right side and x is -10, so
// the rect ends 10 units inside it. With edge 0, x is +10 from the left. The pivot's and
// position's y are kept.
void UISwitch::PlaceAtEdge(platform::ui::RectTransform& rect, float edge, float inset) {
    rect.SetAnchorMin({edge, 0.5f});
    rect.SetAnchorMax({edge, 0.5f});
    rect.SetPivot({edge, rect.Pivot().y});
    rect.SetAnchoredPosition({edge >= 1.0f ? -inset : inset, rect.AnchoredPosition().y});
}

// Knob and label take opposite sides. With the default paddings, on puts the knob at the right
// with x -10 and the label at the left with x 15; off puts the knob at the left with x 10 and the
// label at the right with x -15. The text is aligned towards the label's own side.
void UISwitch::ApplyLook() {
    const float boxEdge = isOn_ ? 1.0f : 0.0f;
    if (box_) PlaceAtEdge(*box_, boxEdge, boxPadding_);
    if (text_) {
        PlaceAtEdge(platform::ui::RectTransform::Of(text_->GetGameObject()), 1.0f - boxEdge, textPadding_);
        text_->SetText(isOn_ ? onText_ : offText_);
        text_->SetAlignment(isOn_ ? platform::ui::TextAnchor::MiddleLeft : platform::ui::TextAnchor::MiddleRight);
    }
}

void UICheck::Initialize() {
    UIFrame::Initialize();
    platform::engine::GameObject& own = GetGameObject();
    hlg_ = own.GetComponentInChildren<platform::ui::HorizontalLayoutGroup>(true);
    mainFitter_ = own.GetComponent<platform::ui::ContentSizeFitter>();
    textFitter_ = core::EngineHelper::FindChildByPath<platform::ui::ContentSizeFitter>(&own, "Text");
    if (auto* mark = core::EngineHelper::FindChildByPath<platform::engine::Transform>(&own, "Check/Obj")) checkObj_ = &mark->GetGameObject();
    Bind<UIImage, ImageE>();
    Bind<UIButton, ButtonE>();
    Bind<platform::ui::Label, LabelE>();
    // The script is authored as the label's text: UISet at start writes it back, not a blank.
    if (platform::ui::Label* text = Get<platform::ui::Label>(LabelE::Text); text && script_.empty()) script_ = text->Text();
    if (UIButton* check = Get<UIButton>(ButtonE::Check))
        check->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnClickCheck(); }));
}

void UICheck::UISet() {
    if (platform::ui::Label* text = Get<platform::ui::Label>(LabelE::Text)) text->SetText(Script());
    // Inside out: the label's width feeds the group, the group's the own fitter.
    if (textFitter_) textFitter_->SetLayout(0);
    if (hlg_) {
        // The group measures its children before placing them, so it works from the width the
        // label's fitter has just set.
        hlg_->CalculateLayoutInput(0);
        hlg_->SetLayout(0);
    }
    if (mainFitter_) mainFitter_->SetLayout(0);
    CheckSetting();
}

void UICheck::UISet(bool checked) {
    isChecked_ = checked;
    CheckSetting();
}

// Only a click calls CheckHandler, after the mark is updated and with the new state. UISet(bool)
// changes state and mark silently; SetIsChecked changes the state alone, and the mark follows at
// the next CheckSetting.
void UICheck::OnClickCheck() {
    isChecked_ = !isChecked_;
    CheckSetting();
    if (CheckHandler) CheckHandler(isChecked_);
}

void UICheck::CheckSetting() {
    if (checkObj_) checkObj_->SetActive(isChecked_);
}

void LevelUpBtn::Initialize() {
    UIButton::Initialize();
    if (!stateBinder_) stateBinder_ = GetGameObject().GetComponent<UIStateBinder>();
}

// The binder is addressed by state name, so it needs states spelled exactly as StateName gives
// them. A call made before there is a binder is not remembered and has to be repeated.
void LevelUpBtn::SetAffordable(bool affordable) {
    if (!stateBinder_) return;
    stateBinder_->SetState(std::string(StateName(affordable ? LevelUpBtnState::Purchasable : LevelUpBtnState::Insufficient)));
}

}  // namespace cb::ui
