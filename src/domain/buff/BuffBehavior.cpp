/*
 * Supplies the defaults a buff class falls back on when it overrides nothing: the steps do
 * nothing, no buff is blocked, and a charge is forwarded to the virtual OnUse. A class that
 * overrides only OnUse therefore also acts when charged.
 */
#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& BuffBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"BuffBehavior", true};
    return root;
}

void BuffBehavior::OnStackChanged(Buff&, int32_t, int32_t) const {}

::cb::platform::async::Task<void> BuffBehavior::OnApplied(Buff&, ::cb::platform::async::CancellationToken) const {
    // Steps without work still return a finished task, so a caller can await every step the same
    // way.
    return ::cb::platform::async::Task<void>::CompletedTask();
}
::cb::platform::async::Task<void> BuffBehavior::OnUse(Buff&, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    return ::cb::platform::async::Task<void>::CompletedTask();
}
::cb::platform::async::Task<void> BuffBehavior::OnCharged(Buff& self, ::cb::platform::async::CancellationToken token) const {
    // A charged buff does what it does at its timing, once, with its stack at the threshold.
    return OnUse(self, BuffUse{}, token);
}
::cb::platform::async::Task<void> BuffBehavior::OnEnd(Buff&, ::cb::platform::async::CancellationToken) const {
    return ::cb::platform::async::Task<void>::CompletedTask();
}

bool BuffBehavior::Blocks(const Buff&, const Buff&) const { return false; }

}  // namespace cb::domain
