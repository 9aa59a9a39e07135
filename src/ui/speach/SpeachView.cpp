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
    Bind<RectTransform, RectTransformE>();
    Bind<Image, ImageE>();
    Bind<Label, LabelE>();
    Bind<UIButton, UIButtonE>();
    iconRow_ = Get<RectTransform>(RectTransformE::Bubble_IconRow);
    icon_ = Get<Image>(ImageE::Bubble_IconRow_Icon);
    titleText_ = Get<Label>(LabelE::Bubble_Title);
    descText_ = Get<Label>(LabelE::Bubble_Desc);
    dimmed_ = Get<UIButton>(UIButtonE::Dimmed);
    if (dimmed_) dimmed_->AddClickEvent(MakeHandler([this](PointerEventData&) { RequestClose(); }));
    SpeachViewBase::Initialize();
}

void SpeachView::SetContent(const std::optional<Sprite>& icon, const std::string& title, const std::string& desc, bool modal) {
    Activate();
    if (!icon_ && !iconRow_) log::Error("SpeachView: 직렬화 참조 누락 (_icon / _iconRow 둘 다 없음)");
    if (iconRow_) iconRow_->GetGameObject().SetActive(icon.has_value());
    if (icon_) {
        icon_->GetGameObject().SetActive(icon.has_value());
        if (icon) icon_->SetSprite(*icon);
    }
    for (auto [label, text] : {std::pair{titleText_, &title}, std::pair{descText_, &desc}}) {
        if (!label) continue;
        label->GetGameObject().SetActive(!text->empty());
        label->SetText(*text);
    }
    if (dimmed_) dimmed_->GetGameObject().SetActive(modal);
    if (RectTransform* body = Body()) LayoutRebuilder::ForceRebuildLayoutImmediate(body->GetGameObject());
}

void SpeachView::ShowAt(const RectTransform* at, const std::optional<text::IconRef>& icon, const std::string& title,
                        const std::string& description) {
    if (!at) {
        log::Error("SpeachView.ShowAt: target is null");
        return;
    }
    std::optional<Sprite> sprite;
    if (icon) sprite = Sprite{icon->ToString(), {}};
    SetContent(sprite, title, description, true);
    Place(at, {}, 0, 0);
    PlayIntro();
}

}  // namespace cb::ui
