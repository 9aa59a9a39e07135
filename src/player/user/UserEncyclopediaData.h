#pragma once
// Claimed encyclopedia milestones ("user_encyclopedia"); the stat rewards of claimed
// milestones are permanent bonuses of the hero.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

class IReadOnlyUserEncyclopediaData {
public:
    virtual ~IReadOnlyUserEncyclopediaData() = default;
    virtual const std::vector<std::string>& ClaimedCodeNames() const = 0;
    virtual bool IsClaimed(std::string_view codeName) const = 0;
};

class UserEncyclopediaData final : public profile::UserRecord, public IReadOnlyUserEncyclopediaData {
public:
    UserEncyclopediaData() : profile::UserRecord(profile::UserDataKind::Encyclopedia) {}

    std::string ToJson() const override;
    // (user_encyclopedia:<milestone>:<reward position>, stat, value) of each stat reward.
    std::vector<profile::UserStatBonus> GetStats() const override;
    const std::vector<std::string>& ClaimedCodeNames() const override { return claimed_; }
    bool IsClaimed(std::string_view codeName) const override;

    void Internal_Claim(std::string_view codeName);
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<> OnChanged;

protected:
    void ResetState() override { claimed_.clear(); }
    void ReadState(std::string_view json) override;

private:
    std::vector<std::string> claimed_;
};

}  // namespace cb::player
