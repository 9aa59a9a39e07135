#pragma once
// The abilities the player owns for good ("user_ability"): a list of ability codes, written as
// {"OwnedCodes":[...]}. The ability bonus cache turns them into currency bonuses and effects.

#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"
#include "player/user/IReadOnlyUserAbilityData.h"

namespace cb::player {

class UserAbilityData final : public profile::UserRecord, public IReadOnlyUserAbilityData {
public:
    UserAbilityData() : profile::UserRecord(profile::UserDataKind::Ability) {}

    std::string ToJson() const override;

    cb::Subscription SubscribeAbilityAdded(AbilityAddedHandler handler) override {
        return OnAbilityAdded.Subscribe(std::move(handler));
    }
    int32_t OwnedCount() const override { return static_cast<int32_t>(owned_.size()); }
    bool HasAbility(std::string_view code) const override;
    std::vector<std::string> GetOwnedCodes() const override { return owned_; }

    // Nothing for an empty or an owned code; otherwise appends it, marks and raises.
    void Internal_AddAbility(std::string_view code);
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<const std::string&> OnAbilityAdded;

protected:
    void ResetState() override { owned_.clear(); }
    void ReadState(std::string_view json) override;

private:
    std::vector<std::string> owned_;
};

}  // namespace cb::player
