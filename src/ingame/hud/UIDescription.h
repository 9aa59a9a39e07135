#pragma once
// The small description popup ("UIDescription") that a tapped intent marker opens: the icon, the
// name, the description and a small title over them (for a marker "Code.Prophesy.NextTurn").
// A tap on the dim background or on the close button closes it.

#include <array>
#include <string>
#include <string_view>

#include "core/pool/IconSprite.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "ui/framework/UIPopup.h"

namespace cb::domain {
class IBattleContext;
class IEnemyAction;
}  // namespace cb::domain
namespace cb::ui {
class IUIService;
}  // namespace cb::ui

namespace cb::ingame {

class BehavioralProphesy;

class UIDescription final : public ui::UIPopup {
public:
    static constexpr const char* Key = "UIDescription";
    static constexpr const char* NextTurnKey = "Code.Prophesy.NextTurn";

    void Initialize() override;
    using UIPopup::UISet;
    // The icon (none: the image hides), then the three texts, in that order.
    void UISet(const core::IconSpritePtr& icon, std::string_view displayName, std::string_view description, std::string_view extra);

    // What a tapped intent marker does: opens the popup on the Middle layer and, unless the
    // token was cancelled meanwhile, fills it with the action's icon, name and description and
    // the localized "next turn" title. The popup, or none when it could not open.
    static platform::async::Task<UIDescription*> ShowEnemyActionAsync(ui::IUIService& service, const domain::IEnemyAction& action,
                                                                      domain::IBattleContext* context, std::string nextTurnLabel,
                                                                      platform::async::CancellationToken ct);
    // A tapped marker: ShowEnemyActionAsync with the marker's action and its owner's battle,
    // started without waiting and ended with the markers; a failure is logged.
    static void OpenForMarker(ui::IUIService& service, const BehavioralProphesy& marker, std::string nextTurnLabel);

private:
    enum class UIImageE { Dim, Content_Icon };
    friend constexpr auto BindingNames(UIImageE) { return std::to_array<std::string_view>({"Dim", "Content_Icon"}); }
    enum class UITextProE { Content_DisplayName, Content_Description, Content_Ex };
    friend constexpr auto BindingNames(UITextProE) {
        return std::to_array<std::string_view>({"Content_DisplayName", "Content_Description", "Content_Ex"});
    }
    enum class UIButtonE { Dim, ExitButton };
    friend constexpr auto BindingNames(UIButtonE) { return std::to_array<std::string_view>({"Dim", "ExitButton"}); }
};

}  // namespace cb::ingame
