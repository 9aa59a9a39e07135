/*
 * Fills a small popup with an icon and three texts and opens it for an enemy's intended action.
 * OpenForMarker starts ShowEnemyActionAsync without waiting, which loads the popup and hands the
 * action's data to UISet. The marker's lifetime token runs through the whole path, so an action
 * whose marker has gone is not read after the load.
 */
#include "ingame/hud/UIDescription.h"

#include <exception>

#include "domain/creature/Creature.h"
#include "domain/creature/IEnemyAction.h"
#include "ingame/scene/BehavioralProphesy.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

void UIDescription::Initialize() {
    // Each Bind ties an enum's entries to the layout parts named by its BindingNames, in the same
    // order. The Get calls below depend on it, so enum and name list must change together.
    Bind<ui::UIImage, UIImageE>();
    Bind<ui::UITextPro, UITextProE>();
    Bind<ui::UIButton, UIButtonE>();
    UIPopup::Initialize();
    // The layout's fixed texts are authored as keys of the language table.
    for (platform::ui::Label* label : GetGameObject().GetComponentsInChildren<platform::ui::Label>(true))
        if (label->Text().starts_with("Code.")) label->SetText(text::ExtensionLocalization::Localize(label->Text()));
    if (ui::UIButton* dim = Get<ui::UIButton>(UIButtonE::Dim))
        dim->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUIPlayAni(); }));
    // The exit button closes after its own click animation.
    if (ui::UIButton* exit = Get<ui::UIButton>(UIButtonE::ExitButton))
        exit->AddClickAniEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUIPlayAni(); }));
}

void UIDescription::UISet(const core::IconSpritePtr& icon, std::string_view displayName, std::string_view description, std::string_view extra) {
    if (ui::UIImage* image = Get<ui::UIImage>(UIImageE::Content_Icon); image && image->Image()) {
        std::string address;
        // Both halves are needed for an address: atlas "A" and name "b" give "A/b". If either is
        // empty the address stays empty and the image is hidden below.
        if (icon && !icon->AtlasAddress().empty() && !icon->Name().empty())
            address = std::string(icon->AtlasAddress()) + "/" + std::string(icon->Name());
        image->Image()->SetSprite(platform::ui::Sprite{address, {}});
        // Without an icon the image would be a plain square.
        image->GetGameObject().SetActive(!address.empty());
    }
    // Skips a text whose part is absent from the layout, so one missing label does not stop the
    // others.
    const auto put = [this](UITextProE which, std::string_view text) {
        if (ui::UITextPro* label = Get<ui::UITextPro>(which); label && label->Text()) label->Text()->SetText(std::string(text));
    };
    put(UITextProE::Content_DisplayName, displayName);
    put(UITextProE::Content_Description, description);
    put(UITextProE::Content_Ex, extra);
}

platform::async::Task<UIDescription*> UIDescription::ShowEnemyActionAsync(ui::IUIService& service, const domain::IEnemyAction& action,
                                                                          domain::IBattleContext* context, std::string nextTurnLabel,
                                                                          platform::async::CancellationToken ct) {
    UIDescription* popup = co_await service.ShowPopupAsync<UIDescription>(Key, ui::CanvasOrderType::Middle, nullptr, ct);
    // After a cancellation the popup is returned unfilled: action and context are references from
    // before the wait and may be gone by now.
    if (!popup || ct.IsCancellationRequested()) co_return popup;
    popup->UISet(action.GetIcon(context), action.DisplayName(context), action.Description(context), nextTurnLabel);
    co_return popup;
}

void UIDescription::OpenForMarker(ui::IUIService& service, const BehavioralProphesy& marker, std::string nextTurnLabel) {
    // A marker without an action or an owner has nothing to describe, and both are dereferenced
    // below.
    if (!marker.Behavior() || !marker.Owner()) return;
    // The lambda captures nothing on purpose: its closure ends with this function while the
    // coroutine goes on. The task is a by-value parameter and therefore lives in the coroutine's
    // own frame.
    auto open = [](platform::async::Task<UIDescription*> shown) -> platform::async::Task<void> {
        try {
            co_await shown;
        } catch (const platform::async::OperationCanceledException&) {
        } catch (const std::exception& e) {
            log::Error(std::string("[BehavioralProphesy] OnClickProphesy: ") + e.what());
        }
    };
    open(ShowEnemyActionAsync(service, *marker.Behavior(), marker.Owner()->Context(), std::move(nextTurnLabel), marker.Lifetime())).Forget();
}

}  // namespace cb::ingame
