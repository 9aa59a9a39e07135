#pragma once
// The loaded game tables as the reward rolls see them (domain::IRewardTables), over one lookup.
// Built after each table load: random reward pools that roll themselves, directly or through
// other pools, are refused here with one error line each, so a roll never meets them.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "domain/relic/reward/IRewardTables.h"

namespace cb::catalog {

class SpecLookup;

class SpecRewardTables final : public cb::domain::IRewardTables {
public:
    // lookup must outlive this object and not be rebuilt under it.
    explicit SpecRewardTables(SpecLookup& lookup);

    std::shared_ptr<const cb::domain::RandomReward> RandomRewardObject(std::string_view code) const override;
    bool IsCardExcluded(std::string_view cardCode) const override;
    bool IsCurrency(std::string_view currencyCode) const override;
    std::optional<cb::text::ObtainableItem> ParseObtainItem(std::string_view token) const override;
    std::optional<CampaignRewards> Campaign(std::string_view campaignCode) const override;
    std::optional<FloorRewards> LobbyDungeonFloor(std::string_view dungeonCode, int32_t floor) const override;
    std::shared_ptr<const cb::domain::Card> CardObject(std::string_view code) const override;
    std::shared_ptr<const cb::domain::Relics> RelicObject(std::string_view code) const override;
    std::shared_ptr<const cb::profile::Currency> CurrencyObject(std::string_view code) const override;

    // The pools refused for rolling themselves.
    const std::set<std::string, std::less<>>& RefusedPools() const { return refused_; }

private:
    SpecLookup& lookup_;
    std::set<std::string, std::less<>> refused_;
};

}  // namespace cb::catalog
