/*
 * Carries the shared life of a bubble: set-up, showing, placing, closing and hiding. Sizes and
 * margins are kept in reference units and multiplied by the canvas scale into pixels, where
 * SpeachPlacement does its arithmetic; the result is turned back into the root's local space.
 * Shown means that the view's GameObject is active, so no separate flag has to be kept in step. A
 * derived view calls Activate and lays out its body before Place.
 */
#include "ui/speach/SpeachViewBase.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

void SpeachViewBase::Initialize() {
    UIFrame::Initialize();
    platform::engine::GameObject& own = GetGameObject();
    canvas_ = own.GetComponent<platform::ui::Canvas>();
    const std::string type = TypeName();
    // Searches direct children only, because Place writes a position relative to the root and a
    // body nested deeper would be offset by its parent.
    for (int i = 0; i < own.ChildCount(); ++i)
        if (own.Child(i)->Name() == "Bubble") bubbleRect_ = own.Child(i)->GetComponent<platform::ui::RectTransform>();
    if (!bubbleRect_)
        log::Error(type + ": _bubbleRect 는 루트의 직접 자식이어야 한다(좌표 변환 기준).");
    if (canvas_) {
        canvas_->SetOverrideSorting(true);
        canvas_->SetSortingOrder(sortingOrder);
    }
    if (!own.GetComponent<platform::ui::CanvasScaler>())
        log::Error(type + ": a CanvasScaler scaling with the screen size from 1080 x 2160 and matching the height is "
                          "required; without it positions and gaps scale wrongly");
    platform::engine::World& world = own.GetWorld();
    seenScene_ = world.ActiveScene();
    // The listener captures this, so OnDestroy has to remove it. A load that leaves the active
    // scene unchanged does not hide the bubble.
    sceneListener_ = world.AddSceneLoadedListener([this, &world](platform::engine::Scene&, platform::engine::LoadSceneMode) {
        if (world.ActiveScene() == seenScene_) return;
        seenScene_ = world.ActiveScene();
        if (IsShown()) Hide();
    });
    own.SetActive(false);
}

void SpeachViewBase::OnDestroy() {
    // Zero stands for no listener; resetting it makes a repeated call skip the removal.
    if (sceneListener_) GetGameObject().GetWorld().RemoveSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
    UIFrame::OnDestroy();
}

bool SpeachViewBase::IsShown() const { return GetGameObject().ActiveSelf(); }

// Falls back to 1 without a canvas or with a scale of zero or less, so sizes and gaps do not
// collapse.
float SpeachViewBase::ScaleFactor() const {
    const float s = canvas_ ? canvas_->ScaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

// Size in pixels: a body 300 units wide at scale 1.5 measures 450. Gives 0 without body or canvas.
float SpeachViewBase::MeasuredScreenWidth() const {
    return bubbleRect_ && canvas_ ? bubbleRect_->Size().x * ScaleFactor() : 0.0f;
}

float SpeachViewBase::MeasuredScreenHeight() const {
    return bubbleRect_ && canvas_ ? bubbleRect_->Size().y * ScaleFactor() : 0.0f;
}

// Place computes an offset from the root's centre to the body's centre, which holds only with
// these anchors and this pivot.
void SpeachViewBase::Activate() {
    GetGameObject().SetActive(true);
    if (!bubbleRect_) return;
    bubbleRect_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    bubbleRect_->SetPivot({0.5f, 0.5f});
}

// Subscribers take over the closing completely; the bubble then stays until one of them hides it.
void SpeachViewBase::RequestClose() {
    if (OnCloseRequested.HasSubscribers()) OnCloseRequested.Raise();
    else Hide();
}

void SpeachViewBase::Hide() { GetGameObject().SetActive(false); }

ScreenRect SpeachViewBase::Bounds() const {
    const Vector2 screen = canvas_ ? canvas_->RootCanvas().ScreenSize() : Vector2{};
    // At scale 1.5 a margin of 24 units becomes 36 pixels on each edge.
    const float m = screenMargin * ScaleFactor();
    return {m, m, screen.x - m, screen.y - m};
}

// Only the gap is scaled here, so before and total must already be in pixels, as
// MeasuredScreenHeight and ScreenGap give them.
SpeachDirection SpeachViewBase::Place(const platform::ui::RectTransform* anchor, std::span<const SpeachDirection> order, float before,
                                      float total) {
    const std::string type = TypeName();
    if (!anchor) {
        log::Error(type + ".Place: target is null");
        return SpeachDirection::Up;
    }
    if (!bubbleRect_ || !canvas_) {
        log::Error(type + ".Place: 직렬화 참조 누락 (_bubbleRect/_canvas)");
        return SpeachDirection::Up;
    }
    if (order.empty()) order = priority;
    // Screen-overlay canvases draw world units as screen pixels.
    const float s = ScaleFactor();
    const Vector2 size{bubbleRect_->Size().x * s, bubbleRect_->Size().y * s};
    const auto corners = anchor->GetWorldCorners();
    // Starts from one corner and grows over all of them, so a rotated or flipped anchor still
    // gives an upright box with min below max.
    ScreenRect a{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vector3& c : corners) {
        a.xMin = std::min(a.xMin, c.x), a.yMin = std::min(a.yMin, c.y);
        a.xMax = std::max(a.xMax, c.x), a.yMax = std::max(a.yMax, c.y);
    }
    const BubblePlacement p = SpeachPlacement::Place(a, size, Bounds(), gap * s, before, total, order);
    platform::ui::RectTransform& root = platform::ui::RectTransform::Of(GetGameObject());
    const Vector3 local = root.InverseTransformPoint({p.centre.x, p.centre.y, 0});
    // The local point is measured from the root's pivot, the anchored position from its centre.
    // With pivot (0, 0) and size 1080 x 2160 the centre is (540, 1080), so local (600, 1000)
    // becomes (60, -80).
    const Vector2 rootCentre{(0.5f - root.Pivot().x) * root.Size().x, (0.5f - root.Pivot().y) * root.Size().y};
    bubbleRect_->SetAnchoredPosition({local.x - rootCentre.x, local.y - rootCentre.y});
    return p.side;
}

}  // namespace cb::ui
