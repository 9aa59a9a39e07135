/*
 * Holds the state and amount text of one milestone reward on the campaign map and runs its claim.
 * A click passes the local and the owner's claim guards, asks the progress service, refreshes the
 * owner's states, then shows the popup, lets the owner react and reports to the presenter, in that
 * order. The owner and each presenter callback are optional.
 */
#include "lobby/map/CampaignMapReward.h"

#include "catalog/parse/SpecDataParser.h"
#include "lobby/map/LobbyMapController.h"
#include "services/contracts/RunServices.h"

namespace cb::lobby {

std::string_view CampaignMapReward::StateName(RewardState state) {
    switch (state) {
        case RewardState::Locked: return "Locked";
        case RewardState::Claimable: return "Claimable";
        case RewardState::Claimed: return "Claimed";
    }
    // Reached only by a value outside the enumerators, which then reads as locked.
    return "Locked";
}

CampaignMapReward::CampaignMapReward(services::IProgressService& progress, Presenter presenter)
    : progress_(progress), presenter_(std::move(presenter)) {}

void CampaignMapReward::Initialize(LobbyMapController* owner, std::string campaignCode, int32_t milestoneIndex) {
    owner_ = owner;
    campaignCode_ = std::move(campaignCode);
    milestoneIndex_ = milestoneIndex;
}

void CampaignMapReward::UISet(const domain::CampaignRewardEntry& entry, RewardState state) {
    SetState(state);
    ApplyDisplay(entry);
}

void CampaignMapReward::SetState(RewardState state) { state_ = state; }

void CampaignMapReward::ApplyDisplay(const domain::CampaignRewardEntry& entry) {
    if (entry.RewardToken.empty()) return;
    const std::vector<std::string> cells{entry.RewardToken};
    const auto items = catalog::SpecDataParser::ParseRewards(cells);
    if (items.empty()) return;
    const int32_t value = items.front().Value();
    // A single item shows no number: a value of 1 gives an empty text, 2 gives "2". An empty token
    // or one that parses to nothing returns earlier and keeps the previous text.
    valueText_ = value < 2 ? std::string() : std::to_string(value);
}

platform::async::Task<void> CampaignMapReward::OnClickAsync() {
    if (isClaiming_ || state_ != RewardState::Claimable) co_return;
    // Asked before the guard below exists, so a refused click does not call EndClaim for a claim
    // it never began.
    if (owner_ && !owner_->TryBeginClaim()) co_return;
    isClaiming_ = true;
    // Both flags are cleared however the claim ends, a throw included.
    struct EndClaim {
        CampaignMapReward& self;
        // Runs when the coroutine ends, after the popup and ClaimSettled, so further clicks are
        // refused until then. This object and its owner must live that long.
        ~EndClaim() {
            self.isClaiming_ = false;
            if (self.owner_) self.owner_->EndClaim();
        }
    } end{*this};

    services::ClaimChapterRewardsRequest request{campaignCode_};
    auto response = co_await progress_.ClaimChapterRewards(std::move(request));
    if (!response.Success) co_return;
    // The states are refreshed on every success, even when the response lists nothing claimed and
    // the steps below are skipped.
    if (owner_) owner_->RefreshStates();
    if (!response.Claimed || response.Claimed->empty()) co_return;

    const std::vector<text::ObtainableItem> rewards = response.Rewards ? *response.Rewards
                                                                       : std::vector<text::ObtainableItem>{};
    if (presenter_.ShowRewardPopupAsync) co_await presenter_.ShowRewardPopupAsync(text::ObtainableItem::Aggregate(rewards));
    const bool moved = owner_ ? co_await owner_->OnRewardClaimedAsync(milestoneIndex_) : false;
    if (presenter_.EmitRewardClaimed) {
        for (const auto& entry : *response.Claimed) presenter_.EmitRewardClaimed(entry);
    }
    if (presenter_.ClaimSettled) presenter_.ClaimSettled(moved);
}

}  // namespace cb::lobby
