#pragma once
// The floating text over a creature (damage number, heal, miss, hit fail, immune). The battle
// stage's floating-text object implements it; exactly one Set... call follows SetScale.

#include <cstdint>

#include "domain/creature/DamageKind.h"

namespace cb::domain {

class IDamageFloating {
public:
    virtual ~IDamageFloating() = default;
    // Relative to the template's own scale.
    virtual void SetScale(float multiplier) = 0;
    virtual void SetDamage(int32_t value, DamageKind kind) = 0;
    virtual void SetCriticalDamage(int32_t value, DamageKind kind) = 0;
    virtual void SetHeal(int32_t value) = 0;
    virtual void SetMiss() = 0;
    virtual void SetHitFail() = 0;
    virtual void SetImmune() = 0;
};

}  // namespace cb::domain
