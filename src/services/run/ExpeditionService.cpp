/*
 * Turns the time since the last claim into campaign clears and pays them out, and pays extra
 * clears on request for stamina or an ad. Each of the four calls yields to the host, picks the
 * current campaign and fails with NOT_FOUND if there is none. The state and claim calls go from
 * baseline to accrual to rewards, while the fast-forwards roll settlements without touching the
 * baseline. Both reward paths end in Finish, which merges currencies and adds the scout bonus. The
 * paying calls grant first, then update the expedition record, then save, so a failed grant uses
 * up neither accrued time nor a daily use.
 */
#include "services/run/ExpeditionService.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/clock/GameClock.h"
#include "core/common/CommonHelper.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "core/jobs/EventBus.h"
#include "domain/dungeon/Campaign.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/AbilityBonusCache.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserExpeditionData.h"
#include "profile/currency/Currency.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/run/EntryCost.h"

namespace cb::services {
namespace {

// One tick is 100 ns, so an hour is 3600 s times 10,000,000 ticks. It is a double so that Accrue
// keeps fractions of an hour.
constexpr double TicksPerHour = 36'000'000'000.0;
constexpr const char* NoCampaign = "현재 캠페인 없음";
constexpr const char* FastForwardGrantFailed = "즉시클리어 보상 지급 실패";

// Casts the game clock to 100 ns ticks and shifts it by the Unix epoch offset. Baselines are
// stored on this same scale, so they can be subtracted from it directly.
int64_t NowTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(core::GameClock::Now().time_since_epoch());
    return core::CommonHelper::UnixEpochTicks + sinceEpoch.count();
}

// A failed expedition response: the error and an empty reward list.
template <class Response>
Response Fail(std::string_view code, std::string message) {
    auto response = Failed<Response>(code, std::move(message));
    // The requires checks let one template serve responses that carry Rewards, PendingRewards or
    // neither. The list is created empty rather than left unset.
    if constexpr (requires { response.Rewards; }) response.Rewards.emplace();
    if constexpr (requires { response.PendingRewards; }) response.PendingRewards.emplace();
    return response;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundHalfAway(double value) { return static_cast<int32_t>(std::round(value)); }

}  // namespace

ExpeditionService::ExpeditionService(IServiceHost& host, const domain::IIODatabaseService& ioDatabase,
                                     ExpeditionRecords records, IInventoryGateway& inventory,
                                     const domain::IRewardTables& rewardTables, core::IRandomSource& random)
    : host_(host), ioDatabase_(ioDatabase), records_(records), inventory_(inventory), rewardTables_(rewardTables),
      random_(random) {}

// Folds the high and low halves of the baseline together, then spreads and offsets them by the
// index. For halves 1 and 2 the fold is 3, so index 0 gives 3 * 397 = 1191 and index 1 gives 1192.
// The unsigned types make the wrap-around well defined. Changing the formula changes the items
// already shown for a pending claim.
int32_t ExpeditionService::MakeRollSeed(int64_t baselineTicks, int32_t index) {
    const auto bits = static_cast<uint64_t>(baselineTicks);
    const uint32_t folded = static_cast<uint32_t>(bits >> 32) ^ static_cast<uint32_t>(bits);
    return static_cast<int32_t>(folded * 397u + static_cast<uint32_t>(index));
}

// Without a catalog the member defaults stand; with one, they are the fallbacks passed to each
// lookup.
ExpeditionService::Settings ExpeditionService::ReadSettings() {
    Settings settings;
    if (auto* lookup = catalog::SpecCatalog::Current()) {
        settings.HoursPerClear = lookup->ConfigInt("Expedition_HoursPerClear", settings.HoursPerClear);
        settings.MaxAccumHours = lookup->ConfigInt("Expedition_MaxAccumHours", settings.MaxAccumHours);
        settings.StaminaUsesPerDay = lookup->ConfigInt("Expedition_StaminaUsesPerDay", settings.StaminaUsesPerDay);
        settings.AdUsesPerDay = lookup->ConfigInt("Expedition_AdUsesPerDay", settings.AdUsesPerDay);
    }
    // The order matters: HoursPerClear is raised to at least 1 first, because Accrue divides by it
    // and the next line uses it as the floor of the cap. With 30 hours per clear and a cap of 24,
    // the cap becomes 30, so one whole clear can still be reached.
    settings.HoursPerClear = std::max(settings.HoursPerClear, 1);
    settings.MaxAccumHours = std::max(settings.MaxAccumHours, settings.HoursPerClear);
    settings.StaminaUsesPerDay = std::max(settings.StaminaUsesPerDay, 0);
    settings.AdUsesPerDay = std::max(settings.AdUsesPerDay, 0);
    return settings;
}

// Takes the first campaign in table order that is not completed. Once all are completed, the last
// one keeps the expedition going; null is returned for a missing catalog or an empty table.
std::shared_ptr<const domain::Campaign> ExpeditionService::CurrentCampaign() const {
    auto* lookup = catalog::SpecCatalog::Current();
    const auto& all = lookup ? lookup->AllCampaigns() : nullptr;
    if (!all || all->empty()) return nullptr;
    for (const auto& campaign : *all) {
        if (campaign && !records_.Campaign.IsCompleted(campaign->CodeName())) return campaign;
    }
    return all->back();
}

// A stored 0 means that no claim time was set yet. The clock then starts now, so the first accrual
// is near zero instead of jumping to the cap. This writes to the record, even when called from
// GetState.
int64_t ExpeditionService::Baseline() {
    if (records_.Expedition.LastClaimTicks() == 0) records_.Expedition.Internal_SetLastClaimTicks(NowTicks());
    return records_.Expedition.LastClaimTicks();
}

// With 4 hours per clear and a cap of 24, 10 hours away give 2.5 clears, 2 of them whole, and 30
// hours count as 24, or 6 clears. The lower bound of 0 covers a clock that reads earlier than the
// baseline.
ExpeditionService::Accrual ExpeditionService::Accrue(const Settings& settings, int64_t baseline) {
    Accrual accrual;
    const double hours = static_cast<double>(NowTicks() - baseline) / TicksPerHour;
    accrual.Hours = std::clamp(hours, 0.0, static_cast<double>(settings.MaxAccumHours));
    accrual.Clears = accrual.Hours / settings.HoursPerClear;
    accrual.WholeClears = static_cast<int32_t>(std::floor(accrual.Clears));
    return accrual;
}

std::vector<text::ObtainableItem> ExpeditionService::Finish(std::vector<text::ObtainableItem> items) {
    // Currencies summed per code first, in order of first appearance; the rest after them.
    std::vector<std::pair<std::string, int64_t>> sums;
    std::vector<text::ObtainableItem> others;
    for (auto& item : items) {
        if (const auto* currency = item.As<text::CurrencyObtain>()) {
            auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == currency->Code; });
            if (it == sums.end()) {
                sums.emplace_back(currency->Code, currency->Amount);
            } else {
                it->second += currency->Amount;
            }
        } else {
            others.push_back(std::move(item));
        }
    }
    domain::DungeonRewardHelper helper(rewardTables_, random_);
    std::vector<text::ObtainableItem> merged;
    for (const auto& [code, sum] : sums) {
        // The sums are kept in 64 bits and clamped here, so adding up many stacks cannot wrap
        // before the 32-bit amount is made.
        helper.AddCurrency(merged, code, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    }
    merged.insert(merged.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    // The bonus is a percentage applied after merging, so each currency is rounded once. At 10
    // percent, two stacks of 5 merge to 10 and pay 11; raised separately, each would be 5.5,
    // rounded to 6, for 12 in all. Items that are not currency keep their values.
    const int32_t bonus = records_.Abilities.GetScoutRewardBonus();
    if (bonus > 0) {
        for (auto& item : merged) {
            if (!item.As<text::CurrencyObtain>() || item.Value() <= 0) continue;
            const auto product = static_cast<int32_t>(static_cast<uint32_t>(item.Value()) * static_cast<uint32_t>(bonus + 100));
            item.SetValue(RoundHalfAway(product / 100.0));
        }
    }
    return merged;
}

// Coins follow the fractional clears and item rolls only the whole ones: at 2.5 clears and 100
// coins per clear this gives 250 coins and two rolls. A campaign without a reward table yields an
// empty list.
std::vector<text::ObtainableItem> ExpeditionService::AccumulatedRewards(const domain::Campaign& campaign,
                                                                        const Accrual& accrual, int64_t baseline) {
    std::vector<text::ObtainableItem> items;
    const auto rewards = rewardTables_.Campaign(campaign.CodeName());
    if (rewards) {
        domain::DungeonRewardHelper(rewardTables_, random_)
            .AddCurrency(items, "Coin", RoundHalfAway(rewards->RewardCoin * accrual.Clears));
        // Seeds depend only on the baseline and the index, so while the baseline stands, a further
        // whole clear adds a roll without changing the seeds of the earlier ones.
        for (int32_t i = 0; i < accrual.WholeClears; ++i) {
            // Each whole clear rolls from its own seed, so the state and the claim that follows
            // it show the same items, and the shared source is not moved.
            core::SplitMixRandomSource seeded(static_cast<uint32_t>(MakeRollSeed(baseline, i)));
            domain::DungeonRewardHelper(rewardTables_, seeded).ExecuteRollTokens(items, rewards->RewardsSuccess);
        }
    }
    return Finish(std::move(items));
}

// Rolls one full successful settlement per multiplier step from the shared random source, so
// unlike the accrued rewards the result cannot be previewed.
std::vector<text::ObtainableItem> ExpeditionService::FastForwardRewards(const domain::Campaign& campaign) {
    std::vector<text::ObtainableItem> items;
    domain::DungeonRewardHelper helper(rewardTables_, random_);
    for (int32_t i = 0; i < FastForwardMultiplier; ++i) {
        auto settled = helper.RollCampaignSettlement(campaign.CodeName(), true, 0, 0);
        items.insert(items.end(), settled.begin(), settled.end());
    }
    return Finish(std::move(items));
}

template <class Response>
void ExpeditionService::FillUses(Response& response, const Settings& settings) {
    // The floor of 0 is needed because the used count can pass the limit: the unlimited effect
    // skips the check but its uses are still counted. With a limit of 3 and 5 uses, 0 are left.
    response.StaminaUsesLeft = std::max(0, settings.StaminaUsesPerDay - records_.Expedition.StaminaUsedToday());
    response.AdUsesLeft = std::max(0, settings.AdUsesPerDay - records_.Expedition.AdUsedToday());
}

Task<ExpeditionStateResponse> ExpeditionService::GetState() {
    using Response = ExpeditionStateResponse;
    co_await host_.YieldAsync();
    const auto campaign = CurrentCampaign();
    if (!campaign) co_return Fail<Response>(ServiceError::NOT_FOUND, NoCampaign);
    const auto settings = ReadSettings();
    const int64_t baseline = Baseline();
    const auto accrual = Accrue(settings, baseline);
    Response response;
    response.Succeed();
    response.CampaignCode = campaign->CodeName();
    response.AccumHours = accrual.Hours;
    response.MaxAccumHours = settings.MaxAccumHours;
    // Accrue clamps the hours to exactly this cap, so the comparison turns true as soon as the cap
    // is reached.
    response.IsCapped = accrual.Hours >= settings.MaxAccumHours;
    response.PendingRewards = AccumulatedRewards(*campaign, accrual, baseline);
    response.PendingClears = accrual.WholeClears;
    FillUses(response, settings);
    response.StaminaUsesTotal = settings.StaminaUsesPerDay;
    response.AdUsesTotal = settings.AdUsesPerDay;
    const auto cost = ChargedEntryCost(ioDatabase_);
    // The price covers the whole fast-forward: 5 per entry becomes 10 at a multiplier of 2. It is
    // 0 when no entry cost applies.
    response.StaminaCostPerUse = cost ? cost->PerEntry * FastForwardMultiplier : 0;
    response.IsStaminaUnlimited = records_.Abilities.HasEffect("ScoutFastUnlimited");
    co_return response;
}

Task<ExpeditionClaimResponse> ExpeditionService::Claim() {
    using Response = ExpeditionClaimResponse;
    co_await host_.YieldAsync();
    const auto campaign = CurrentCampaign();
    if (!campaign) co_return Fail<Response>(ServiceError::NOT_FOUND, NoCampaign);
    const int64_t baseline = Baseline();
    const auto accrual = Accrue(ReadSettings(), baseline);
    auto rewards = AccumulatedRewards(*campaign, accrual, baseline);
    // An empty list skips the grant but still restarts the clock below. On a failed grant the
    // baseline stays, so a retry uses the same roll seeds.
    if (!rewards.empty() && !co_await inventory_.ApplyObtainablesAsync(rewards, "reward_expedition", "normal", {})) {
        co_return Fail<Response>(ServiceError::GRANT_FAILED, "원정 보상 지급 실패");
    }
    // The clock restarts from now, so neither the hours beyond the cap nor the remainder of an
    // unfinished clear carry over; the coins have already paid for that remainder.
    records_.Expedition.Internal_SetLastClaimTicks(NowTicks());
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    response.ClaimedClears = accrual.WholeClears;
    co_return response;
}

Task<ExpeditionFastForwardResponse> ExpeditionService::FastForwardStamina() {
    using Response = ExpeditionFastForwardResponse;
    co_await host_.YieldAsync();
    const auto campaign = CurrentCampaign();
    if (!campaign) co_return Fail<Response>(ServiceError::NOT_FOUND, NoCampaign);
    const auto settings = ReadSettings();
    // The effect lifts only the daily limit. The stamina cost is still charged and the use still
    // counted.
    const bool unlimited = records_.Abilities.HasEffect("ScoutFastUnlimited");
    if (!unlimited && records_.Expedition.StaminaUsedToday() >= settings.StaminaUsesPerDay) {
        co_return Fail<Response>(ServiceError::LIMIT_EXCEEDED, "스태미너 즉시클리어 일일 한도 소진");
    }
    const auto entry = ChargedEntryCost(ioDatabase_);
    const int32_t cost = entry ? entry->PerEntry * FastForwardMultiplier : 0;
    if (entry) {
        // This check comes first so that the error can name both amounts; the spend below can
        // still fail and has its own message. The local entry keeps the currency object alive
        // while its raw pointer is used across the awaits.
        const int32_t held = records_.Currency.GetCurrencyCount(entry->Currency.get());
        if (held < cost) {
            co_return Fail<Response>(ServiceError::INSUFFICIENT_CURRENCY,
                                     fmt::format("스태미너 부족: 보유 {}, 필요 {}", held, cost));
        }
        if (!co_await inventory_.UseDeferredAsync(entry->Currency.get(), cost, "expedition", "")) {
            co_return Fail<Response>(ServiceError::INSUFFICIENT_CURRENCY, "스태미너 차감 실패");
        }
    }
    auto rewards = FastForwardRewards(*campaign);
    if (!rewards.empty() && !co_await inventory_.ApplyObtainablesAsync(rewards, "reward_expedition", "speed", {})) {
        // The stamina paid for rewards that were not granted: the deferred spend is given back
        // before it reaches the backend, and the use is not counted.
        if (entry) co_await inventory_.AddDeferredAsync(entry->Currency.get(), cost, "expedition", "");
        co_return Fail<Response>(ServiceError::GRANT_FAILED, FastForwardGrantFailed);
    }
    // Counted only once the rewards are granted, and before FillUses, so the response shows the
    // uses left after this one.
    records_.Expedition.Internal_AddStaminaUsed(1);
    core::EventBus::Notify("Expedition.FastForward", 1);
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    FillUses(response, settings);
    response.TotalEntryCost = cost;
    co_return response;
}

Task<ExpeditionFastForwardResponse> ExpeditionService::FastForwardAd() {
    using Response = ExpeditionFastForwardResponse;
    co_await host_.YieldAsync();
    const auto campaign = CurrentCampaign();
    if (!campaign) co_return Fail<Response>(ServiceError::NOT_FOUND, NoCampaign);
    const auto settings = ReadSettings();
    // The ad path has its own daily counter, charges no currency and does not look at the
    // unlimited effect.
    if (records_.Expedition.AdUsedToday() >= settings.AdUsesPerDay) {
        co_return Fail<Response>(ServiceError::LIMIT_EXCEEDED, "광고 즉시클리어 일일 한도 소진");
    }
    auto rewards = FastForwardRewards(*campaign);
    // Nothing was spent here, so a failed grant needs no refund and simply leaves the counter
    // alone.
    if (!rewards.empty() && !co_await inventory_.ApplyObtainablesAsync(rewards, "reward_expedition", "speed_ad", {})) {
        co_return Fail<Response>(ServiceError::GRANT_FAILED, FastForwardGrantFailed);
    }
    records_.Expedition.Internal_AddAdUsed(1);
    core::EventBus::Notify("Expedition.FastForward", 1);
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    response.Rewards = std::move(rewards);
    FillUses(response, settings);
    response.TotalEntryCost = 0;
    co_return response;
}

}  // namespace cb::services
