/*
 * Forwards both spirit list reads to the same contract call, differing only in the root type.
 */
#include "domain/creature/SpiritBehaviorJson.h"

#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

using ::cb::tables::BehaviorJsonContract;

// Unlike the cached lists of Spirit, which fall back to empty on a bad text, this lets the error
// reach the caller.
std::vector<std::unique_ptr<SpiritBehavior>> DeserializeSpiritBehaviors(std::string_view json,
                                                                        const ::cb::tables::BehaviorTypeRegistry& registry) {
    return BehaviorJsonContract::DeserializeList<SpiritBehavior>(json, registry);
}

std::vector<std::unique_ptr<SpiritDestroyCondition>> DeserializeSpiritDestroyConditions(
    std::string_view json, const ::cb::tables::BehaviorTypeRegistry& registry) {
    return BehaviorJsonContract::DeserializeList<SpiritDestroyCondition>(json, registry);
}

}  // namespace cb::domain
