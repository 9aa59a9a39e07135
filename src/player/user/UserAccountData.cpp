#include "player/user/UserAccountData.h"

#include "profile/records/RecordJson.h"

namespace cb::profile {

std::string UserAccountData::ToJson() const {
    RecordJson::Out state = RecordJson::Out::object();
    state["LinkRewardClaimed"] = linkRewardClaimed_;
    return RecordJson::Write(state, true);
}

void UserAccountData::Internal_MarkLinkRewardClaimed() {
    if (linkRewardClaimed_) return;
    linkRewardClaimed_ = true;
    MarkDirty();
}

void UserAccountData::ReadState(std::string_view json) {
    RecordJson::Read(RecordJson::ParseObject(json), "LinkRewardClaimed", linkRewardClaimed_);
}

}  // namespace cb::profile
