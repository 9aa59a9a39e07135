/*
 * Turns the claimed flag into JSON text and back; a repeated claim returns before MarkDirty, so
 * the record is marked dirty only when the flag really changes.
 */
#include "player/user/UserAccountData.h"

#include "profile/records/RecordJson.h"

namespace cb::player {

std::string UserAccountData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["LinkRewardClaimed"] = linkRewardClaimed_;
    return profile::RecordJson::Write(state, true);
}

void UserAccountData::Internal_MarkLinkRewardClaimed() {
    if (linkRewardClaimed_) return;
    linkRewardClaimed_ = true;
    MarkDirty();
}

void UserAccountData::ReadState(std::string_view json) {
    profile::RecordJson::Read(profile::RecordJson::ParseObject(json), "LinkRewardClaimed", linkRewardClaimed_);
}

}  // namespace cb::player
