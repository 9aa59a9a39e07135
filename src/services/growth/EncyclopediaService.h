#pragma once
// The encyclopedia of ultimate cards: every unlocked ultimate card is one achievement, and
// milestones asking for a number of them give stats, relics and currencies once claimed.

#include <set>
#include <string>
#include <vector>

#include "services/contracts/GrowthServices.h"

namespace cb::player {
class IReadOnlyUserCardData;
class UserEncyclopediaData;
class UserRelicsData;
}

namespace cb::services {

class IGrowthSignals;
class IInventoryGateway;
class IServiceHost;

class EncyclopediaService final : public IEncyclopediaService {
public:
    static constexpr std::string_view GrantReason = "reward_encyclopedia";

    EncyclopediaService(IServiceHost& host, IGrowthSignals& signals, const player::IReadOnlyUserCardData& card,
                        player::UserEncyclopediaData& ency, player::UserRelicsData& relics,
                        IInventoryGateway& inventory);

    Task<EncyclopediaClaimResponse> Claim(EncyclopediaClaimRequest request) override;
    int32_t GetAchievementCount() override;
    std::vector<EncyclopediaMilestoneView> GetMilestones() override;
    bool HasClaimable() override;
    // False for an unknown code, which is logged once per code for the life of the app.
    bool IsClaimable(const std::string& codeName) override;

private:
    IServiceHost& host_;
    IGrowthSignals& signals_;
    const player::IReadOnlyUserCardData& card_;
    player::UserEncyclopediaData& ency_;
    player::UserRelicsData& relics_;
    IInventoryGateway& inventory_;
    // Milestones whose claim waits for its grant; a second claim of one of them is refused.
    std::set<std::string, std::less<>> claiming_;
};

}  // namespace cb::services
