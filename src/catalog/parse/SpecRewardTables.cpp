/*
 * Serves reward rolls from one lookup while hiding the random pools that lead back to themselves.
 * The constructor gathers the pool codes, runs the cycle search over an unfiltered adapter and
 * stores the offending codes in refused_, which RandomRewardObject consults before the lookup. The
 * search runs once, so a new object is needed after the tables change. Card, relic and currency
 * queries answer an empty code themselves instead of passing it on.
 */
#include "catalog/parse/SpecRewardTables.h"

#include <vector>

#include "domain/dungeon/Campaign.h"
#include "domain/relic/CardAcquisitionFilter.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "platform/base/Log.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"

namespace cb::catalog {

namespace {

// Reads the pools straight from the lookup, so the cycle check sees every pool.
class UncheckedPools final : public cb::domain::IRewardTables {
public:
    explicit UncheckedPools(SpecLookup& lookup) : lookup_(lookup) {}
    std::shared_ptr<const cb::domain::RandomReward> RandomRewardObject(std::string_view code) const override {
        return lookup_.RandomRewardObject(code);
    }
    // From here on the answers are fixed: no card is excluded, nothing is a currency and no token
    // parses, so only the pools themselves carry information into the search.
    bool IsCardExcluded(std::string_view) const override { return false; }
    bool IsCurrency(std::string_view) const override { return false; }
    std::optional<cb::text::ObtainableItem> ParseObtainItem(std::string_view) const override { return std::nullopt; }
    std::optional<CampaignRewards> Campaign(std::string_view) const override { return std::nullopt; }
    std::optional<FloorRewards> LobbyDungeonFloor(std::string_view, int32_t) const override { return std::nullopt; }

private:
    SpecLookup& lookup_;
};

}  // namespace

SpecRewardTables::SpecRewardTables(SpecLookup& lookup) : lookup_(lookup) {
    std::vector<std::string> codes;
    // Without loaded tables the list of codes stays empty and the search has no pool to start
    // from.
    if (const auto& tables = lookup_.Tables()) {
        for (const auto& row : tables->RandomReward.All()) {
            if (!row.CodeName.empty()) codes.push_back(row.CodeName);
        }
    }
    const UncheckedPools pools(lookup_);
    for (const auto& line : cb::domain::DungeonRewardHelper::FindPoolCycles(pools, codes)) {
        cb::log::Error("[SpecRewardTables] " + line + " — the pool is refused");
        // The pool code is taken from between the first two single quotes of the message, so the
        // wording that FindPoolCycles returns matters here: in "pool 'A' loops" the quotes stand
        // at 5 and 7, and substr(6, 1) gives "A".
        const auto open = line.find('\'');
        const auto close = line.find('\'', open + 1);
        if (open != std::string::npos && close != std::string::npos) refused_.insert(line.substr(open + 1, close - open - 1));
    }
}

std::shared_ptr<const cb::domain::RandomReward> SpecRewardTables::RandomRewardObject(std::string_view code) const {
    // The set's std::less<> allows a search by string_view without building a string. To the
    // caller a refused pool looks like an unknown one.
    if (refused_.count(code) != 0) return nullptr;
    return lookup_.RandomRewardObject(code);
}

bool SpecRewardTables::IsCardExcluded(std::string_view cardCode) const {
    if (cardCode.empty()) return false;
    return cb::domain::CardAcquisitionFilter::IsExcluded(lookup_.CardObject(cardCode).get());
}

std::shared_ptr<const cb::domain::Card> SpecRewardTables::CardObject(std::string_view code) const {
    return code.empty() ? nullptr : lookup_.CardObject(code);
}

std::shared_ptr<const cb::domain::Relics> SpecRewardTables::RelicObject(std::string_view code) const {
    return code.empty() ? nullptr : lookup_.RelicsObject(code);
}

std::shared_ptr<const cb::profile::Currency> SpecRewardTables::CurrencyObject(std::string_view code) const {
    return code.empty() ? nullptr : lookup_.CurrencyObject(code);
}

bool SpecRewardTables::IsCurrency(std::string_view currencyCode) const {
    return !currencyCode.empty() && lookup_.CurrencyObject(currencyCode) != nullptr;
}

std::optional<cb::text::ObtainableItem> SpecRewardTables::ParseObtainItem(std::string_view token) const {
    // Codes are resolved through the lookup bound in SpecCatalog, not through lookup_. The refused
    // list is not consulted either: a token naming such a pool can still parse, and
    // RandomRewardObject is where it is stopped.
    return SpecDataParser::ParseObtainItem(token);
}

std::optional<SpecRewardTables::CampaignRewards> SpecRewardTables::Campaign(std::string_view campaignCode) const {
    const auto campaign = lookup_.Campaign(campaignCode);
    if (!campaign) return std::nullopt;
    CampaignRewards rewards;
    rewards.RewardCoin = campaign->RewardCoin();
    rewards.RewardsSuccess = campaign->RewardsSuccess();
    rewards.RewardsFail = campaign->RewardsFail();
    // Adds one height per chapter in chapter order, so an index here is also the index in
    // ChapterCodes.
    for (const auto& chapter : campaign->ChapterCodes()) rewards.ChapterBossHeights.push_back(lookup_.DungeonBossFloor(chapter));
    return rewards;
}

std::optional<SpecRewardTables::FloorRewards> SpecRewardTables::LobbyDungeonFloor(std::string_view dungeonCode,
                                                                                  int32_t floor) const {
    const auto* row = lookup_.LobbyDungeonFloor(dungeonCode, floor);
    if (row == nullptr) return std::nullopt;
    return FloorRewards{row->Rewards, row->RewardsFail};
}

}  // namespace cb::catalog
