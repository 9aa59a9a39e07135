#pragma once
// The idle expedition: time away accrues clears of the player's current campaign up to a cap;
// a claim pays the accrued coins and the item rolls of the whole clears, and a fast-forward
// pays two clears at once for stamina or an ad, a limited number of times a day.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "services/contracts/RunServices.h"

namespace cb::player {
class AbilityBonusCache;
class IReadOnlyUserCampaignData;
class UserCurrencyData;
class UserExpeditionData;
}  // namespace cb::player

namespace cb::domain {
class Campaign;
class IIODatabaseService;
class IRewardTables;
}  // namespace cb::domain

namespace cb::core {
class IRandomSource;
}

namespace cb::services {

class IServiceHost;
class IInventoryGateway;

struct ExpeditionRecords {
    player::UserCurrencyData& Currency;
    player::UserExpeditionData& Expedition;
    const player::IReadOnlyUserCampaignData& Campaign;
    player::AbilityBonusCache& Abilities;
};

class ExpeditionService final : public IExpeditionService {
public:
    static constexpr int32_t FastForwardMultiplier = 2;

    // random: the unseeded source of the fast-forward rolls; the accrued rolls are seeded from
    // the claim baseline and leave it untouched.
    ExpeditionService(IServiceHost& host, const domain::IIODatabaseService& ioDatabase, ExpeditionRecords records,
                      IInventoryGateway& inventory, const domain::IRewardTables& rewardTables,
                      core::IRandomSource& random);

    Task<ExpeditionStateResponse> GetState() override;
    Task<ExpeditionClaimResponse> Claim() override;
    Task<ExpeditionFastForwardResponse> FastForwardStamina() override;
    Task<ExpeditionFastForwardResponse> FastForwardAd() override;

    // The roll seed of whole clear `index` over a baseline, in wrapping 32-bit arithmetic.
    static int32_t MakeRollSeed(int64_t baselineTicks, int32_t index);

private:
    struct Settings {
        int32_t HoursPerClear = 4;
        int32_t MaxAccumHours = 24;
        int32_t StaminaUsesPerDay = 3;
        int32_t AdUsesPerDay = 2;
    };
    struct Accrual {
        double Hours = 0;
        int32_t WholeClears = 0;
        double Clears = 0;
    };
    static Settings ReadSettings();
    std::shared_ptr<const domain::Campaign> CurrentCampaign() const;
    int64_t Baseline();
    static Accrual Accrue(const Settings& settings, int64_t baseline);
    std::vector<text::ObtainableItem> AccumulatedRewards(const domain::Campaign& campaign, const Accrual& accrual,
                                                         int64_t baseline);
    std::vector<text::ObtainableItem> FastForwardRewards(const domain::Campaign& campaign);
    std::vector<text::ObtainableItem> Finish(std::vector<text::ObtainableItem> items);
    template <class Response>
    void FillUses(Response& response, const Settings& settings);

    IServiceHost& host_;
    const domain::IIODatabaseService& ioDatabase_;
    ExpeditionRecords records_;
    IInventoryGateway& inventory_;
    const domain::IRewardTables& rewardTables_;
    core::IRandomSource& random_;
};

}  // namespace cb::services
