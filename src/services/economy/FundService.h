#pragma once
// Growth fund claims: one call claims every open row of a fund on one tier at once. A claim of
// the same fund and tier while one is granting is refused (an empty answer), so two claims
// started together cannot pay the same rows twice.

#include <cstdint>
#include <vector>

#include "services/contracts/EconomyServices.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::profile {
class IReadOnlyUserPurchaseData;
class UserFundData;
}
namespace cb::player {
class IClearProgress;
}  // namespace cb::player

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::services {

class IInventoryGateway;
class IServiceHost;

class FundService final : public IFundService {
public:
    static constexpr std::string_view Reason = "reward_fund";

    FundService(IServiceHost& host, profile::UserFundData& record, const player::IClearProgress& progress,
                const profile::IReadOnlyUserPurchaseData& purchases, IInventoryGateway& inventory,
                domain::DungeonRewardHelper& rewards);

    // The granted items; empty when nothing was open, the ledger refused or the same claim runs.
    Task<std::vector<text::ObtainableItem>> Claim(int32_t fundId, int32_t tier) override;
    Task<void> MarkUnlockShown(std::vector<int32_t> fundIds) override;
    Task<void> MarkBaseline(std::vector<int32_t> fundIds) override;

private:
    IServiceHost& host_;
    profile::UserFundData& record_;
    const player::IClearProgress& progress_;
    const profile::IReadOnlyUserPurchaseData& purchases_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    text::ClaimGuard guard_;
};

}  // namespace cb::services
