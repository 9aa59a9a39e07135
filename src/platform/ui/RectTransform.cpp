/*
 * Works out a rectangle's size and local position from its anchors, pivot, anchored position and
 * size delta. The setters store their inputs and end in Apply, which reads the parent's cached
 * size_, so a parent has to be placed before its children; when its own size changes, Apply goes
 * on to the children. A local position set from outside runs the other way: OnLocalPositionSet
 * derives the anchored position from it. WorldFrame and GetWorldCorners then read the stored
 * results without placing anything.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"

namespace cb::platform::ui {

RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      size_(other.size_) {}

std::unique_ptr<engine::Component> RectTransform::Clone() const { return std::make_unique<RectTransform>(*this); }

RectTransform* RectTransform::Find(const engine::GameObject& go) {
    return dynamic_cast<RectTransform*>(&go.GetTransform());
}

Vector2 RectTransform::ParentSize() const {
    const engine::GameObject* p = GetGameObject().Parent();
    // With no parent, or a parent carrying a plain transform, the size is zero, so the anchors
    // span nothing and the size delta alone is the size.
    if (!p) return {};
    const RectTransform* rt = Find(*p);
    return rt ? rt->size_ : Vector2{};
}

// The anchors' reference point, relative to the parent's pivot.
Vector2 RectTransform::AnchorReference() const {
    const engine::GameObject* p = GetGameObject().Parent();
    const RectTransform* prt = p ? Find(*p) : nullptr;
    if (!prt) return {};
    const Rect pr = prt->GetRect();
    // The pivot picks the point between the two anchors. With anchors 0 and 1, pivot 0.25 and a
    // parent 200 wide whose own pivot is 0.5, x is -100 + 0.25 * 200 = -50.
    const Vector2 ref = Lerp(anchorMin_, anchorMax_, pivot_);
    return {pr.x + ref.x * pr.width, pr.y + ref.y * pr.height};
}

void RectTransform::Apply(bool forceChildren) {
    const Vector2 ps = ParentSize();
    // In a parent 300 wide, anchors 0 to 1 with a size delta of -20 give 280; equal anchors span
    // nothing and give the size delta itself.
    const Vector2 size{(anchorMax_.x - anchorMin_.x) * ps.x + sizeDelta_.x,
                       (anchorMax_.y - anchorMin_.y) * ps.y + sizeDelta_.y};
    const bool resized = !(size == size_);
    // Stored before the children are visited, because their Apply reads it through ParentSize and
    // GetRect.
    size_ = size;
    const Vector2 ref = AnchorReference();
    StoreLocalPosition({ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, LocalPosition().z});
    Canvas::MarkGeometryDirty(GetGameObject());
    // forceChildren reaches the direct children only; they get false, so deeper levels follow only
    // where a child's own size changes.
    if (resized || forceChildren) {
        if (resized) LayoutRebuilder::MarkForRebuild(GetGameObject());
        engine::GameObject& go = GetGameObject();
        for (int i = 0; i < go.ChildCount(); ++i)
            if (RectTransform* c = Find(*go.Child(i))) c->Apply(false);
    }
}

void RectTransform::Recalculate() { Apply(true); }

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Apply(false);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Apply(false);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Apply(false);
}

void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Apply(false);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Apply(false);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Apply(false);
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::OffsetMax() const { return anchoredPosition_ + Scale(sizeDelta_, Vector2{1 - pivot_.x, 1 - pivot_.y}); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and leaves the opposite one. With size delta 100, pivot 0.5 and position 10
    // the offsets are -40 and 60; setting the lower to -20 gives d = 20, size delta 80 and
    // position 20, and the upper offset is still 20 + 40 = 60.
    const Vector2 d = v - OffsetMin();
    sizeDelta_ = sizeDelta_ - d;
    anchoredPosition_ = anchoredPosition_ + Scale(d, Vector2{1 - pivot_.x, 1 - pivot_.y});
    Apply(false);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - OffsetMax();
    // Mirror of SetOffsetMin: growing by d moves the pivot point by d * pivot, which keeps the
    // lower corner in place.
    sizeDelta_ = sizeDelta_ + d;
    anchoredPosition_ = anchoredPosition_ + Scale(d, pivot_);
    Apply(false);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // The part of the size that the anchors already give. Anchors 0 to 0.5 in a parent 300 wide
    // span 150, so a size of 200 stores a delta of 50.
    const float span = (Get(anchorMax_, axis) - Get(anchorMin_, axis)) * Get(ParentSize(), axis);
    Set(sizeDelta_, axis, size - span);
    Apply(false);
}

Affine2 RectTransform::WorldFrame() const {
    const engine::Transform* t = this;
    // The parent's frame applied after this object's own translation, rotation and scale.
    Affine2 own = Affine2::Trs({t->LocalPosition().x, t->LocalPosition().y}, t->LocalEulerAngles().z,
                               {t->LocalScale().x, t->LocalScale().y});
    const engine::GameObject* p = GetGameObject().Parent();
    if (!p) return own;
    if (const RectTransform* prt = Find(*p)) return prt->WorldFrame().Compose(own);
    // A plain transform ends the recursion: its world position, rotation and scale stand for the
    // whole chain above it.
    const engine::Transform& pt = p->GetTransform();
    const Vector3 pp = pt.Position();
    const Vector3 s = pt.LossyScale();
    return Affine2::Trs({pp.x, pp.y}, pt.RotationZ(), {s.x, s.y}).Compose(own);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Affine2 f = WorldFrame();
    const Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    std::array<Vector3, 4> out;
    const float z = Position().z;
    for (int i = 0; i < 4; ++i) {
        const Vector2 w = f.Apply(c[i]);
        out[static_cast<size_t>(i)] = {w.x, w.y, z};
    }
    return out;
}

void RectTransform::OnLocalPositionSet() {
    const Vector2 ref = AnchorReference();
    // The inverse of the sum in Apply. Without it the next Apply would put the object back at its
    // old anchored position.
    anchoredPosition_ = {LocalPosition().x - ref.x, LocalPosition().y - ref.y};
    Canvas::MarkGeometryDirty(GetGameObject());
}

void RectTransform::OnLocalFrameSet() { Canvas::MarkGeometryDirty(GetGameObject()); }

// The anchors now refer to another rectangle, so size and position are derived again from the
// unchanged anchor values.
void RectTransform::OnParentChanged() { Apply(true); }

}  // namespace cb::platform::ui
