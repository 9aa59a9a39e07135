#pragma once
// A confirmation with a check toggle (key "YesNoToggleMessage"): confirming calls the confirm
// handler with the toggle's state, cancelling the cancel handler; both then close. Every opening
// starts with the toggle off. The toggle is a UIToggle ("Content/Toggle"); its text is the label
// "Content/Toggle/Text".

#include <functional>
#include <string>

#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIButton;
class UIToggle;

class YesNoToggleMessage : public UIPopup {
public:
    static constexpr const char* Key = "YesNoToggleMessage";

    // Binds Content/Title, Content/Message, Content/Toggle, Content/Cancel and Content/Ok and
    // wires the two buttons.
    void Initialize() override;
    // The base opening, then the toggle off.
    void OpenUISet(CanvasOrderType layer) override;

    using UIPopup::UISet;
    void UISet(const std::string& title, const std::string& message, const std::string& toggleText, std::function<void(bool)> onOk,
               std::function<void()> onCancel);
    bool IsToggleOn() const;

    void OnOk();
    void OnCancel();

private:
    enum class LabelE { Content_Title, Content_Message, Content_Toggle_Text };
    friend constexpr auto BindingNames(LabelE) {
        return std::to_array<std::string_view>({"Content_Title", "Content_Message", "Content_Toggle_Text"});
    }
    enum class ButtonE { Content_Cancel, Content_Ok };
    friend constexpr auto BindingNames(ButtonE) { return std::to_array<std::string_view>({"Content_Cancel", "Content_Ok"}); }
    enum class ToggleE { Content_Toggle };
    friend constexpr auto BindingNames(ToggleE) { return std::to_array<std::string_view>({"Content_Toggle"}); }

    platform::ui::Label* titleText_ = nullptr;
    platform::ui::Label* messageText_ = nullptr;
    platform::ui::Label* toggleMsgText_ = nullptr;
    UIToggle* toggle_ = nullptr;
    std::function<void(bool)> onOk_;
    std::function<void()> onCancel_;
};

}  // namespace cb::ui
