/*
 * Hands out the reward chests of a campaign and records how far the player got on its map.
 * ClaimChapterRewards walks the campaign's milestones in catalogue order, has ProcessReward
 * resolve and grant each one that is due, and marks it claimed by its position in that list.
 * claimGuard_ keeps two claims of the same campaign from overlapping while grants are awaited.
 * Both requests change the in-memory records first and then write them out through the host.
 */
#include "services/run/ProgressService.h"

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/UserCampaignData.h"
#include "services/contracts/IAlramService.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

ProgressService::ProgressService(IServiceHost& host, player::UserCampaignRewardData& campaignReward,
                                 player::UserCampaignData& campaign, IInventoryGateway& inventory,
                                 domain::DungeonRewardHelper& rewards, IAlramService& alram)
    : host_(host), campaignReward_(campaignReward), campaign_(campaign), inventory_(inventory), rewards_(rewards),
      alram_(alram) {}

// Positions 0 to count - 1 are the keys Internal_Claim uses, so count must be the length of the
// same milestone list. A count of 0 would answer true; the caller has already refused an empty
// list.
bool ProgressService::IsAllClaimed(const std::string& code, size_t count) const {
    for (size_t i = 0; i < count; ++i) {
        if (!campaignReward_.IsClaimed(code, static_cast<int32_t>(i))) return false;
    }
    return true;
}

Task<std::optional<std::vector<text::ObtainableItem>>> ProgressService::ProcessReward(
    const domain::CampaignRewardEntry& milestone) {
    const std::vector<std::string> cells{milestone.RewardToken};
    // Random rewards are settled into concrete items before the grant, so the list returned to the
    // caller is the one the ledger applied.
    auto items = rewards_.ResolveRandoms(catalog::SpecDataParser::ParseRewards(cells));
    auto* lookup = catalog::SpecCatalog::Current();
    const auto campaign = lookup ? lookup->Campaign(milestone.CampaignCode) : nullptr;
    // A campaign missing from the catalogue gives order 0 and does not stop the grant; the order
    // is used for the ledger detail alone.
    const int32_t order = campaign ? campaign->OrderIndex() : 0;
    // The milestone index is written counting from 1: order 2 with index 0 becomes "2;1".
    const std::string detail = fmt::format("{};{}", order, milestone.Index + 1);
    if (!co_await inventory_.ApplyObtainablesAsync(items, "reward_chapter_chest", detail, {})) co_return std::nullopt;
    co_return items;
}

Task<ClaimChapterRewardsResponse> ProgressService::ClaimChapterRewards(ClaimChapterRewardsRequest request) {
    using Response = ClaimChapterRewardsResponse;
    co_await host_.YieldAsync();
    const std::string code = request.CampaignCode;
    auto* lookup = catalog::SpecCatalog::Current();
    const auto entries = lookup ? lookup->CampaignRewards(code) : nullptr;
    if (!entries || entries->empty()) co_return Failed<Response>(ServiceError::NOT_FOUND, "캠페인 보상 없음: " + code);
    ClaimScope claim(claimGuard_, code);
    if (!claim.Entered()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "수령 처리 중");

    std::vector<domain::CampaignRewardEntry> claimed;
    std::vector<text::ObtainableItem> granted;
    for (size_t i = 0; i < entries->size(); ++i) {
        const auto& milestone = (*entries)[i];
        const auto position = static_cast<int32_t>(i);
        // Skipping, not stopping, lets a later milestone be claimed when an earlier one is already
        // taken or its requirement is not met yet.
        if (campaignReward_.IsClaimed(code, position) || !player::UserCampaignData::IsRequirementMet(&milestone, &campaign_)) {
            continue;
        }
        auto items = co_await ProcessReward(milestone);
        if (!items) break;  // later milestones wait for the next claim
        // Marked after the grant succeeded, so a refused chest stays claimable. Chests granted
        // earlier in the same loop keep their mark and are saved below.
        campaignReward_.Internal_Claim(code, position);
        claimed.push_back(milestone);
        granted.insert(granted.end(), items->begin(), items->end());
    }
    Response response;
    response.Succeed();
    // Nothing changed, so there is no save. The lists are filled in as present but empty, and the
    // request still counts as a success.
    if (claimed.empty()) {
        response.Claimed.emplace();
        response.Rewards.emplace();
        co_return response;
    }
    // Reached when this request claimed something, so a repeat call on a finished campaign does
    // not record the event again.
    if (IsAllClaimed(code, entries->size())) alram_.Record("CampaignRewardsClaimed", code, 0);
    co_await host_.SaveDirtyAsync();
    response.Claimed = std::move(claimed);
    response.Rewards = std::move(granted);
    co_return response;
}

Task<RecordHighestRowResponse> ProgressService::RecordHighestRow(RecordHighestRowRequest request) {
    using Response = RecordHighestRowResponse;
    co_await host_.YieldAsync();
    if (request.CampaignCode.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "CampaignCode 누락");
    // Zero is accepted for both: the first chapter and the first row are valid positions.
    if (request.ChapterIndex < 0 || request.Row < 0) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, fmt::format("잘못된 값: ChapterIndex={}, Row={}",
                                                                              request.ChapterIndex, request.Row));
    }
    // The reached row is handed over as it is; comparing it with the stored one is left to the
    // campaign record.
    campaign_.Internal_UpdateHighestRow(request.CampaignCode, request.ChapterIndex, request.Row);
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    co_return response;
}

}  // namespace cb::services
