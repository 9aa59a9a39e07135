#include "ui/speach/SpeachView.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui {

void SpeachView::Initialize() {
    UIFrame::Initialize();
    Bind<RectTransform, RectTransformE>();
    Bind<Image, ImageE>();
    Bind<Label, LabelE>();
    Bind<UIButton, UIButtonE>();
    bubbleRect_ = Get<RectTransform>(RectTransformE::Bubble);
    iconRow_ = Get<RectTransform>(RectTransformE::Bubble_IconRow);
    icon_ = Get<Image>(ImageE::Bubble_IconRow_Icon);
    titleText_ = Get<Label>(LabelE::Bubble_Title);
    descText_ = Get<Label>(LabelE::Bubble_Desc);
    dimmed_ = Get<UIButton>(UIButtonE::Dimmed);
    canvas_ = GetGameObject().GetComponent<Canvas>();
    if (canvas_) {
        canvas_->SetOverrideSorting(true);
        canvas_->SetSortingOrder(sortingOrder);
    }
    if (dimmed_) dimmed_->AddClickEvent(MakeHandler([this](PointerEventData&) { RequestClose(); }));
}

float SpeachView::ScaleFactor() const {
    const float s = canvas_ ? canvas_->ScaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

bool SpeachView::IsShown() const { return GetGameObject().ActiveSelf(); }

void SpeachView::SetContent(const std::optional<Sprite>& icon, const std::string& title, const std::string& desc, bool modal) {
    GetGameObject().SetActive(true);
    if (bubbleRect_) {
        bubbleRect_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        bubbleRect_->SetPivot({0.5f, 0.5f});
    }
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
    if (bubbleRect_) LayoutRebuilder::ForceRebuildLayoutImmediate(bubbleRect_->GetGameObject());
}

ScreenRect SpeachView::Bounds() const {
    const Vector2 screen = canvas_ ? canvas_->RootCanvas().ScreenSize() : Vector2{};
    const float m = screenMargin * ScaleFactor();
    return {m, m, screen.x - m, screen.y - m};
}

SpeachDirection SpeachView::Place(const RectTransform* anchor, std::span<const SpeachDirection> order, float before, float total) {
    if (!anchor) {
        log::Error("SpeachView.Place: target is null");
        return SpeachDirection::Up;
    }
    if (!bubbleRect_ || !canvas_) {
        log::Error("SpeachView.Place: 직렬화 참조 누락 (_bubbleRect/_canvas)");
        return SpeachDirection::Up;
    }
    // Screen-overlay canvases draw world units as screen pixels.
    const float s = ScaleFactor();
    const Vector2 size{bubbleRect_->Size().x * s, bubbleRect_->Size().y * s};
    const auto corners = anchor->GetWorldCorners();
    ScreenRect a{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vector3& c : corners) {
        a.xMin = std::min(a.xMin, c.x), a.yMin = std::min(a.yMin, c.y);
        a.xMax = std::max(a.xMax, c.x), a.yMax = std::max(a.yMax, c.y);
    }
    const BubblePlacement p = SpeachLayout::Place(a, size, Bounds(), gap * s, before, total, order);
    RectTransform& root = RectTransform::Of(GetGameObject());
    const Vector3 local = root.InverseTransformPoint({p.centre.x, p.centre.y, 0});
    const Vector2 rootCentre{(0.5f - root.Pivot().x) * root.Size().x, (0.5f - root.Pivot().y) * root.Size().y};
    bubbleRect_->SetAnchoredPosition({local.x - rootCentre.x, local.y - rootCentre.y});
    return p.side;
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
}

void SpeachView::Hide() { GetGameObject().SetActive(false); }

}  // namespace cb::ui
