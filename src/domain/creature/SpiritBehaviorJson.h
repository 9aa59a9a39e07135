#pragma once
// The two list reads of a spirit row's behaviour texts: DeserializeList for the spirit roots.
// Empty text: an empty list. Throws DataError like DeserializeList; the Try forms of
// BehaviorJsonContract never throw.

#include <memory>
#include <string_view>
#include <vector>

#include "domain/creature/SpiritBehavior.h"
#include "domain/creature/SpiritDestroyCondition.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

std::vector<std::unique_ptr<SpiritBehavior>> DeserializeSpiritBehaviors(
    std::string_view json, const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared());
std::vector<std::unique_ptr<SpiritDestroyCondition>> DeserializeSpiritDestroyConditions(
    std::string_view json, const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared());

}  // namespace cb::domain
