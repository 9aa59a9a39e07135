#include "domain/creature/Buddy.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::domain {

namespace {
int32_t LevelBonus(int32_t def, int32_t perLevel, int32_t level) {
    const int64_t v = static_cast<int64_t>(def) + static_cast<int64_t>(perLevel) * (std::max(level, 1) - 1);
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

Buddy::Buddy(cb::tables::BuddyRow row) : row_(std::move(row)) {}

int32_t Buddy::AscendCost(int32_t currentTier) const {
    if (currentTier < 0 || currentTier >= MaxTier()) return 0;
    return row_.FragmentCosts[static_cast<size_t>(currentTier)];
}

int32_t Buddy::PlayerHpBonus(int32_t level) const { return LevelBonus(row_.Hp_Def, row_.Hp_Level, level); }

int32_t Buddy::PlayerAtkBonus(int32_t level) const { return LevelBonus(row_.Atk_Def, row_.Atk_Level, level); }

std::vector<std::pair<std::string, int32_t>> Buddy::PlayerStatsAt(int32_t tier) const {
    std::vector<std::pair<std::string, int32_t>> stats;
    const auto& grammar = cb::text::ObtainTokenGrammar::BuddyTier();
    for (const auto& cell : row_.TierBonus) {
        if (!cb::text::TokenParse::IsValid(grammar, cell)) continue;
        const auto match = cb::text::TokenParse::Match(grammar, cell);
        if (!match || match->Variant().Tag() != "PlayerStat") continue;
        const std::string code = match->Str("StatCode");
        if (code.empty() || match->Int("Tier") > tier) continue;
        stats.emplace_back(code, match->Int("Value"));
    }
    return stats;
}

}  // namespace cb::domain
