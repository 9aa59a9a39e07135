#pragma once
// The rules of the lobby's campaign map: which campaign it shows (the lowest campaign up to the
// next one to play that still has a ready, unclaimed milestone, else the next one to play), the
// state of each milestone marker, which marker the map scrolls to, and the move to another
// campaign after a claim. It reads the tables through SpecCatalog and the campaign and claim
// records it is given; it draws nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/map/CampaignMapReward.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Campaign;
}  // namespace cb::domain
namespace cb::player {
class IReadOnlyUserCampaignData;
class IReadOnlyUserCampaignRewardData;
}  // namespace cb::player

namespace cb::lobby {

class LobbyMapController {
public:
    using CampaignPtr = std::shared_ptr<const domain::Campaign>;
    using RewardState = CampaignMapReward::RewardState;

    LobbyMapController(player::IReadOnlyUserCampaignData& campaign, player::IReadOnlyUserCampaignRewardData& claims,
                       services::IProgressService& progress, CampaignMapReward::Presenter presenter);

    // The campaign the map shows; none without tables or campaigns.
    CampaignPtr SelectCampaignToShow() const;
    // Whether the campaign has a milestone whose requirement is met and which is not claimed.
    bool HasReadyUnclaimed(const domain::Campaign& campaign) const;

    // Shows the chosen campaign and builds its markers; false when there is none.
    bool Initialize();
    // Shows the campaign: its markers, one per milestone in index order, each in its state.
    void Show(CampaignPtr campaign);
    void RefreshStates();
    RewardState ComputeState(const domain::CampaignRewardEntry& entry, int32_t milestoneIndex) const;

    // The claimable marker nearest to fromIndex (on equal distance the higher index), or -1.
    int32_t NearestClaimable(int32_t fromIndex) const;
    // The first claimable marker, else the first locked one, else the last claimed one; -1
    // without markers.
    int32_t FocusIndex() const;
    // The marker a scroll goes to: the nearest claimable to fromIndex when fromIndex >= 0 and
    // one exists, else the focus marker.
    int32_t ScrollTargetIndex(int32_t fromIndex) const;
    // The vertical normalized position (0 = bottom) that centres a point at markerY of the
    // content's local space, clamped to 0..1; none when the content is not taller than the
    // viewport.
    static std::optional<float> ScrollPosition(float markerY, float contentMinY, float contentHeight,
                                               float viewportHeight);
    // The marker the map focuses: the shown campaign has a ready, unclaimed milestone.
    bool TryFocusUnclaimed();
    int32_t FocusedIndex() const { return focused_; }

    // The banner of the shown campaign: its order number, the dungeon name of the chapter
    // reached (the last chapter once past it) and the best record as floors reached of the
    // campaign's total. Empty without a campaign or tables.
    struct Banner {
        std::string Chapter;
        std::string DungeonName;
        int32_t Reached = 0;
        int32_t Total = 0;
    };
    Banner BannerOf() const;

    bool TryBeginClaim();
    void EndClaim() { isClaiming_ = false; }
    bool IsClaiming() const { return isClaiming_; }
    // After a claim: focus the nearest claimable marker, then move to another campaign when the
    // choice changed. True when it moved.
    platform::async::Task<bool> OnRewardClaimedAsync(int32_t milestoneIndex);

    const CampaignPtr& Campaign() const { return campaign_; }
    const std::vector<std::unique_ptr<CampaignMapReward>>& Rewards() const { return rewards_; }
    const std::vector<domain::CampaignRewardEntry>& RewardSpecs() const { return rewardSpecs_; }

private:
    CampaignPtr CampaignOfOrder(int32_t order) const;

    player::IReadOnlyUserCampaignData& campaignRecord_;
    player::IReadOnlyUserCampaignRewardData& claims_;
    services::IProgressService& progress_;
    CampaignMapReward::Presenter presenter_;
    CampaignPtr campaign_;
    std::vector<std::unique_ptr<CampaignMapReward>> rewards_;
    std::vector<std::unique_ptr<CampaignMapReward>> retired_;
    std::vector<domain::CampaignRewardEntry> rewardSpecs_;
    int32_t focused_ = -1;
    bool isClaiming_ = false;
};

}  // namespace cb::lobby
