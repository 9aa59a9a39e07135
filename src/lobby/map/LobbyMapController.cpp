/*
 * Picks the campaign for the lobby map, builds a marker for each of its milestones and derives
 * their states from the campaign and claim records. Show is the one place that rebuilds the
 * markers; Initialize and TransitionToCampaign call it and then set the focus, which Show has
 * reset. After a claim, OnRewardClaimedAsync moves the focus, refreshes the states and chooses
 * again, which may start a cross-fade. While that runs, busy_ turns Initialize away, and during a
 * claim isClaiming_ makes Show keep the old markers alive.
 */
#include "lobby/map/LobbyMapController.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/Campaign.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "player/user/UserCampaignData.h"
#include "ui/blocker/PresentationTouchBlocker.h"

namespace cb::lobby {

LobbyMapController::LobbyMapController(player::IReadOnlyUserCampaignData& campaign,
                                       player::IReadOnlyUserCampaignRewardData& claims,
                                       services::IProgressService& progress, CampaignMapReward::Presenter presenter)
    : campaignRecord_(campaign), claims_(claims), progress_(progress), presenter_(std::move(presenter)) {}

LobbyMapController::CampaignPtr LobbyMapController::CampaignOfOrder(int32_t order) const {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup || !lookup->AllCampaigns()) return nullptr;
    const auto& list = *lookup->AllCampaigns();
    // The list is sorted by order, so position order - 1 is the usual place.
    if (order >= 1 && static_cast<size_t>(order) <= list.size()) {
        // Order 3 is looked for at list[2]. It counts only when the entry there really has order
        // 3, so a gap in the orders costs a full scan instead of returning the wrong campaign.
        const auto& at = list[static_cast<size_t>(order - 1)];
        if (at && at->OrderIndex() == order) return at;
    }
    for (const auto& campaign : list) {
        if (campaign && campaign->OrderIndex() == order) return campaign;
    }
    return nullptr;
}

bool LobbyMapController::HasReadyUnclaimed(const domain::Campaign& campaign) const {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return false;
    const auto entries = lookup->CampaignRewards(campaign.CodeName());
    if (!entries) return false;
    for (size_t i = 0; i < entries->size(); ++i) {
        // The position in the reward list is the milestone index that claims are looked up by, so
        // the order of the entries matters.
        if (!claims_.IsClaimed(campaign.CodeName(), static_cast<int32_t>(i)) &&
            player::UserCampaignData::IsRequirementMet(&(*entries)[i], &campaignRecord_)) {
            return true;
        }
    }
    return false;
}

LobbyMapController::CampaignPtr LobbyMapController::SelectCampaignToShow() const {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup || !lookup->AllCampaigns() || lookup->AllCampaigns()->empty()) return nullptr;
    const auto& list = *lookup->AllCampaigns();
    const int32_t lastOrder = list.back() ? list.back()->OrderIndex() : 0;
    // Never past the last campaign, however far the record claims to have cleared.
    const int32_t target = std::min(campaignRecord_.GetMaxClearedOrderIndex() + 1, lastOrder);
    // With campaigns 1 to 10 and order 2 cleared, target is min(3, 10) = 3 and orders 1 to 3 are
    // searched upwards, so an older campaign with a ready reward comes before the next one to
    // play. With order 10 cleared, target stays 10.
    for (int32_t order = 1; order <= target; ++order) {
        auto campaign = CampaignOfOrder(order);
        if (campaign && HasReadyUnclaimed(*campaign)) return campaign;
    }
    return CampaignOfOrder(target);
}

bool LobbyMapController::Initialize() {
    if (busy_) return false;
    auto campaign = SelectCampaignToShow();
    if (!campaign) {
        log::Error("[LobbyMapController] Initialize: 표시할 캠페인 없음");
        return false;
    }
    Show(std::move(campaign));
    // Must follow Show, which fills the markers searched here. Passing -1 skips the nearest search
    // and goes straight to FocusIndex.
    focused_ = ScrollTargetIndex(-1);
    return true;
}

