/*
 * Moves a content rectangle within a view and keeps up to two scrollbars in step with it.
 * Dragging, the wheel, coasting and normalized positions all end in SetContentAnchoredPosition,
 * which clamps the target, stores it, updates the bars and reports the change. A bar moved by the
 * user comes back through SetNormalizedPosition, and syncing_ keeps the bars' own update from
 * feeding into that path. Tick measures the velocity during a drag and spends it after the
 * release. The scroll maths is done in the view's local space.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

// Without a viewport the object's own rectangle is the view.
RectTransform& ScrollRect::ViewRect() const { return viewport_ ? *viewport_ : RectTransform::Of(GetGameObject()); }

Rect ScrollRect::ContentBounds() const {
    if (!content_) return {};
    // The corners go to world space and back through the view's frame, so any scale or rotation
    // between the two is included; the result is the upright box around them.
    const Affine2 view = ViewRect().WorldFrame();
    const auto corners = content_->GetWorldCorners();
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& c : corners) {
        const Vector2 p = view.Unapply({c.x, c.y});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view is treated as view-sized around the content's pivot, so it
    // rests where its pivot puts it.
    const Rect view_r = ViewRect().GetRect();
    Rect b = Rect::MinMax(lo, hi);
    const Vector2 pivot = content_->Pivot();
    if (b.width < view_r.width) {
        const float grow = view_r.width - b.width;
        // The pivot shares out the growth: content 100 wide in a view of 300 grows by 200, all to
        // the right with pivot 0 and 100 to each side with pivot 0.5.
        b.x -= grow * pivot.x;
        b.width = view_r.width;
    }
    if (b.height < view_r.height) {
        const float grow = view_r.height - b.height;
        b.y -= grow * pivot.y;
        b.height = view_r.height;
    }
    return b;
}

// The correction that brings the content, moved to contentPos, back inside the view.
Vector2 ScrollRect::ClampOffset(Vector2 contentPos) const {
    if (!content_ || movementType == MovementType::Unrestricted) return {};
    // The content isn't moved for the test; its present bounds are shifted by the intended step
    // instead.
    const Vector2 delta = contentPos - content_->AnchoredPosition();
    const Rect b = ContentBounds();
    const Rect v = ViewRect().GetRect();
    Vector2 offset{};
    const float lo[2] = {b.xMin() + delta.x, b.yMin() + delta.y};
    const float hi[2] = {b.xMax() + delta.x, b.yMax() + delta.y};
    const float vlo[2] = {v.xMin(), v.yMin()};
    const float vhi[2] = {v.xMax(), v.yMax()};
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        const float minOffset = vlo[axis] - lo[axis];
        const float maxOffset = vhi[axis] - hi[axis];
        // With a view from 0 to 300, content from 20 to 620 gives -20, and content from -350 to
        // 250 gives 50. Both can't apply at once, since the bounds are never smaller than the
        // view. The small tolerance ignores rounding noise.
        if (minOffset < -0.001f) Set(offset, axis, minOffset);
        else if (maxOffset > 0.001f) Set(offset, axis, maxOffset);
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    if (!content_) return;
    const Vector2 cur = content_->AnchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    p = p + ClampOffset(p);
    // A move that clamping cancels ends here, so listeners hear only of real changes.
    if (p == cur) return;
    content_->SetAnchoredPosition(p);
    // The bars are updated first, so a listener finds them already matching the new position.
    SyncScrollbars();
    if (onValueChanged) onValueChanged(NormalizedPosition());
}

Vector2 ScrollRect::NormalizedPosition() {
    if (!content_) return {};
    const Rect b = ContentBounds();
    const Rect v = ViewRect().GetRect();
    Vector2 out{};
    for (int axis = 0; axis < 2; ++axis) {
        const float free = (axis == 0 ? b.width - v.width : b.height - v.height);
        const float off = axis == 0 ? v.xMin() - b.xMin() : v.yMin() - b.yMin();
        // 0 shows the left or bottom end, 1 the right or top. For a view from 0 to 300 and content
        // from -150 to 450, free is 300 and off is 150, giving 0.5. With nothing to scroll, the
        // division is avoided and the result is 0 or 1.
        Set(out, axis, free <= 0.0f ? (off > 0 ? 1.0f : 0.0f) : off / free);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content_) return;
    const Rect b = ContentBounds();
    const Rect v = ViewRect().GetRect();
    const float free = axis == 0 ? b.width - v.width : b.height - v.height;
    const float want = (axis == 0 ? v.xMin() : v.yMin()) - value * free;  // content min edge
    const float now = axis == 0 ? b.xMin() : b.yMin();
    Vector2 p = content_->AnchoredPosition();
    // Shifts the content by the distance its lower edge has to travel. In a view from 0 to 300
    // with content from -150 to 450, value 1 wants the edge at -300, a shift of -150.
    Set(p, axis, Get(p, axis) + (want - now));
    const bool h = horizontal, vv = vertical;
    // Setting a position is not a drag: both flags only gate dragging and coasting.
    horizontal = vertical = true;
    const MovementType keep = movementType;
    // Makes ClampOffset return zero, so the requested value is applied as given. The mode and both
    // flags are put back after the call.
    movementType = MovementType::Unrestricted;
    SetContentAnchoredPosition(p);
    movementType = keep;
    horizontal = h;
    vertical = vv;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    // Each call measures the bounds anew and may raise onValueChanged on its own, so one
    // assignment can notify twice.
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content_ || !IsActiveAndEnabled()) return;
    EventSystem::ScreenPointToLocalPointInRectangle(ViewRect().GetGameObject(), e.position, e.pressEventCamera, pointerStartLocal_);
    // The starting points are kept for the whole drag. OnDrag adds the total pointer movement to
    // them instead of summing steps, so distance lost to clamping at an edge doesn't displace the
    // content from the pointer when it comes back.
    contentStart_ = content_->AnchoredPosition();
    dragging_ = true;
    // Taking hold of the content stops a running coast.
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content_) return;
    Vector2 local;
    if (!EventSystem::ScreenPointToLocalPointInRectangle(ViewRect().GetGameObject(), e.position, e.pressEventCamera, local)) return;
    SetContentAnchoredPosition(contentStart_ + (local - pointerStartLocal_));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content_ || !IsActiveAndEnabled() || dragging_) return;
    // Turning the wheel away shows what is above: the content moves down.
    Vector2 delta{e.scrollDelta.x, -e.scrollDelta.y};
    if (vertical && !horizontal) {
        // With one scrolling axis the stronger wheel component drives it, so a sideways wheel also
        // scrolls a vertical list: (5, 1) becomes (0, 5).
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    velocity_ = {};
    SetContentAnchoredPosition(content_->AnchoredPosition() + delta * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    Tick(GetWorld().Time().UnscaledDeltaTime);
    // The content may have been laid out anew: the bars show its current size.
    SyncScrollbars();
}

void ScrollRect::Tick(float dt) {
    // The velocity below is divided by dt, so a zero step must not get through.
    if (!content_ || dt <= 0) return;
    const Vector2 pos = content_->AnchoredPosition();
    if (!dragging_ && inertia && !(velocity_ == Vector2{})) {
        Vector2 next = pos;
        for (int axis = 0; axis < 2; ++axis) {
            // Raising the rate to dt makes the decay independent of the frame rate: with 0.1, a
            // tenth of the speed is left after one second however many steps it took. Speeds below
            // 1 are cut to 0, as the decay alone would never end.
            float v = Get(velocity_, axis) * std::pow(decelerationRate, dt);
            if (std::abs(v) < 1.0f) v = 0;
            Set(velocity_, axis, v);
            Set(next, axis, Get(next, axis) + v * dt);
        }
        const Vector2 offset = ClampOffset(next);
        // Hitting an edge ends the coast along that axis.
        if (offset.x != 0) velocity_.x = 0;
        if (offset.y != 0) velocity_.y = 0;
        SetContentAnchoredPosition(next);
    } else if (!inertia) {
        velocity_ = {};
    }
    if (dragging_ && inertia && hasPrev_) {
        const Vector2 now = content_->AnchoredPosition();
        const Vector2 fresh = (now - prevPosition_) * (1.0f / dt);
        // Blends the measured speed in to even out jerky pointer input: at dt = 0.02 the velocity
        // moves a fifth of the way to the new value, and from 0.1 on it takes it over entirely.
        const float k = std::min(1.0f, dt * 10.0f);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    // Recorded on every tick, not only while dragging, so the first tick of a drag compares with
    // the position one tick before.
    prevPosition_ = content_->AnchoredPosition();
    hasPrev_ = true;
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    // The old bar's handler captures this object, so it is removed before the bar is let go.
    if (horizontalScrollbar_) horizontalScrollbar_->onValueChanged = nullptr;
    horizontalScrollbar_ = bar;
    if (bar) bar->onValueChanged = [this](float v) {
        if (!syncing_) SetNormalizedPosition(v, 0);
    };
    SyncScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    if (verticalScrollbar_) verticalScrollbar_->onValueChanged = nullptr;
    verticalScrollbar_ = bar;
    if (bar) bar->onValueChanged = [this](float v) {
        if (!syncing_) SetNormalizedPosition(v, 1);
    };
    SyncScrollbars();
}

void ScrollRect::SyncScrollbars() {
    // Changing a bar's handle can set off further updates; a nested call returns here at once.
    if (syncing_) return;
    syncing_ = true;
    const Rect b = ContentBounds();
    const Rect v = ViewRect().GetRect();
    const Vector2 n = NormalizedPosition();
    if (horizontalScrollbar_) {
        // The handle covers the visible share: a view of 300 over content of 600 gives 0.5.
        // Content without width fills the track.
        horizontalScrollbar_->SetSize(b.width > 0 ? std::clamp(v.width / b.width, 0.0f, 1.0f) : 1.0f);
        horizontalScrollbar_->SetValueWithoutNotify(n.x);
    }
    if (verticalScrollbar_) {
        verticalScrollbar_->SetSize(b.height > 0 ? std::clamp(v.height / b.height, 0.0f, 1.0f) : 1.0f);
        verticalScrollbar_->SetValueWithoutNotify(n.y);
    }
    syncing_ = false;
}

void Scrollbar::SetValue(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    // Compared after clamping, so pushing a bar beyond its end raises no further callbacks.
    if (c == value_) return;
    value_ = c;
    UpdateHandle();
    if (onValueChanged) onValueChanged(value_);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    if (!handleRect) return;
    const int axis = Axis();
    const float v = Reversed() ? 1.0f - value_ : value_;
    // The handle travels only the part of the track it doesn't cover: with size 0.25, value 1
    // starts it at 0.75 and it ends exactly at 1.
    const float start = (1.0f - size_) * v;
    Vector2 lo = handleRect->AnchorMin(), hi = handleRect->AnchorMax();
    Set(lo, axis, start);
    Set(hi, axis, start + size_);
    // Across the bar the handle fills the whole track.
    Set(lo, 1 - axis, 0.0f);
    Set(hi, 1 - axis, 1.0f);
    handleRect->SetAnchors(lo, hi);
}

void Scrollbar::ValueFromPointer(const PointerEventData& e) {
    if (!interactable) return;
    RectTransform& track = RectTransform::Of(GetGameObject());
    Vector2 local;
    if (!EventSystem::ScreenPointToLocalPointInRectangle(track.GetGameObject(), e.position, e.pressEventCamera, local)) return;
    const Rect r = track.GetRect();
    const int axis = Axis();
    const float len = (axis == 0 ? r.width : r.height) * (1.0f - size_);
    // A handle as long as the track has no room to move, and the division below would be by zero.
    if (len <= 0) return;
    const float handleHalf = (axis == 0 ? r.width : r.height) * size_ * 0.5f;
    // Puts the handle's centre under the pointer. On a track of 200 with size 0.25, len is 150 and
    // half the handle is 25, so a pointer at 100 gives (100 - 25) / 150 = 0.5. Results outside 0
    // to 1 are clamped by SetValue.
    float t = ((axis == 0 ? local.x - r.xMin() : local.y - r.yMin()) - handleHalf) / len;
    // Matches the mirroring in UpdateHandle; without it a reversed bar's handle would run away
    // from the pointer.
    if (Reversed()) t = 1.0f - t;
    SetValue(t);
}

// A press already moves the handle to the pointer, and dragging repeats the same absolute
// calculation, so no state is kept between the events.
void Scrollbar::OnPointerDown(PointerEventData& e) { ValueFromPointer(e); }
void Scrollbar::OnDrag(PointerEventData& e) { ValueFromPointer(e); }

}  // namespace cb::platform::ui
