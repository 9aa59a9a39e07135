#pragma once
// What the two buff-giving spirit behaviours share: the spirit's buff list casting a buff on a
// target, and the saturating stack scaling of an enhance level.

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Buff;
class Creature;
class SpiritCreature;

namespace spirit_detail {

// The spirit's own buff list applies stacks of the template to the target, the spirit as the
// caster; false when the spirit has no buff list that can cast.
::cb::platform::async::Task<bool> CastBuff(SpiritCreature* spirit, Creature* target, std::shared_ptr<const Buff> buffTemplate,
                                 std::vector<BuffOverride> overrides, int32_t stacks, ::cb::platform::async::CancellationToken ct);

// stacks + level x perLevel for a level above 0, held in the 32-bit range.
int32_t ScaledStacks(int32_t stacks, int32_t perLevel, int32_t level);

}  // namespace spirit_detail
}  // namespace cb::domain
