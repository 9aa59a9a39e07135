#pragma once
// Warmth: at its timing, when the living holder's HP is at most `threshold` percent of its
// maximum (a threshold of 0 or less: always), it heals `healPercent` percent of its maximum HP
// (heal reduction applies); one stack is spent.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhWarmth : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhWarmth() = default;

    float HealPercent() const { return healPercent_; }
    void SetHealPercent(float v) { healPercent_ = v; }
    float Threshold() const { return threshold_; }
    void SetThreshold(float v) { threshold_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    float healPercent_ = 0;
    float threshold_ = 0;
};

}  // namespace cb::domain
