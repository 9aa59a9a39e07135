/*
 * Converts points between world units and screen pixels, picks the virtual camera to follow and
 * moves the real camera there with a shake on top. Each late update runs Step, which ages the
 * impulses, works out the unshaken base position, lets the live camera replace it and adds the
 * shake offset. Base and last placed position carry over between frames, so shake never builds up
 * in the transform.
 */
#include "platform/anim/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {

// A size of 5 on a screen 1920 high gives 1920 / 10 = 192. A size of zero or less gives 0, which
// ScreenToWorldPoint tests before it divides.
float OrthographicCamera::PixelsPerUnit() const { return size_ > 0 ? screen_.y / (2 * size_) : 0.0f; }

Vector2 OrthographicCamera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = GetTransform().Position();
    const float ppu = PixelsPerUnit();
    return {screen_.x * 0.5f + (world.x - eye.x) * ppu, screen_.y * 0.5f - (world.y - eye.y) * ppu};
}

Vector3 OrthographicCamera::ScreenToWorldPoint(Vector2 screen) const {
    const Vector3 eye = GetTransform().Position();
    const float ppu = PixelsPerUnit();
    if (ppu <= 0) return eye;
    return {eye.x + (screen.x - screen_.x * 0.5f) / ppu, eye.y - (screen.y - screen_.y * 0.5f) / ppu, 0};
}

Vector3 VirtualCamera::LookAt() const {
    float weight = 0;
    Vector3 sum{};
    for (const auto& m : group_) {
        engine::GameObject* go = m.target.Get();
        if (!go || m.weight <= 0) continue;
        const Vector3 p = go->GetTransform().Position();
        sum.x += p.x * m.weight;
        sum.y += p.y * m.weight;
        weight += m.weight;
    }
    // No live member with positive weight: the camera's own position is used, which also avoids
    // dividing by zero. Otherwise x = 0 at weight 1 and x = 4 at weight 3 give 12 / 4 = 3.
    if (weight <= 0) return GetTransform().Position();
    return {sum.x / weight, sum.y / weight, GetTransform().Position().z};
}

namespace {

// The active subtree in pre-order (scene order), without building a list: the brain asks every frame.
void FindLive(const engine::GameObject& go, VirtualCamera*& best) {
    if (!go.ActiveInHierarchy()) return;
    for (int i = 0; i < go.ComponentCount(); ++i)
        if (auto* v = dynamic_cast<VirtualCamera*>(&go.ComponentAt(i)); v && v->IsActiveAndEnabled() && (!best || v->Priority() > best->Priority()))
            best = v;
    for (int c = 0; c < go.ChildCount(); ++c) FindLive(*go.Child(c), best);
}

}  // namespace

VirtualCamera* CameraBrain::Live() const {
    VirtualCamera* best = nullptr;
    GetWorld().ForEachLoadedScene([&](const engine::Scene& scene) {
        for (int r = 0; r < scene.RootCount(); ++r) FindLive(*scene.Root(r), best);
    });
    return best;
}

void CameraBrain::GenerateImpulse(Vector2 amplitude, float duration, float frequency) {
    // ShakeOffset divides by the duration, so it must be positive.
    if (duration <= 0) return;
    impulses_.push_back({amplitude, duration, frequency});
}

Vector2 CameraBrain::ShakeOffset() const {
    Vector2 sum{};
    for (const auto& i : impulses_) {
        const float life = i.age / i.duration;
        if (life >= 1) continue;
        // With duration 0.4, frequency 5 and age 0.05 the sine is at its peak and the swing is 1 -
        // 0.125 = 0.875.
        const float swing = (1 - life) * static_cast<float>(std::sin(2 * 3.14159265358979 * i.frequency * i.age));
        sum.x += i.amplitude.x * swing;
        sum.y += i.amplitude.y * swing;
    }
    return sum;
}

void CameraBrain::LateUpdate() { Step(GetWorld().Time().DeltaTime); }

void CameraBrain::Step(float seconds) {
    for (auto& i : impulses_) i.age += std::max(0.0f, seconds);
    std::erase_if(impulses_, [](const Impulse& i) { return i.age >= i.duration; });
    const Vector3 now = GetTransform().Position();
    // If the camera still stands where it was put, the old base holds. Taking the shaken position
    // as base would make the camera drift.
    if (!placedOnce_ || !(now == placed_)) base_ = now;
    Vector3 eye = base_;
    if (VirtualCamera* live = Live()) {
        eye = live->LookAt();
        if (auto* cam = GetGameObject().GetComponent<OrthographicCamera>()) cam->SetOrthographicSize(live->OrthographicSize());
    }
    const Vector2 shake = ShakeOffset();
    GetTransform().SetPosition({eye.x + shake.x, eye.y + shake.y, eye.z});
    placed_ = GetTransform().Position();
    placedOnce_ = true;
}

}  // namespace cb::platform::anim
