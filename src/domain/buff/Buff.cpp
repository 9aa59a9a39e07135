#include "domain/buff/Buff.h"

#include <utility>

#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

Buff::Buff(cb::tables::BuffRow row) : row_(std::move(row)) {}

std::unique_ptr<BuffBehavior> Buff::CreateBehavior(const ::cb::tables::BehaviorTypeRegistry& registry) const {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<BuffBehavior>(row_.Behavior, registry);
    if (!read.Ok()) {
        cb::log::Warning("[Buff] behaviour of '" + row_.CodeName + "' does not read: " + read.Error);
        return nullptr;
    }
    return std::move(read.Value);
}

}  // namespace cb::domain
