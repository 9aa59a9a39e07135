#pragma once
// Position, rotation and scale of a GameObject, local to its parent. The world values compose
// the parent chain in the plane: rotation about z, scale per axis (a 2D scene; x and y Euler
// angles are kept but not composed). An object may carry a subclass in place of the plain
// Transform (GameObject::UseTransform), which is told when its local position is written or its
// parent changes.

#include "platform/engine/Component.h"
#include "platform/base/Vector.h"

namespace cb::platform::engine {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& v) {
        localPosition_ = v;
        OnLocalPositionSet();
    }
    const Vector3& LocalEulerAngles() const { return localEulerAngles_; }
    void SetLocalEulerAngles(const Vector3& v) {
        localEulerAngles_ = v;
        OnLocalFrameSet();
    }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& v) {
        localScale_ = v;
        OnLocalFrameSet();
    }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    // World rotation about z, in degrees.
    float RotationZ() const;
    Vector3 LossyScale() const;
    // A point of this object's local space in world space, and back (rotation about z and the
    // per-axis scale of the whole chain; a zero scale maps back to 0 on that axis).
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // The parent's transform, or nullptr for a root object.
    Transform* Parent() const;
    // Same as GameObject::SetParent.
    void SetParent(Transform* parent);
    int ChildCount() const;
    Transform* GetChild(int index) const;

protected:
    // Writes the local position without telling the subclass (its own recalculations use it).
    void StoreLocalPosition(const Vector3& v) { localPosition_ = v; }
    virtual void OnLocalPositionSet() {}
    // Rotation or scale written.
    virtual void OnLocalFrameSet() {}
    // The object was moved under another parent (or made a root).
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class World;
    Vector3 localPosition_{};
    Vector3 localEulerAngles_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace cb::platform::engine
