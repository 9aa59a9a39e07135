#include "domain/relic/Booty.h"

#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Booty Booty::FromSpec(const cb::tables::BootyRow& row) {
    Booty booty;
    booty.id_ = row.Id;
    booty.codeName_ = row.CodeName;
    booty.displayName_ = row.DisplayName;
    booty.description_ = row.Description;
    booty.iconKey_ = row.IconKey;
    booty.isCanSkip_ = row.IsCanSkip;
    booty.behaviorJson_ = row.BehaviorJson;
    for (const auto& cell : row.AllowedRoomTypes) {
        if (auto type = MapRoomTypeFromName(Trim(cell))) booty.allowedRoomTypes_.push_back(*type);
    }
    return booty;
}

std::unique_ptr<BootyBehavior> Booty::CreateBehavior(const ::cb::tables::BehaviorTypeRegistry& registry) const {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<BootyBehavior>(behaviorJson_, registry);
    if (!read.Ok()) {
        cb::log::Warning("[Booty] behaviour of '" + codeName_ + "' does not read: " + read.Error);
        return nullptr;
    }
    if (read.Value.empty()) return nullptr;
    return std::move(read.Value.front());
}

}  // namespace cb::domain
