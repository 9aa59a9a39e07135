#pragma once
// The rules of the lobby's campaign map: which campaign it shows (the lowest campaign up to the
// next one to play that still has a ready, unclaimed milestone, else the next one to play), the
// state of each milestone marker, which marker the map scrolls to, and the move to another
// campaign after a claim. It reads the tables through SpecCatalog and the campaign and claim
// records it is given; it draws nothing.

#include <cstdint>
#include <functional>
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
    // Each half of the cross-fade between campaigns: the cover fades in, then out.
    static constexpr float FADE_DURATION = 0.2f;

    // What a cross-fade shows: the cover fading to an alpha over the seconds (completes when
    // that fade has ended; a cancellation ends the cross-fade quietly), and the map drawn again
    // for the campaign it now shows, while the cover hides it. Either may be empty.
    struct Cover {
        std::function<platform::async::Task<void>(float alpha, float seconds)> FadeAsync;
        std::function<void()> Redraw;
    };

    LobbyMapController(player::IReadOnlyUserCampaignData& campaign, player::IReadOnlyUserCampaignRewardData& claims,
                       services::IProgressService& progress, CampaignMapReward::Presenter presenter);

    // The campaign the map shows; none without tables or campaigns.
    CampaignPtr SelectCampaignToShow() const;
    // Whether the campaign has a milestone whose requirement is met and which is not claimed.
    bool HasReadyUnclaimed(const domain::Campaign& campaign) const;

    void SetCover(Cover cover) { cover_ = std::move(cover); }

    // Shows the chosen campaign and builds its markers; false when there is none, and ignored
    // (false) while a cross-fade runs: the cross-fade's own rebuild stands.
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
    // After a claim: focus the nearest claimable marker, then cross-fade to another campaign
    // when the choice changed. True when it moved.
    platform::async::Task<bool> OnRewardClaimedAsync(int32_t milestoneIndex);

    // The cross-fade to next: the cover fades in, the map shows next (its markers, the focus)
    // and is drawn again, the cover fades out. Nothing when next is none or shown already, or
    // while a cross-fade runs (a request then is dropped, not queued). The presentation touch
    // blocker is held once for its whole length. A failure is logged; a cover that ends
    // cancelled (its page went) ends it quietly; the hold is given back and the flags are
    // cleared however it ends.
    platform::async::Task<void> TransitionToCampaign(CampaignPtr next);
    // A cross-fade runs (the run start button takes no tap meanwhile).
    bool IsTransitioning() const { return isTransitioning_; }
    // A cross-fade runs: the map is rebuilt by nothing else meanwhile.
    bool IsBusy() const { return busy_; }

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
    bool isTransitioning_ = false;
    bool busy_ = false;
    Cover cover_;
};

}  // namespace cb::lobby
