/*
 * Matches a cell against the ability grammar and builds the record its tag names. Fields are read
 * in stages, so each tag requires only the fields its record holds.
 */
#include "text/tokens/AbilityMetaToken.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenReader.h"

namespace cb::text {

std::optional<AbilityMetaToken> ParseAbilityMetaToken(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::AbilityMeta(), cell);
    if (!match) return std::nullopt;
    const TokenReader read(*match);
    const std::string& tag = read.Tag();
    if (tag == "ScoutFastUnlimited") return ScoutFastUnlimitedMeta{};
    if (tag == "AdRemove") return AdRemoveMeta{};
    // The two tags above return first because they carry no Value.
    const auto value = read.Int("Value");
    if (!value) return std::nullopt;
    if (tag == "LobbyDungeonDailyCharge") return LobbyDungeonDailyChargeMeta{*value};
    if (tag == "ScoutReward") return ScoutRewardMeta{*value};
    // Only the currency-specific tags below need a Code.
    const auto code = read.Code("Code");
    if (!code) return std::nullopt;
    if (tag == "DailyCharge") return DailyChargeMeta{*code, *value};
    if (tag == "CurrencyMax") return CurrencyMaxMeta{*code, *value};
    return std::nullopt;
}

}  // namespace cb::text
