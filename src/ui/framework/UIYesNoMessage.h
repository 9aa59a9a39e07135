#pragma once
// A question with a confirming and a declining button (key "UIYesNoMessage"): confirming runs
// the stored action and closes, declining only closes; OnClose runs in both cases.

#include <functional>
#include <optional>
#include <string>

#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIButton;

class UIYesNoMessage : public UIPopup {
public:
    static constexpr const char* Key = "UIYesNoMessage";

    // Binds its parts (Description, Yes, No) unless given them.
    void Initialize() override;
    // The authored parts; the buttons are wired once both the parts and Initialize are there.
    void SetParts(platform::ui::Label* description, UIButton* yes, UIButton* no);

    using UIPopup::UISet;
    void UISet(const std::string& message, std::function<void()> yesAction);
    // A none label shows the button's authored label (remembered at the first call).
    void UISet(const std::string& message, const std::optional<std::string>& yesLabel, const std::optional<std::string>& noLabel,
               std::function<void()> yesAction);

    void OnYes();
    void OnNo();

private:
    enum class LabelE { Content_Description };
    friend constexpr auto BindingNames(LabelE) { return std::to_array<std::string_view>({"Content_Description"}); }
    enum class ButtonE { Content_Yes, Content_No };
    friend constexpr auto BindingNames(ButtonE) { return std::to_array<std::string_view>({"Content_Yes", "Content_No"}); }

    static void SetLabel(UIButton* button, const std::optional<std::string>& label, std::optional<std::string>& remembered);
    void Wire();

    platform::ui::Label* description_ = nullptr;
    UIButton* yesButton_ = nullptr;
    UIButton* noButton_ = nullptr;
    std::function<void()> yesAction_;
    std::optional<std::string> defaultYesLabel_;
    std::optional<std::string> defaultNoLabel_;
    bool wired_ = false;
};

}  // namespace cb::ui
