#pragma once
// What the reward rolls read of the game tables. The table lookup implements it over the loaded
// tables (catalog side); tests give small fakes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/relic/RandomReward.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {
class Currency;
}

namespace cb::domain {

class Card;
class Relics;

class IRewardTables {
public:
    virtual ~IRewardTables() = default;

    // The random reward pool of that code, or null.
    virtual std::shared_ptr<const RandomReward> RandomRewardObject(std::string_view code) const = 0;
    // Whether a card of that code is kept out of rewards (a row that is not collectible); false
    // for an empty code or one that names no card.
    virtual bool IsCardExcluded(std::string_view cardCode) const = 0;
    // Whether the code names a currency.
    virtual bool IsCurrency(std::string_view currencyCode) const = 0;
    // The reward token read as an item (equipment, card, buddy), or none.
    virtual std::optional<text::ObtainableItem> ParseObtainItem(std::string_view token) const = 0;

    // What a finished campaign run is paid from.
    struct CampaignRewards {
        int32_t RewardCoin = 0;
        std::vector<std::string> RewardsSuccess;
        std::vector<std::string> RewardsFail;
        // The boss height of each chapter, in chapter order.
        std::vector<int32_t> ChapterBossHeights;
    };
    virtual std::optional<CampaignRewards> Campaign(std::string_view campaignCode) const = 0;

    // The reward tokens of one lobby dungeon floor, or none for no such floor.
    struct FloorRewards {
        std::vector<std::string> Rewards;
        std::vector<std::string> RewardsFail;
    };
    virtual std::optional<FloorRewards> LobbyDungeonFloor(std::string_view dungeonCode, int32_t floor) const = 0;

    // The table templates by code name, or null (room rewards resolve their codes with them).
    virtual std::shared_ptr<const Card> CardObject(std::string_view /*code*/) const { return nullptr; }
    virtual std::shared_ptr<const Relics> RelicObject(std::string_view /*code*/) const { return nullptr; }
    virtual std::shared_ptr<const profile::Currency> CurrencyObject(std::string_view /*code*/) const { return nullptr; }
};

}  // namespace cb::domain
