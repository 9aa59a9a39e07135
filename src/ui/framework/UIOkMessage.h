#pragma once
// A message with one confirming button (key "UIOkMessage") and, for support cases, a button that
// opens the customer-centre page in the system browser. Both buttons act on their click: OK
// closes at once (no "Close" clip); the customer-centre button opens the page taken at UISet.

#include <optional>
#include <string>

#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIButton;

class UIOkMessage : public UIPopup {
public:
    static constexpr const char* Key = "UIOkMessage";
    // The optional part: a child of this name carrying a UIButton.
    static constexpr const char* CustomerCenterPart = "Content/CustomerCenter";

    // Binds Content/Description and Content/Ok, and the customer-centre button when the popup has one.
    void Initialize() override;
    void SetParts(platform::ui::Label* description, UIButton* ok, UIButton* customerCenter);

    using UIPopup::UISet;
    void UISet(const std::string& message) { UISet(message, false); }
    // With the flag the page is the configured customer centre (none while it is switched off);
    // the customer-centre button shows exactly when there is a page.
    void UISet(const std::string& message, bool customerCenter);

    void OnOk() { ClosePopupUI(); }
    void OnCustomerCenter();
    const std::optional<std::string>& CustomerCenterUrl() const { return customerCenterUrl_; }

private:
    enum class LabelE { Content_Description };
    friend constexpr auto BindingNames(LabelE) { return std::to_array<std::string_view>({"Content_Description"}); }
    enum class ButtonE { Content_Ok };
    friend constexpr auto BindingNames(ButtonE) { return std::to_array<std::string_view>({"Content_Ok"}); }

    void Wire();

    platform::ui::Label* description_ = nullptr;
    UIButton* okButton_ = nullptr;
    UIButton* customerCenterButton_ = nullptr;
    std::optional<std::string> customerCenterUrl_;
    bool wired_ = false;
};

// Tells the player through the short toast that no rewarded advertisement is available.
class AdToast {
public:
    static constexpr std::string_view TextKey = "Code.Ad.Unavailable";
    static constexpr std::string_view Fallback = "광고를 불러오지 못했습니다.";
    // Opens the toast on the Top layer through the bound popup service and shows the text. A
    // cancelled token ends the task cancelled with nothing shown; without a bound service it
    // logs and shows nothing.
    static platform::async::Task<void> ShowUnavailable(platform::async::CancellationToken ct);
};

}  // namespace cb::ui
