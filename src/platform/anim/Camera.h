#pragma once
// The world's orthographic camera, the virtual cameras that steer it and impulse shakes.
//
// `OrthographicCamera` looks along z at its object's position: OrthographicSize is half the
// visible height in world units; points map between world and screen pixels (y up in the
// world, down on the screen). `CameraBrain` (next to the camera) moves it each late update to
// the live virtual camera of highest priority (of equal ones the first in scene order), framing that
// camera's target group (the mean of the targets' positions, weighted) when it has one, plus
// the sum of the running impulses. An impulse swings along its amplitude and decays linearly
// to zero over its duration.

#include <string>
#include <vector>

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::platform::anim {

class OrthographicCamera final : public engine::Component {
public:
    float OrthographicSize() const { return size_; }
    void SetOrthographicSize(float size) { size_ = size; }
    Vector2 ScreenSize() const { return screen_; }
    void SetScreenSize(Vector2 pixels) { screen_ = pixels; }
    Vector2 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    // Pixels per world unit.
    float PixelsPerUnit() const;

private:
    float size_ = 5;
    Vector2 screen_{1080, 1920};
};

struct TargetGroupMember {
    engine::Ref<engine::GameObject> target;
    float weight = 1;
};

class VirtualCamera final : public engine::Component {
public:
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    float OrthographicSize() const { return size_; }
    void SetOrthographicSize(float size) { size_ = size; }
    // Framed instead of the camera's own position when not empty (destroyed members drop out).
    std::vector<TargetGroupMember>& TargetGroup() { return group_; }
    // Where this camera looks.
    Vector3 LookAt() const;

private:
    int priority_ = 10;
    float size_ = 5;
    std::vector<TargetGroupMember> group_;
};

class CameraBrain final : public engine::Component {
public:
    // The camera now followed, or nullptr.
    VirtualCamera* Live() const;
    void GenerateImpulse(Vector2 amplitude, float duration = 0.3f, float frequency = 25);
    // The shake offset now (zero once every impulse has run out).
    Vector2 ShakeOffset() const;
    int ImpulseCount() const { return static_cast<int>(impulses_.size()); }
    // Advances the impulses and places the camera (LateUpdate does this with the frame's delta).
    void Step(float seconds);

protected:
    void LateUpdate() override;

private:
    struct Impulse {
        Vector2 amplitude;
        float duration;
        float frequency;
        float age = 0;
    };
    std::vector<Impulse> impulses_;
    // Where the camera stands without the shake, and where it was last put: a position that
    // differs from the last one put was set by someone else and becomes the new base.
    Vector3 base_{};
    Vector3 placed_{};
    bool placedOnce_ = false;
};

}  // namespace cb::platform::anim
