#pragma once
// The bonuses the player's owned abilities grant, built from the "Ability" rows' metadata
// cells («CurrencyMax,Coin,5», «DailyCharge,Stamina,1», «LobbyDungeonDailyCharge,1»,
// «ScoutReward,10», «AdRemove», «ScoutFastUnlimited») and kept until the owned count changes.
// Every getter brings the cache up to date first; without loaded tables it keeps what it had.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "player/user/IReadOnlyUserAbilityData.h"

namespace cb::player {

class AbilityBonusCache {
public:
    // The record must outlive the cache; null answers 0 and false everywhere.
    explicit AbilityBonusCache(const IReadOnlyUserAbilityData* abilities) : abilities_(abilities) {}

    int32_t GetMaxBonus(std::string_view currencyCode);
    int32_t GetDailyChargeBonus(std::string_view currencyCode);
    int32_t GetScoutRewardBonus();
    bool HasEffect(std::string_view kind);

private:
    void EnsureBuilt();
    static int32_t Find(const std::unordered_map<std::string, int32_t>& map, std::string_view code);
    static void AddTo(std::unordered_map<std::string, int32_t>& map, const std::string& code, int32_t value);

    const IReadOnlyUserAbilityData* abilities_;
    bool built_ = false;
    std::unordered_map<std::string, int32_t> maxBonus_;
    std::unordered_map<std::string, int32_t> dailyChargeBonus_;
    std::set<std::string, std::less<>> effectKinds_;
    int32_t scoutRewardBonus_ = 0;
    int32_t builtForCount_ = -1;
};

}  // namespace cb::player
