/*
 * Turns the number of unlocked ultimate cards into milestone states and pays out a milestone when
 * it is claimed. The query methods compare that number with the catalog's milestone rows and with
 * the claims recorded in ency_. Claim repeats these checks after its yield, sorts the reward
 * tokens by kind, sends the currencies through the ledger, then adds the relics, records the claim
 * and saves. While the ledger call is pending, the code sits in claiming_, because ency_ does not
 * show the claim until the grant has succeeded.
 */
#include "services/growth/EncyclopediaService.h"

#include <fmt/format.h>

#include <set>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "platform/base/Log.h"
#include "player/user/EncyclopediaReward.h"
#include "player/user/UserCardData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserRelicsData.h"
#include "services/growth/CardService.h"
#include "services/growth/IGrowthSignals.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::services {
namespace {

using Milestone = tables::Card_Special_EncyRow;

// Points into the catalog's own list, or is null without a catalog; callers treat null as having
// no milestones.
const std::vector<const Milestone*>* Milestones() {
    auto* lookup = catalog::SpecCatalog::Current();
    return lookup ? &lookup->AllSpecialEncyMilestones() : nullptr;
}

const Milestone* FindMilestone(std::string_view code) {
    const auto* all = Milestones();
    if (!all) return nullptr;
    for (const auto* row : *all) {
        // Rows can be null and are skipped. If a code appears twice, the first row wins.
        if (row && std::string_view(row->CodeName) == code) return row;
    }
    return nullptr;
}

// Unknown milestone codes already reported, kept for the life of the app (main thread only).
std::set<std::string, std::less<>>& WarnedUnknownCodes() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

}  // namespace

EncyclopediaService::EncyclopediaService(IServiceHost& host, IGrowthSignals& signals,
                                         const player::IReadOnlyUserCardData& card,
                                         player::UserEncyclopediaData& ency, player::UserRelicsData& relics,
                                         IInventoryGateway& inventory)
    : host_(host), signals_(signals), card_(card), ency_(ency), relics_(relics), inventory_(inventory) {}

int32_t EncyclopediaService::GetAchievementCount() {
    // Counted anew from the deck and the card record on each call, so there is no stored number to
    // keep in step with unlocks.
    return static_cast<int32_t>(UnlockedUltimateCards(card_).size());
}

std::vector<EncyclopediaMilestoneView> EncyclopediaService::GetMilestones() {
    std::vector<EncyclopediaMilestoneView> views;
    const auto* all = Milestones();
    if (!all) return views;
    // Taken once before the loop, because each count walks the whole deck.
    const int32_t count = GetAchievementCount();
    for (const auto* row : *all) {
        if (!row) continue;
        EncyclopediaMilestoneView view;
        view.CodeName = row->CodeName;
        view.Step = row->Step;
        view.RequiredCount = row->RequiredCount;
        for (const auto& token : row->Rewards) view.Rewards.emplace_back(token);
        view.IconKey = row->Icon_Key;
        // The claim is tested first, so a claimed milestone stays Claimed whatever the count. With
        // 5 cards unlocked, an unclaimed row asking for 5 is Claimable and one asking for 6 is
        // Locked.
        view.State = ency_.IsClaimed(view.CodeName)   ? EncyclopediaMilestoneState::Claimed
                     : count >= row->RequiredCount ? EncyclopediaMilestoneState::Claimable
                                                   : EncyclopediaMilestoneState::Locked;
        views.push_back(std::move(view));
    }
    return views;
}

bool EncyclopediaService::HasClaimable() {
    const auto* all = Milestones();
    if (!all) return false;
    const int32_t count = GetAchievementCount();
    for (const auto* row : *all) {
        if (row && !ency_.IsClaimed(row->CodeName) && count >= row->RequiredCount) return true;
    }
    return false;
}

bool EncyclopediaService::IsClaimable(const std::string& codeName) {
    if (const auto* row = FindMilestone(codeName)) {
        return !ency_.IsClaimed(codeName) && GetAchievementCount() >= row->RequiredCount;
    }
    // An empty code answers false without a log entry. For the others, insert reports true only
    // the first time, which keeps repeated queries from filling the log.
    if (!codeName.empty() && WarnedUnknownCodes().insert(codeName).second) {
        log::Error("[Encyclopedia] 알 수 없는 마일스톤 코드 '" + codeName + "' — RedDot 필터 오타 확인.");
    }
    return false;
}

Task<EncyclopediaClaimResponse> EncyclopediaService::Claim(EncyclopediaClaimRequest request) {
    using Response = EncyclopediaClaimResponse;
    co_await host_.YieldAsync();
    const std::string code = request.CodeName;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "마일스톤 코드 없음");
    const Milestone* row = FindMilestone(code);
    if (!row) co_return Failed<Response>(ServiceError::NOT_FOUND, "마일스톤 없음");
    // ency_ alone would let a second claim through while the first one waits for its grant.
    if (ency_.IsClaimed(code) || claiming_.contains(code)) {
        co_return Failed<Response>(ServiceError::ALREADY_CLAIMED, "이미 수령됨");
    }
    if (GetAchievementCount() < row->RequiredCount) {
        co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, fmt::format("달성 부족 ({}개 필요)", row->RequiredCount));
    }
    // Not checked for null: FindMilestone found a row, which needs a catalog, and nothing has
    // suspended since.
    auto* lookup = catalog::SpecCatalog::Current();
    bool hasStat = false;
    // Shared pointers keep the relics alive while the grant below is suspended.
    std::vector<std::shared_ptr<const domain::Relics>> relics;
    std::vector<text::ObtainableItem> currencies;
    // This loop only collects, so a refused grant has nothing to undo. A token of unknown kind, or
    // a relic or currency code the catalog lacks, adds nothing and does not stop the claim.
    for (const auto& token : row->Rewards) {
        const auto reward = player::EncyclopediaRewardParser::Parse(std::string_view(token));
        const std::string rewardCode = reward.Code.value_or("");
        switch (reward.Kind) {
            // A stat token hands out nothing here; it only asks for UpdateStats once the claim is
            // on record.
            case player::EncyclopediaRewardKind::Stat: hasStat = true; break;
            case player::EncyclopediaRewardKind::Relic:
                if (auto relic = lookup->RelicsObject(rewardCode)) relics.push_back(std::move(relic));
                break;
            case player::EncyclopediaRewardKind::Currency:
                if (lookup->CurrencyObject(rewardCode)) {
                    currencies.push_back(text::ObtainableItem::FromCurrency(text::CurrencyValue(rewardCode, reward.Value)));
                }
                break;
            case player::EncyclopediaRewardKind::Unknown: break;
        }
    }
    if (!currencies.empty()) {
        // Every currency of the milestone goes in one ledger change, and the milestone (with its
        // relics and stats) is recorded only once that change stands, so a refused grant can be
        // claimed again and an applied one cannot be claimed twice.
        claiming_.insert(code);
        const bool granted = co_await inventory_.ApplyObtainablesAsync(std::move(currencies), std::string(GrantReason), code, {});
        claiming_.erase(code);
        if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "마일스톤 보상 지급 실패");
    }
    // A milestone without currencies arrives here with no suspension since the claimed check, so
    // it needs no mark in claiming_.
    for (const auto& relic : relics) relics_.Internal_AddRelics(relic.get());
    ency_.Internal_Claim(code);
    // Must follow Internal_Claim, so that the update runs with the claim already recorded.
    if (hasStat) signals_.UpdateStats();
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Encyclopedia.Claim", 1);
    Response response;
    response.Succeed();
    co_return response;
}

}  // namespace cb::services
