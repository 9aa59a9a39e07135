#pragma once
// Timing buff: at its timing the living holder gains `count` stacks of the buff `buffCode`
// (the battle's buff of that code, applied through the holder's own list with this buff's
// caster); one stack is spent, so the stacks are the times it gives.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhTimingBuff : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhTimingBuff() = default;

    int32_t Count() const { return count_; }
    void SetCount(int32_t v) { count_ = v; }
    const std::string& BuffCode() const { return buffCode_; }
    void SetBuffCode(std::string v) { buffCode_ = std::move(v); }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    int32_t count_ = 1;
    std::string buffCode_;
};

}  // namespace cb::domain
