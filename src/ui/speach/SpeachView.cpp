/*
 * Fills a text bubble and shows it at a target. ShowAt runs the full path: SetContent activates
 * the view, switches the parts on or off and rebuilds the layout, then the base class places the
 * body by its measured size. Content must therefore be set before placing.
 */
#include "ui/speach/SpeachView.h"

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui {

void SpeachView::Initialize() {
    Bind<platform::ui::RectTransform, RectTransformE>();
    Bind<platform::ui::Image, ImageE>();
    Bind<platform::ui::Label, LabelE>();
    Bind<UIButton, UIButtonE>();
    iconRow_ = Get<platform::ui::RectTransform>(RectTransformE::Bubble_IconRow);
    icon_ = Get<platform::ui::Image>(ImageE::Bubble_IconRow_Icon);
    titleText_ = Get<platform::ui::Label>(LabelE::Bubble_Title);
    descText_ = Get<platform::ui::Label>(LabelE::Bubble_Desc);
    dimmed_ = Get<UIButton>(UIButtonE::Dimmed);
    if (dimmed_) dimmed_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { RequestClose(); }));
    // Comes last because the base initialisation ends by deactivating the view.
    SpeachViewBase::Initialize();
}

void SpeachView::SetContent(const std::optional<platform::ui::Sprite>& icon, const std::string& title, const std::string& desc, bool modal) {
    // Sets the body's centre anchors and pivot before it is laid out and measured.
    Activate();
    if (!icon_ && !iconRow_) log::Error("SpeachView: 직렬화 참조 누락 (_icon / _iconRow 둘 다 없음)");
    if (iconRow_) iconRow_->GetGameObject().SetActive(icon.has_value());
    if (icon_) {
        icon_->GetGameObject().SetActive(icon.has_value());
        if (icon) icon_->SetSprite(*icon);
    }
    // Text is written even when empty, so a reused bubble does not keep the old string in a hidden
    // label.
    for (auto [label, text] : {std::pair{titleText_, &title}, std::pair{descText_, &desc}}) {
        if (!label) continue;
        label->GetGameObject().SetActive(!text->empty());
        label->SetText(*text);
    }
    if (dimmed_) dimmed_->GetGameObject().SetActive(modal);
    // Laid out at once, since placing reads the body's size straight afterwards and would
    // otherwise use that of the previous content.
    if (platform::ui::RectTransform* body = Body()) platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(body->GetGameObject());
}

void SpeachView::ShowAt(const platform::ui::RectTransform* at, const std::optional<text::IconRef>& icon, const std::string& title,
                        const std::string& description) {
    // Returns before anything is activated, so a missing target does not leave a modal cover on
    // screen.
    if (!at) {
        log::Error("SpeachView.ShowAt: target is null");
        return;
    }
    std::optional<platform::ui::Sprite> sprite;
    // The icon atlases ship under "Common/<Atlas>", each sprite by its name in the atlas.
    if (icon) sprite = platform::ui::Sprite{"Common/" + icon->ToString(), {}};
    SetContent(sprite, title, description, true);
    // The empty order selects this view's priority list, and the zeros mean a single bubble:
    // nothing nearer the anchor and its own height as the total.
    Place(at, {}, 0, 0);
    PlayIntro();
}

}  // namespace cb::ui
