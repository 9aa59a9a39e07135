#pragma once
// One milestone marker of the lobby's campaign map: its state (locked, claimable, claimed), the
// amount it shows, and the claim a tap on a claimable marker starts. A claim takes every ready
// milestone of the campaign in one service call; the map's claim lock makes claims exclusive
// across its markers, and both this marker's and the map's flags are cleared however the claim
// ends.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/CampaignRewardEntry.h"
#include "platform/async/Task.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::services {
class IProgressService;
}  // namespace cb::services

namespace cb::lobby {

class LobbyMapController;

class CampaignMapReward {
public:
    enum class RewardState : int32_t { Locked = 0, Claimable = 1, Claimed = 2 };
    static constexpr float MAX_ICON_SIZE = 95.0f;
    // The state binder's state names.
    static std::string_view StateName(RewardState state);

    // What a claim shows and tells: the reward popup (completes when it has closed), the
    // one-shot notice for each claimed milestone, and the lobby's follow-up once a claim that
    // granted something is done (rescan unlocks and tutorials; offer popups when the map moved
    // to another campaign). Any may be empty.
    struct Presenter {
        std::function<platform::async::Task<void>(std::vector<text::ObtainableItem>)> ShowRewardPopupAsync;
        std::function<void(const domain::CampaignRewardEntry&)> EmitRewardClaimed;
        std::function<void(bool movedToAnotherCampaign)> ClaimSettled;
    };

    CampaignMapReward(services::IProgressService& progress, Presenter presenter);

    void Initialize(LobbyMapController* owner, std::string campaignCode, int32_t milestoneIndex);
    void UISet(const domain::CampaignRewardEntry& entry, RewardState state);
    void SetState(RewardState state);
    // The amount label of the milestone's first reward: empty below 2, else the value in
    // decimal; the entry's token empty or naming nothing leaves the label as it was.
    void ApplyDisplay(const domain::CampaignRewardEntry& entry);

    // The tap: nothing unless this marker is claimable and no claim of the map runs.
    platform::async::Task<void> OnClickAsync();

    RewardState State() const { return state_; }
    const std::string& ValueText() const { return valueText_; }
    const std::string& CampaignCode() const { return campaignCode_; }
    int32_t MilestoneIndex() const { return milestoneIndex_; }
    bool IsClaiming() const { return isClaiming_; }

private:
    services::IProgressService& progress_;
    Presenter presenter_;
    LobbyMapController* owner_ = nullptr;
    std::string campaignCode_;
    int32_t milestoneIndex_ = 0;
    RewardState state_ = RewardState::Locked;
    std::string valueText_;
    bool isClaiming_ = false;
};

}  // namespace cb::lobby
