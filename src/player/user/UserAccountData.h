#pragma once
// Whether the one-time reward for linking the account to a platform sign-in was claimed
// ("user_account", an indented state object {"LinkRewardClaimed": bool}). No view, no events.

#include "profile/records/UserRecord.h"

namespace cb::player {

class UserAccountData final : public profile::UserRecord {
public:
    UserAccountData() : profile::UserRecord(profile::UserDataKind::Account) {}

    std::string ToJson() const override;
    bool LinkRewardClaimed() const { return linkRewardClaimed_; }
    // Nothing when claimed already.
    void Internal_MarkLinkRewardClaimed();

protected:
    void ResetState() override { linkRewardClaimed_ = false; }
    void ReadState(std::string_view json) override;

private:
    bool linkRewardClaimed_ = false;
};

}  // namespace cb::player
