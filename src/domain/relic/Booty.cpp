#include "domain/relic/Booty.h"

namespace cb::domain {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Booty Booty::FromSpec(const cb::tables::Booty& row) {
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

}  // namespace cb::domain
