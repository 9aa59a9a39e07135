#pragma once
// Shield over time: at its timing the holder gains `stackValue` x stack shield (granted by the
// caster when it is still there); one stack is spent.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhShield : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhShield() = default;

    float StackValue() const { return stackValue_; }
    void SetStackValue(float v) { stackValue_ = v; }


    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    float stackValue_ = 0;
};

}  // namespace cb::domain
