#pragma once
// The player record of growth funds ("user_fund"): the claimed rewards (reward row id and
// track), the funds whose unlock notice was shown, and the one-time baseline flag. Stored as
// {"Claims":[{"RewardId":..,"Tier":..}],"ShownUnlocks":[..],"BaselineDone":..}.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::profile {

struct FundClaim {
    int32_t RewardId = 0;
    int32_t Tier = 0;  // FundClaimRule::Free or FundClaimRule::Rare
    bool operator==(const FundClaim&) const = default;
};

class IReadOnlyUserFundData {
public:
    virtual ~IReadOnlyUserFundData() = default;
    [[nodiscard]] virtual Subscription SubscribeOnChanged(std::function<void()> handler) = 0;
    virtual bool IsClaimed(int32_t fundRewardId, int32_t tier) const = 0;
    virtual bool IsBaselineDone() const = 0;
    virtual bool IsUnlockShown(int32_t fundId) const = 0;
};

class UserFundData final : public UserRecord, public IReadOnlyUserFundData {
public:
    UserFundData() : UserRecord(UserDataKind::Fund) {}

    std::string ToJson() const override;
    Subscription SubscribeOnChanged(std::function<void()> handler) override {
        return OnChanged.Subscribe(std::move(handler));
    }
    bool IsClaimed(int32_t fundRewardId, int32_t tier) const override;
    bool IsBaselineDone() const override { return baselineDone_; }
    bool IsUnlockShown(int32_t fundId) const override;
    const std::vector<FundClaim>& Claims() const { return claims_; }

    // Appends the claim when it is not there yet (dirty, OnChanged); else nothing.
    void Internal_Claim(int32_t fundRewardId, int32_t tier);
    // Removes every matching claim; dirty and OnChanged when one was removed.
    void Internal_Unclaim(int32_t fundRewardId, int32_t tier);
    // Each once; dirty when something changed; no event.
    void Internal_MarkUnlockShown(int32_t fundId);
    void Internal_MarkBaselineDone();
    void Internal_MarkDirty() { MarkDirty(); }

    Event<> OnChanged;

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    std::vector<FundClaim> claims_;
    std::vector<int32_t> shownUnlocks_;
    bool baselineDone_ = false;
};

}  // namespace cb::profile
