/*
 * Casts a buff through the spirit's own buff list, and scales stack counts without 32-bit
 * overflow.
 */
#include "domain/ally/SpiritBuffApply.h"

#include <algorithm>
#include <limits>

#include "domain/ally/SpiritCreature.h"
#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"

namespace cb::domain::spirit_detail {

::cb::platform::async::Task<bool> CastBuff(SpiritCreature* spirit, Creature* target, std::shared_ptr<const Buff> buffTemplate,
                                 std::vector<BuffOverride> overrides, int32_t stacks, ::cb::platform::async::CancellationToken ct) {
    auto* list = spirit ? spirit->BuffHandler().AsBuffHandler() : nullptr;
    if (!list || !buffTemplate || !target) co_return false;
    // The overrides live in this coroutine's frame, so the pointer stays valid until the cast has
    // finished.
    co_await list->ApplyBuff(*buffTemplate, spirit, target, overrides.empty() ? nullptr : &overrides, ct, stacks);
    co_return true;
}

int32_t ScaledStacks(int32_t stacks, int32_t perLevel, int32_t level) {
    if (level <= 0) return stacks;
    // 2 stacks, 3 per level and level 4 give 14. A negative perLevel can take the result below
    // zero.
    const int64_t scaled = static_cast<int64_t>(stacks) + static_cast<int64_t>(level) * perLevel;
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace cb::domain::spirit_detail