void LobbyMapController::Show(CampaignPtr campaign) {
    // A claim that moves the map to another campaign still runs in one of the old markers: they
    // are kept until the next rebuild outside a claim.
    if (isClaiming_) {
        for (auto& marker : rewards_) retired_.push_back(std::move(marker));
    } else {
        retired_.clear();
    }
    rewards_.clear();
    rewardSpecs_.clear();
    focused_ = -1;
    // Set before the markers are built, because ComputeState reads campaign_ to look up claims.
    // Without a campaign or tables the map is left with no markers.
    campaign_ = std::move(campaign);
    auto* lookup = catalog::SpecCatalog::Current();
    if (!campaign_ || !lookup) return;
    const auto entries = lookup->CampaignRewards(campaign_->CodeName());
    if (!entries) return;
    for (size_t i = 0; i < entries->size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        auto marker = std::make_unique<CampaignMapReward>(progress_, presenter_);
        marker->Initialize(this, campaign_->CodeName(), index);
        marker->UISet((*entries)[i], ComputeState((*entries)[i], index));
        rewards_.push_back(std::move(marker));
        rewardSpecs_.push_back((*entries)[i]);
    }
}

LobbyMapController::RewardState LobbyMapController::ComputeState(const domain::CampaignRewardEntry& entry,
                                                                 int32_t milestoneIndex) const {
    // Claimed is tested first: a claimed milestone can still meet its requirement and would
    // otherwise come out as claimable again.
    if (campaign_ && claims_.IsClaimed(campaign_->CodeName(), milestoneIndex)) return RewardState::Claimed;
    if (player::UserCampaignData::IsRequirementMet(&entry, &campaignRecord_)) return RewardState::Claimable;
    return RewardState::Locked;
}

void LobbyMapController::RefreshStates() {
    const size_t n = std::min(rewards_.size(), rewardSpecs_.size());
    for (size_t i = 0; i < n; ++i) rewards_[i]->SetState(ComputeState(rewardSpecs_[i], static_cast<int32_t>(i)));
}

