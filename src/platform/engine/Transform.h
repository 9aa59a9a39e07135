#pragma once
// Position, rotation and scale of a GameObject, local to its parent. The world values compose
// the parent chain in the plane: rotation about z, scale per axis (a 2D scene; x and y Euler
// angles are kept but not composed).

#include "platform/engine/Component.h"
#include "platform/base/Vector.h"

namespace cb::engine {

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& v) { localPosition_ = v; }
    const Vector3& LocalEulerAngles() const { return localEulerAngles_; }
    void SetLocalEulerAngles(const Vector3& v) { localEulerAngles_ = v; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& v) { localScale_ = v; }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    // World rotation about z, in degrees.
    float RotationZ() const;
    Vector3 LossyScale() const;

    // The parent's transform, or nullptr for a root object.
    Transform* Parent() const;
    // Same as GameObject::SetParent.
    void SetParent(Transform* parent);
    int ChildCount() const;
    Transform* GetChild(int index) const;

private:
    Vector3 localPosition_{};
    Vector3 localEulerAngles_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace cb::engine
