#pragma once
// A tooltip popup (key "UIInfo") that shows one relic's icon, name and description just above a
// point on the screen and closes on a tap anywhere on its dark backdrop ("Black"). The body
// ("Main") is moved so it sits on the top edge of the anchor rectangle.

#include <string>

#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class RectTransform;
struct Sprite;
}  // namespace cb::platform::ui
namespace cb::ui {


class UIInfo : public UIPopup {
public:
    static constexpr const char* Key = "UIInfo";

    void Initialize() override;

    using UIPopup::UISet;
    // In this order: place the body on the anchor's top edge, then the icon, name and description.
    void UISet(const std::string& displayName, const std::string& description, const platform::ui::Sprite& icon, platform::ui::RectTransform* anchor);

private:
    enum class UIButtonE { Black };
    friend constexpr auto BindingNames(UIButtonE) { return std::to_array<std::string_view>({"Black"}); }
    enum class UIImageE { Main_Parent_Arrow, Main_Parent_Bg, Main_Parent_Icon };
    friend constexpr auto BindingNames(UIImageE) {
        return std::to_array<std::string_view>({"Main_Parent_Arrow", "Main_Parent_Bg", "Main_Parent_Icon"});
    }
    enum class UITextProE { Main_Parent_DisplayName, Main_Parent_Description };
    friend constexpr auto BindingNames(UITextProE) {
        return std::to_array<std::string_view>({"Main_Parent_DisplayName", "Main_Parent_Description"});
    }

    platform::engine::Transform* mainTr_ = nullptr;
};

}  // namespace cb::ui
