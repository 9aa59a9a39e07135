#pragma once
// Campaign progress: the reward chests along a campaign, opened in order while their
// requirement is met, and the highest map row reached in each chapter.

#include <optional>
#include <vector>

#include "services/contracts/RunServices.h"
#include "text/tokens/ClaimGuard.h"

namespace cb::player {
class UserCampaignData;
class UserCampaignRewardData;
}  // namespace cb::player

namespace cb::domain {
class DungeonRewardHelper;
}

namespace cb::services {

class IServiceHost;
class IInventoryGateway;
class IAlramService;

class ProgressService final : public IProgressService {
public:
    ProgressService(IServiceHost& host, player::UserCampaignRewardData& campaignReward,
                    player::UserCampaignData& campaign, IInventoryGateway& inventory,
                    domain::DungeonRewardHelper& rewards, IAlramService& alram);

    Task<ClaimChapterRewardsResponse> ClaimChapterRewards(ClaimChapterRewardsRequest request) override;
    Task<RecordHighestRowResponse> RecordHighestRow(RecordHighestRowRequest request) override;

private:
    // The items granted for one milestone, or none when the grant failed.
    Task<std::optional<std::vector<text::ObtainableItem>>> ProcessReward(const domain::CampaignRewardEntry& milestone);
    bool IsAllClaimed(const std::string& code, size_t count) const;

    IServiceHost& host_;
    player::UserCampaignRewardData& campaignReward_;
    player::UserCampaignData& campaign_;
    IInventoryGateway& inventory_;
    domain::DungeonRewardHelper& rewards_;
    IAlramService& alram_;
    text::ClaimGuard claimGuard_;
};

}  // namespace cb::services
