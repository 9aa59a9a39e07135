#pragma once
// A stat share while held: on the holder's stat `statCode` a bonus (a decrease when `isDecrease`)
// of `stackValue` x stack when `stackValue` is above 0, else the flat `defaultPushValue`, filed
// under the held buff itself and re-set on every stack change; withdrawn when the buff ends.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhStat final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhStat() = default;

    const std::string& StatCode() const { return statCode_; }
    void SetStatCode(std::string v) { statCode_ = std::move(v); }
    float DefaultPushValue() const { return defaultPushValue_; }
    void SetDefaultPushValue(float v) { defaultPushValue_ = v; }
    float StackValue() const { return stackValue_; }
    void SetStackValue(float v) { stackValue_ = v; }
    bool IsDecrease() const { return isDecrease_; }
    void SetIsDecrease(bool v) { isDecrease_ = v; }


    // The share for a stack count.
    float ValueFor(int32_t stack) const;

    void OnStackChanged(Buff& self, int32_t previousStack, int32_t currentStack) const override;
    ::cb::platform::async::Task<void> OnEnd(Buff& self, ::cb::platform::async::CancellationToken token) const override;

private:
    std::string statCode_;
    float defaultPushValue_ = 0;
    float stackValue_ = 0;
    bool isDecrease_ = false;
};

}  // namespace cb::domain