int32_t LobbyMapController::NearestClaimable(int32_t fromIndex) const {
    int32_t best = -1;
    int32_t bestDistance = 0;
    const size_t n = std::min(rewards_.size(), rewardSpecs_.size());
    for (size_t i = 0; i < n; ++i) {
        const auto index = static_cast<int32_t>(i);
        // Computed from the records and not read from the marker, so the result is right even
        // before RefreshStates has run, as in OnRewardClaimedAsync.
        if (ComputeState(rewardSpecs_[i], index) != RewardState::Claimable) continue;
        const int32_t distance = std::abs(index - fromIndex);
        // Ascending walk: on equal distance the later (higher) index replaces the earlier.
        if (best < 0 || distance <= bestDistance) {
            // From index 3 with 1 and 5 claimable, both lie 2 away: 1 is taken first, then 5
            // replaces it.
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t LobbyMapController::FocusIndex() const {
    const size_t n = std::min(rewards_.size(), rewardSpecs_.size());
    int32_t firstLocked = -1;
    int32_t lastClaimed = -1;
    for (size_t i = 0; i < n; ++i) {
        const auto index = static_cast<int32_t>(i);
        switch (ComputeState(rewardSpecs_[i], index)) {
            case RewardState::Claimable: return index;
            case RewardState::Locked:
                // Kept at the first hit, while lastClaimed moves on with each claimed marker.
                // Claimed, claimed, locked, locked gives 2; four claimed markers give 3.
                if (firstLocked < 0) firstLocked = index;
                break;
            case RewardState::Claimed: lastClaimed = index; break;
        }
    }
    return firstLocked >= 0 ? firstLocked : lastClaimed;
}

int32_t LobbyMapController::ScrollTargetIndex(int32_t fromIndex) const {
    if (fromIndex >= 0) {
        const int32_t nearest = NearestClaimable(fromIndex);
        if (nearest >= 0) return nearest;
    }
    return FocusIndex();
}

std::optional<float> LobbyMapController::ScrollPosition(float markerY, float contentMinY, float contentHeight,
                                                        float viewportHeight) {
    const float scrollable = contentHeight - viewportHeight;
    if (scrollable <= 0.0f) return std::nullopt;
    // Subtracting half the viewport puts the marker in the middle and not at the bottom edge. A
    // content of 4320 starting at 0 in a viewport of 2160 can scroll by 2160: a marker at 2160
    // gives (2160 - 1080) / 2160 = 0.5, and one at 500 goes negative and is clamped to 0.
    return std::clamp((markerY - contentMinY - 0.5f * viewportHeight) / scrollable, 0.0f, 1.0f);
}

bool LobbyMapController::TryFocusUnclaimed() {
    if (!campaign_ || !HasReadyUnclaimed(*campaign_)) return false;
    focused_ = ScrollTargetIndex(-1);
    return true;
}

LobbyMapController::Banner LobbyMapController::BannerOf() const {
    Banner banner;
    auto* lookup = catalog::SpecCatalog::Current();
    if (!campaign_ || !lookup) return banner;
    banner.Chapter = std::to_string(campaign_->OrderIndex());
    const auto& code = campaign_->CodeName();
    const int32_t highest = campaignRecord_.GetHighestChapter(code);
    const auto count = static_cast<int32_t>(campaign_->ChapterCodes().size());
    // In a campaign of 5 chapters a highest of 5 becomes index 4, the last one, and a negative
    // value becomes 0. The inner max keeps the upper bound from falling below 0 when there are no
    // chapters.
    const int32_t index = std::clamp(highest, 0, std::max(count - 1, 0));
    if (count > 0) banner.DungeonName = lookup->DungeonDisplayName(campaign_->ChapterCodes()[static_cast<size_t>(index)]);
    banner.Total = lookup->CampaignTotalHeight(campaign_.get());
    if (banner.Total < 1) {
        log::Warning("[LobbyMapController] 캠페인 총높이 0 — 던전 그래프 미저작? (Campaign '" + code + "')");
        return banner;
    }
    // Past the last chapter the row is 0 and highest alone carries the progress.
    const int32_t row = highest < count ? campaignRecord_.GetHighestRow(code, index) : 0;
    banner.Reached = lookup->CampaignReachedHeight(campaign_.get(), highest, row);
    return banner;
}

// There is no suspension between the test and the set, so a second tap during a claim gets false.
// Whoever gets true has to call EndClaim, or later claims are refused and Show keeps adding to
// retired_.
bool LobbyMapController::TryBeginClaim() {
    if (isClaiming_) return false;
    isClaiming_ = true;
    return true;
}

platform::async::Task<bool> LobbyMapController::OnRewardClaimedAsync(int32_t milestoneIndex) {
    focused_ = ScrollTargetIndex(milestoneIndex);
    RefreshStates();
    auto choice = SelectCampaignToShow();
    if (!choice || choice == campaign_) co_return false;
    co_await TransitionToCampaign(std::move(choice));
    co_return true;
}

platform::async::Task<void> LobbyMapController::TransitionToCampaign(CampaignPtr next) {
    if (isTransitioning_ || busy_ || !next || next == campaign_) co_return;
    isTransitioning_ = true;
    busy_ = true;
    // No tap anywhere on the screen may land while the map changes under the cover (the cover
    // itself only guards the page). The hold goes back however the cross-fade ends: done,
    // failed, or cancelled because its page went away mid-fade.
    ui::PresentationTouchBlocker::Acquire();
    // Lives in the coroutine's frame, so its destructor also runs when the frame is destroyed
    // while suspended in a fade.
    struct EndCrossFade {
        LobbyMapController& map;
        ~EndCrossFade() {
            ui::PresentationTouchBlocker::Release();
            map.isTransitioning_ = false;
            map.busy_ = false;
        }
    } end{*this};
    try {
        if (cover_.FadeAsync) co_await cover_.FadeAsync(1.0f, FADE_DURATION);
        // Reached only once the cover has faded in. If that fade fails the old campaign stays; if
        // the second one fails the new campaign is already in place with its focus set.
        Show(std::move(next));
        focused_ = ScrollTargetIndex(-1);
        if (cover_.Redraw) cover_.Redraw();
        if (cover_.FadeAsync) co_await cover_.FadeAsync(0.0f, FADE_DURATION);
    } catch (const platform::async::OperationCanceledException&) {
        // The map's page went away during the fade: nothing is left to show.
    } catch (const std::exception& e) {
        log::Error(std::string("[LobbyMapController] Transition failed: ") + e.what());
    }
}

}  // namespace cb::lobby
