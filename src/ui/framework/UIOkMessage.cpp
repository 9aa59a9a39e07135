/*
 * Shows a message behind an OK button, with an optional support button, and opens the short toast
 * for a missing advertisement. Parts come from the popup's own children or from SetParts; both
 * routes end in Wire, which attaches the click handlers a single time. UISet fills in the text and
 * can be called again for another message.
 */
#include "ui/framework/UIOkMessage.h"

#include "core/sceneutils/EngineHelperLookup.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "session/links/ExternalLinks.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIToast.h"
#include "ui/framework/UIWidgets.h"


namespace cb::ui {

void UIOkMessage::Initialize() {
    UIPopup::Initialize();
    Bind<platform::ui::Label, LabelE>();
    Bind<UIButton, ButtonE>();
    // A part already given through SetParts is kept; the lookup fills just the ones still null.
    if (!description_) description_ = Get<platform::ui::Label>(LabelE::Content_Description);
    if (!okButton_) okButton_ = Get<UIButton>(ButtonE::Content_Ok);
    // Optional: a popup without the button is not a binding error.
    if (!customerCenterButton_)
        if (auto* t = core::EngineHelper::FindChildByPath<platform::engine::Transform>(&GetGameObject(), CustomerCenterPart))
            customerCenterButton_ = t->GetGameObject().GetComponent<UIButton>();
    Wire();
}

void UIOkMessage::SetParts(platform::ui::Label* description, UIButton* ok, UIButton* customerCenter) {
    description_ = description;
    okButton_ = ok;
    customerCenterButton_ = customerCenter;
    Wire();
}

void UIOkMessage::Wire() {
    // Initialize and SetParts may come in either order: the call that finds the popup initialized
    // and an OK button present does the wiring. The flag keeps a later call from adding second
    // handlers, which would run each action twice per click.
    if (wired_ || !IsInitialized() || !okButton_) return;
    wired_ = true;
    okButton_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnOk(); }));
    if (customerCenterButton_) customerCenterButton_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnCustomerCenter(); }));
}

void UIOkMessage::UISet(const std::string& message, bool customerCenter) {
    if (description_) description_->SetText(message);
    // Set anew on each call, so a plain message after a support message drops the old page and
    // hides the button again.
    customerCenterUrl_ = customerCenter ? session::ExternalLinks::CustomerCenterUrl() : std::nullopt;
    if (customerCenterButton_) customerCenterButton_->GetGameObject().SetActive(customerCenterUrl_.has_value());
}

void UIOkMessage::OnCustomerCenter() {
    // ExternalLinks ignores an empty or missing page.
    session::ExternalLinks::Open(customerCenterUrl_);
}

platform::async::Task<void> AdToast::ShowUnavailable(platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    IUIService* service = UIServiceAccess::Get();
    if (!service) {
        log::Error("[AdToast] No popup service is bound: the toast is not shown");
        co_return;
    }
    UIToast* toast = co_await service->ShowPopupAsync<UIToast>(UIToast::Key, CanvasOrderType::Top, nullptr, ct);
    // The token may be cancelled while the popup opens, so it is checked again before the text is
    // set.
    ct.ThrowIfCancellationRequested();
    if (toast) toast->Show(text::LocalizeOrValue(TextKey, Fallback));
}

}  // namespace cb::ui
