#pragma once
// Card use buff: at its timing (a card played) the living holder gains `stackPerUse` stacks of
// the buff `buffCode` (applied through its own list), or of this buff itself when the code is
// empty. Spends nothing: it lasts while held.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhCardUseBuff : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhCardUseBuff() = default;

    int32_t StackPerUse() const { return stackPerUse_; }
    void SetStackPerUse(int32_t v) { stackPerUse_ = v; }
    const std::string& BuffCode() const { return buffCode_; }
    void SetBuffCode(std::string v) { buffCode_ = std::move(v); }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;
    BuffSpend SpendOnUse() const override { return BuffSpend::None; }

private:
    int32_t stackPerUse_ = 1;
    std::string buffCode_;
};

}  // namespace cb::domain
