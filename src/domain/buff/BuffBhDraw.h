#pragma once
// Draw: at its timing, when the living holder is on the hand's side (the hero or an ally), the
// hand draws `count` cards as an ability draw; one stack is spent. An enemy holder draws
// nothing.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhDraw : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhDraw() = default;

    int32_t Count() const { return count_; }
    void SetCount(int32_t v) { count_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    int32_t count_ = 1;
};

}  // namespace cb::domain
