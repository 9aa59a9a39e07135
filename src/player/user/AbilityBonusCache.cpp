/*
 * Builds currency bonuses and effect names from the metadata cells of the owned abilities' rows,
 * and keeps the result between reads. Each getter calls EnsureBuilt first, which rebuilds
 * everything when the owned count differs from the one of the last build. One pass over the table
 * fills the two maps, the effect set and the scout bonus together, so they all describe the same
 * set of abilities.
 */
#include "player/user/AbilityBonusCache.h"

#include <algorithm>
#include <limits>

#include "platform/base/Log.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::player {

namespace {
// Adds in 64 bits and clamps, so stacked bonuses stop at the int32 limits instead of overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }
}  // namespace

int32_t AbilityBonusCache::Find(const std::unordered_map<std::string, int32_t>& map, std::string_view code) {
    const auto it = map.find(std::string(code));
    return it == map.end() ? 0 : it->second;
}

// Bonuses for the same currency stack: two owned «CurrencyMax,Coin,5» cells give 10. A zero value
// or an empty code leaves no entry, which Find reads as 0 anyway.
void AbilityBonusCache::AddTo(std::unordered_map<std::string, int32_t>& map, const std::string& code, int32_t value) {
    if (value == 0 || code.empty()) return;
    auto& entry = map[code];
    entry = SaturatingAdd(entry, value);
}

void AbilityBonusCache::EnsureBuilt() {
    if (!abilities_) return;
    const int32_t owned = abilities_->OwnedCount();
    if (built_ && owned == builtForCount_) return;
    auto* lookup = cb::catalog::SpecCatalog::Current();
    // Leaves before built_ is set, so the next getter tries again once the tables are loaded.
    if (!cb::catalog::SpecCatalog::IsLoaded() || !lookup || !lookup->Tables()) return;

    built_ = true;
    builtForCount_ = owned;
    maxBonus_.clear();
    dailyChargeBonus_.clear();
    effectKinds_.clear();
    scoutRewardBonus_ = 0;
    // The old results are already cleared here, so an empty record reads as 0 and false.
    if (owned == 0) return;

    const auto& grammar = cb::text::ObtainTokenGrammar::AbilityMeta();
    for (const auto& row : lookup->Tables()->Ability.All()) {
        if (row.Metadata.empty() || !abilities_->HasAbility(row.CodeName)) continue;
        for (const auto& cell : row.Metadata) {
            // A number field that is not a number refuses the cell like a wrong shape does,
            // instead of granting a default.
            const auto match = cb::text::TokenParse::IsValid(grammar, cell)
                                   ? cb::text::TokenParse::Match(grammar, cell)
                                   : std::nullopt;
            if (!match) {
                // A blank cell is skipped silently; only a cell with text in it is logged.
                if (!IsBlank(cell)) {
                    cb::log::Warning("[AbilityBonusCache] 잘못된 abilityMeta 토큰: '" + cell + "' (ability=" +
                                     row.CodeName + ") → 무시");
                }
                continue;
            }
            const std::string tag = match->Variant().Tag().value_or("");
            // Every matched tag is recorded, so effects without a number, such as «AdRemove», need
            // no branch below and are found by HasEffect.
            effectKinds_.insert(tag);
            if (tag == "CurrencyMax") {
                AddTo(maxBonus_, match->Str("Code"), match->Int("Value"));
            } else if (tag == "DailyCharge") {
                AddTo(dailyChargeBonus_, match->Str("Code"), match->Int("Value"));
            } else if (tag == "LobbyDungeonDailyCharge") {
                // The cell names no currency, so its value goes to the currency of each lobby
                // dungeon; a currency shared by two dungeons gets it twice.
                for (const auto* dungeon : lookup->AllLobbyDungeons()) {
                    if (dungeon) AddTo(dailyChargeBonus_, dungeon->Currency, match->Int("Value"));
                }
            } else if (tag == "ScoutReward") {
                scoutRewardBonus_ = SaturatingAdd(scoutRewardBonus_, match->Int("Value"));
            }
        }
    }
}

int32_t AbilityBonusCache::GetMaxBonus(std::string_view currencyCode) {
    EnsureBuilt();
    return Find(maxBonus_, currencyCode);
}

int32_t AbilityBonusCache::GetDailyChargeBonus(std::string_view currencyCode) {
    EnsureBuilt();
    return Find(dailyChargeBonus_, currencyCode);
}

int32_t AbilityBonusCache::GetScoutRewardBonus() {
    EnsureBuilt();
    return scoutRewardBonus_;
}

bool AbilityBonusCache::HasEffect(std::string_view kind) {
    EnsureBuilt();
    return effectKinds_.contains(kind);
}

}  // namespace cb::player
