#pragma once
// A scroll view: a content rectangle dragged inside a viewport along the allowed axes, kept
// within the viewport (clamped: no elastic overshoot) or free, coasting after a release with
// inertia: the velocity decays as v * r^dt each frame (r the deceleration rate, so a release
// at v coasts about v / ln(1/r) pixels) and stops below one pixel per second or at an edge.
// The normalized position runs 0..1 across the content's free range (0 left or bottom).
// Scrollbars follow the position and drive it.

#include <functional>

#include "platform/base/FrameTime.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {

class RectTransform;
class Scrollbar;

class ScrollRect final : public engine::CloneableComponent<ScrollRect>,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Clamped = 2 };

    RectTransform* Content() const { return content_; }
    void SetContent(RectTransform* content) { content_ = content; }
    // The viewport (none: the scroll view's own rectangle).
    RectTransform* Viewport() const { return viewport_; }
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // The bars that show the position and set it when moved (none: no bar).
    Scrollbar* HorizontalScrollbar() const { return horizontalScrollbar_; }
    Scrollbar* VerticalScrollbar() const { return verticalScrollbar_; }
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool Dragging() const { return dragging_; }
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    void SetNormalizedPosition(float v, int axis);
    void StopMovement() { velocity_ = {}; }
    // Moves the content by (dx, dy), clamped as configured.
    void SetContentAnchoredPosition(Vector2 p);

    // One frame of coasting and scrollbar sync with the frame's unscaled delta time.
    void Tick(float dt);
    // Called with the normalized position whenever the content moved.
    std::function<void(Vector2)> onValueChanged;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // A wheel turn moves the content (turned away from the user: towards its top), clamped; a
    // view that scrolls one way only takes either axis of the turn as its own.
    void OnScroll(PointerEventData& e) override;
    float scrollSensitivity = 1.0f;

protected:
    void LateUpdate() override;

private:
    RectTransform& ViewRect() const;
    // Content bounds in the viewport's local space.
    Rect ContentBounds() const;
    Vector2 ClampOffset(Vector2 contentPos) const;
    void SyncScrollbars();

    RectTransform* content_ = nullptr;
    RectTransform* viewport_ = nullptr;
    Scrollbar* horizontalScrollbar_ = nullptr;
    Scrollbar* verticalScrollbar_ = nullptr;
    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 pointerStartLocal_{};
    Vector2 contentStart_{};
    Vector2 prevPosition_{};
    bool hasPrev_ = false;
    bool syncing_ = false;
};

// A bar whose handle shows a value 0..1 and a size (the visible part) along its direction.
// Dragging the handle's track sets the value.
class Scrollbar final : public engine::CloneableComponent<Scrollbar>, public IPointerDownHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    Direction direction = Direction::BottomToTop;
    RectTransform* handleRect = nullptr;
    bool interactable = true;

    float Value() const { return value_; }
    // Clamped to 0..1; raises onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float Size() const { return size_; }
    void SetSize(float s);
    std::function<void(float)> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void UpdateHandle();
    void ValueFromPointer(const PointerEventData& e);

    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace cb::platform::ui
