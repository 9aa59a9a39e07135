/*
 * Keeps the owned ability codes as a list in the order gained and moves it to and from JSON.
 */
#include "player/user/UserAbilityData.h"

#include <algorithm>

#include "profile/records/RecordJson.h"

namespace cb::player {

std::string UserAbilityData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["OwnedCodes"] = owned_;
    return profile::RecordJson::Write(state);
}

bool UserAbilityData::HasAbility(std::string_view code) const {
    return std::find(owned_.begin(), owned_.end(), code) != owned_.end();
}

void UserAbilityData::Internal_AddAbility(std::string_view code) {
    // This check keeps the codes added here unique, so OwnedCount grows by one for each new
    // ability.
    if (code.empty() || HasAbility(code)) return;
    owned_.emplace_back(code);
    MarkDirty();
    // Raised last, so handlers already find the new code in the record.
    OnAbilityAdded.Raise(owned_.back());
}

void UserAbilityData::ReadState(std::string_view json) {
    profile::RecordJson::Read(profile::RecordJson::ParseObject(json), "OwnedCodes", owned_);
}

}  // namespace cb::player
