/*
 * Fills the labels, keeps two callbacks and sends each button to its own handler, which runs the
 * stored callback and then closes the popup. Initialize has to run before the rest, since it
 * fetches the label and toggle pointers; a null one is skipped wherever it is used.
 */
#include "ui/framework/YesNoToggleMessage.h"

#include "platform/ui/Label.h"
#include "ui/framework/UIControls.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui {

void YesNoToggleMessage::Initialize() {
    UIPopup::Initialize();
    Bind<platform::ui::Label, LabelE>();
    Bind<UIButton, ButtonE>();
    Bind<UIToggle, ToggleE>();
    titleText_ = Get<platform::ui::Label>(LabelE::Content_Title);
    messageText_ = Get<platform::ui::Label>(LabelE::Content_Message);
    toggleMsgText_ = Get<platform::ui::Label>(LabelE::Content_Toggle_Text);
    toggle_ = Get<UIToggle>(ToggleE::Content_Toggle);
    if (UIButton* ok = Get<UIButton>(ButtonE::Content_Ok)) ok->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnOk(); }));
    if (UIButton* cancel = Get<UIButton>(ButtonE::Content_Cancel))
        cancel->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnCancel(); }));
}

void YesNoToggleMessage::OpenUISet(CanvasOrderType layer) {
    UIPopup::OpenUISet(layer);
    if (toggle_) toggle_->SetIsOn(false);
}

void YesNoToggleMessage::UISet(const std::string& title, const std::string& message, const std::string& toggleText,
                               std::function<void(bool)> onOk, std::function<void()> onCancel) {
    if (titleText_) titleText_->SetText(title);
    if (messageText_) messageText_->SetText(message);
    if (toggleMsgText_) toggleMsgText_->SetText(toggleText);
    // Both handlers are replaced together, so none is left from an earlier use; an empty one makes
    // its button just close the popup.
    onOk_ = std::move(onOk);
    onCancel_ = std::move(onCancel);
}

bool YesNoToggleMessage::IsToggleOn() const {
    return toggle_ && toggle_->IsOn();
}

void YesNoToggleMessage::OnOk() {
    // The call runs on a copy, so a callback that calls UISet on this popup can replace onOk_
    // without destroying the function being executed.
    std::function<void(bool)> ok = onOk_;
    if (ok) ok(IsToggleOn());
    ClosePopupUI();
}

void YesNoToggleMessage::OnCancel() {
    std::function<void()> cancel = onCancel_;
    if (cancel) cancel();
    ClosePopupUI();
}

}  // namespace cb::ui
