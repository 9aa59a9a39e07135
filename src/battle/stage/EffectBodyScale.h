#pragma once
// Scales an effect object to the body size of the creature it belongs to. The base is the
// object's local scale when it was first scaled, so a pooled effect reused for creatures of
// different sizes never grows or shrinks cumulatively.

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain

namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::battle {

class EffectBodyScale final : public platform::engine::Component {
public:
    // The creature's visual scale multiplier (1 without one) on the object's own component,
    // added when missing. Nothing without an object.
    static void Apply(platform::engine::GameObject* effectObject, const domain::Creature* reference);
    // Local scale = the base captured at the first call × multiplier on all three axes.
    void Set(float multiplier);

private:
    Vector3 baseScale_{1.0f, 1.0f, 1.0f};
    bool baseCaptured_ = false;
};

}  // namespace cb::battle
