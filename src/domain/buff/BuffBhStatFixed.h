#pragma once
// A fixed stat share while held: `pushValue` on the holder's stat `statCode` (a decrease when
// `isDecrease`) whatever the stack, filed under the held buff; withdrawn when the buff ends.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhStatFixed : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhStatFixed() = default;

    const std::string& StatCode() const { return statCode_; }
    void SetStatCode(std::string v) { statCode_ = std::move(v); }
    float PushValue() const { return pushValue_; }
    void SetPushValue(float v) { pushValue_ = v; }
    bool IsDecrease() const { return isDecrease_; }
    void SetIsDecrease(bool v) { isDecrease_ = v; }


    void OnStackChanged(Buff& self, int32_t previousStack, int32_t currentStack) const override;
    ::cb::platform::async::Task<void> OnEnd(Buff& self, ::cb::platform::async::CancellationToken token) const override;

private:
    std::string statCode_;
    float pushValue_ = 0;
    bool isDecrease_ = false;
};

}  // namespace cb::domain
