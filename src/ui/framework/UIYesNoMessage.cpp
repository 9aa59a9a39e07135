/*
 * Fills a question popup and passes the answer on: UISet sets the text, the labels and the action,
 * and a click on either button ends in closing the popup. The buttons react only once Wire has got
 * past its checks, which need an initialized popup and both buttons.
 */
#include "ui/framework/UIYesNoMessage.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui {

void UIYesNoMessage::Initialize() {
    UIPopup::Initialize();
    Bind<platform::ui::Label, LabelE>();
    Bind<UIButton, ButtonE>();
    if (!description_) description_ = Get<platform::ui::Label>(LabelE::Content_Description);
    if (!yesButton_) yesButton_ = Get<UIButton>(ButtonE::Content_Yes);
    if (!noButton_) noButton_ = Get<UIButton>(ButtonE::Content_No);
    Wire();
}

void UIYesNoMessage::SetParts(platform::ui::Label* description, UIButton* yes, UIButton* no) {
    description_ = description;
    yesButton_ = yes;
    noButton_ = no;
    Wire();
}

void UIYesNoMessage::Wire() {
    // Both Initialize and SetParts end here. wired_ keeps the later call from adding the click
    // handlers again, which would run the action twice for one click.
    if (wired_ || !IsInitialized() || !yesButton_ || !noButton_) return;
    wired_ = true;
    yesButton_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnYes(); }));
    noButton_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnNo(); }));
}

void UIYesNoMessage::UISet(const std::string& message, std::function<void()> yesAction) {
    UISet(message, std::nullopt, std::nullopt, std::move(yesAction));
}

void UIYesNoMessage::UISet(const std::string& message, const std::optional<std::string>& yesLabel,
                           const std::optional<std::string>& noLabel, std::function<void()> yesAction) {
    if (description_) description_->SetText(message);
    yesAction_ = std::move(yesAction);
    SetLabel(yesButton_, yesLabel, defaultYesLabel_);
    SetLabel(noButton_, noLabel, defaultNoLabel_);
}

void UIYesNoMessage::SetLabel(UIButton* button, const std::optional<std::string>& label, std::optional<std::string>& remembered) {
    if (!button) return;
    platform::ui::Label* text = button->GetGameObject().GetComponentInChildren<platform::ui::Label>(true);
    if (!text) return;
    // Must be read before the text is overwritten. With the authored "Yes", a call with "Delete"
    // remembers "Yes" and shows "Delete", and a later call with none shows "Yes" again. An empty
    // label is not none and is shown as empty.
    if (!remembered) remembered = text->Text();
    text->SetText(label ? *label : *remembered);
}

void UIYesNoMessage::OnYes() {
    // Runs a copy, so an action that calls UISet can replace yesAction_ while it is still running.
    std::function<void()> action = yesAction_;
    if (action) action();
    ClosePopupUI();
}

void UIYesNoMessage::OnNo() {
    ClosePopupUI();
}

}  // namespace cb::ui
