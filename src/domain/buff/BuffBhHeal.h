#pragma once
// Regeneration: at its timing the holder heals `stackValue` x stack (heal reduction applies);
// one stack is spent.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhHeal : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhHeal() = default;

    float StackValue() const { return stackValue_; }
    void SetStackValue(float v) { stackValue_ = v; }


    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    float stackValue_ = 0;
};

}  // namespace cb::domain
