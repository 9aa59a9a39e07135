#pragma once
// The battle camera as the combatants use it.

#include "platform/base/Vector.h"

namespace cb::domain {

class ICameraController {
public:
    virtual ~ICameraController() = default;
    // A short jolt toward one of two configured offsets; isLeft picks the second.
    virtual void Shake(bool isLeft) = 0;
    virtual bool IsAlive() const = 0;
    // The point's depth along the reference camera's axis over the reference depth (1 without one).
    virtual float WorldUiScale(const Vector3& worldPoint) const = 0;
};

}  // namespace cb::domain
