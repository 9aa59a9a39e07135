#pragma once
// The text bubble: an optional icon row, a title and a description in its body. A modal bubble
// shows a transparent full-screen cover that closes it on a tap outside.
//
// Layout the view binds: "Bubble" (the body, a direct child of the root), "Bubble/IconRow",
// "Bubble/IconRow/Icon" (Image), "Bubble/Title", "Bubble/Desc" (Labels), "Dimmed" (UIButton).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Subscription.h"
#include "platform/ui/Graphic.h"
#include "ui/framework/UIBase.h"
#include "ui/itemslot/ItemSlotInfoRouter.h"
#include "ui/speach/SpeachRow.h"
#include "ui/speach/SpeachViewBase.h"

namespace cb::platform::ui {
class Canvas;
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIButton;

class SpeachView : public SpeachViewBase, public ISpeachView {
public:
    void Initialize() override;
    // Fills the bubble (shown and laid out); the icon row only with an icon, each label only
    // with text, the cover only when modal.
    void SetContent(const std::optional<platform::ui::Sprite>& icon, const std::string& title, const std::string& desc, bool modal);
    void SetContent(const SpeachRow& row, bool modal) { SetContent(row.Icon, row.Title, row.Desc, modal); }

    // A modal bubble at the anchor with the default side order.
    void ShowAt(const platform::ui::RectTransform* at, const std::optional<text::IconRef>& icon, const std::string& title,
                const std::string& description) override;
    void Hide() override { SpeachViewBase::Hide(); }

protected:
    const char* TypeName() const override { return "SpeachView"; }

private:
    enum class RectTransformE { Bubble, Bubble_IconRow };
    friend constexpr auto BindingNames(RectTransformE) { return std::to_array<std::string_view>({"Bubble", "Bubble/IconRow"}); }
    enum class ImageE { Bubble_IconRow_Icon };
    friend constexpr auto BindingNames(ImageE) { return std::to_array<std::string_view>({"Bubble/IconRow/Icon"}); }
    enum class LabelE { Bubble_Title, Bubble_Desc };
    friend constexpr auto BindingNames(LabelE) { return std::to_array<std::string_view>({"Bubble/Title", "Bubble/Desc"}); }
    enum class UIButtonE { Dimmed };
    friend constexpr auto BindingNames(UIButtonE) { return std::to_array<std::string_view>({"Dimmed"}); }

    platform::ui::RectTransform* iconRow_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* titleText_ = nullptr;
    platform::ui::Label* descText_ = nullptr;
    UIButton* dimmed_ = nullptr;
};

}  // namespace cb::ui
