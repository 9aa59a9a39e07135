#pragma once
// The transform of a UI object: a rectangle placed in its parent's rectangle by anchors (a
// corner pair in the parent's 0..1 space), a pivot (the rectangle's own 0..1 point its position
// and rotation refer to), the anchored position (the pivot's offset from the anchors' reference
// point) and the size delta (the size beyond the anchors' span). The local position of the
// underlying Transform always follows from these: a change of the parent's size moves and sizes
// the children at once.

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {

class RectTransform final : public engine::Transform {
public:
    RectTransform() = default;
    RectTransform(const RectTransform& other);
    std::unique_ptr<engine::Component> Clone() const override;

    // The object's RectTransform, put in place of its plain transform when it has none.
    static RectTransform& Of(engine::GameObject& go) { return go.UseTransform<RectTransform>(); }
    // The object's RectTransform, or nullptr when it carries a plain transform.
    static RectTransform* Find(const engine::GameObject& go);

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // The anchored position stays: the rectangle moves around its new pivot point.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // The lower-left and upper-right corners' offsets from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis (0 x, 1 y) keeping the anchors: the size delta absorbs it.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space (the pivot at the origin).
    Rect GetRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    Vector2 Size() const { return size_; }
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world frame of this object's local space (translation, rotation z, scale of the chain).
    Affine2 WorldFrame() const;

    // Places the rectangle again from its parent's current rectangle; children follow when its
    // size changed. Called on every setter; needed only after outside changes to the parent.
    void Recalculate();

protected:
    void OnLocalPositionSet() override;
    void OnLocalFrameSet() override;
    void OnParentChanged() override;

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    void Apply(bool forceChildren);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 size_{100.0f, 100.0f};
};

}  // namespace cb::platform::ui
