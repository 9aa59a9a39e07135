#include "domain/card/Card.h"

#include <utility>

#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

Card::Card(cb::tables::CardRow row)
    : row_(std::move(row)), category_(row_.CardCategory), limitCount_(row_.LimitCount) {}

std::unique_ptr<CardCharge> Card::CreateCharge(const ::cb::tables::BehaviorTypeRegistry& registry) const {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<CardCharge>(row_.Charge, registry);
    if (!read.Ok()) {
        cb::log::Warning("[Card] charge of '" + row_.CardCode + "' does not read: " + read.Error);
        return nullptr;
    }
    return std::move(read.Value);
}

}  // namespace cb::domain
