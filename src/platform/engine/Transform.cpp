/*
 * Computes world position, rotation and scale on demand by walking up the parent chain that the
 * game objects hold. Nothing is cached here, so a change to an ancestor shows in the next read.
 * Points go from local to world by scale, then rotation about z, then offset, and come back by
 * undoing those steps in reverse order.
 */
#include "platform/engine/Transform.h"

#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"

namespace cb::platform::engine {

namespace {
// Positive angles turn from the x axis towards the y axis: (1, 0) by 90 degrees gives (0, 1). z
// passes through unchanged.
Vector3 Rotate(const Vector3& v, float degrees) {
    const double r = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {static_cast<float>(c * v.x - s * v.y), static_cast<float>(s * v.x + c * v.y), v.z};
}
}  // namespace

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localEulerAngles_(other.localEulerAngles_),
      localScale_(other.localScale_) {}

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent) { GetGameObject().SetParent(parent ? &parent->GetGameObject() : nullptr); }

int Transform::ChildCount() const { return GetGameObject().ChildCount(); }

Transform* Transform::GetChild(int index) const {
    GameObject* c = GetGameObject().Child(index);
    return c ? &c->GetTransform() : nullptr;
}

// The sum is not wrapped to one turn: 350 under a root parent at 20 gives 370.
float Transform::RotationZ() const {
    const Transform* p = Parent();
    return localEulerAngles_.z + (p ? p->RotationZ() : 0.0f);
}

Vector3 Transform::LossyScale() const {
    const Transform* p = Parent();
    if (!p) return localScale_;
    Vector3 ps = p->LossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

// The local position lives in the parent's frame, so the parent's scale and rotation apply, not
// this object's own. Under a root at (10, 0), turned 90 degrees and scaled by 2, local (1, 0)
// becomes (2, 0), then (0, 2), then world (10, 2).
Vector3 Transform::Position() const {
    const Transform* p = Parent();
    if (!p) return localPosition_;
    const Vector3 ps = p->LossyScale();
    const Vector3 scaled{localPosition_.x * ps.x, localPosition_.y * ps.y, localPosition_.z * ps.z};
    const Vector3 rotated = Rotate(scaled, p->RotationZ());
    const Vector3 pp = p->Position();
    return {pp.x + rotated.x, pp.y + rotated.y, pp.z + rotated.z};
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Vector3 s = LossyScale();
    const Vector3 r = Rotate({local.x * s.x, local.y * s.y, local.z * s.z}, RotationZ());
    const Vector3 p = Position();
    return {p.x + r.x, p.y + r.y, p.z + r.z};
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 p = Position();
    const Vector3 s = LossyScale();
    const Vector3 r = Rotate({world.x - p.x, world.y - p.y, world.z - p.z}, -RotationZ());
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(r.x, s.x), div(r.y, s.y), div(r.z, s.z)};
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = Parent();
    if (!p) {
        localPosition_ = world;
        return;
    }
    const Vector3 pp = p->Position();
    const Vector3 ps = p->LossyScale();
    // Undoes the steps of Position() with the parent's values: offset first, then rotation, then
    // scale.
    const Vector3 rel = Rotate({world.x - pp.x, world.y - pp.y, world.z - pp.z}, -p->RotationZ());
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    localPosition_ = {div(rel.x, ps.x), div(rel.y, ps.y), div(rel.z, ps.z)};
}

}  // namespace cb::platform::engine
