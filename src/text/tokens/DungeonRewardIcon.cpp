/*
 * Reads a reward icon cell through the grammar and picks the record by its tag, with Code required
 * for both.
 */
#include "text/tokens/DungeonRewardIcon.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenReader.h"

namespace cb::text {

std::optional<DungeonRewardIcon> ParseDungeonRewardIcon(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::DungeonRewardIcons(), cell);
    if (!match) return std::nullopt;
    const TokenReader read(*match);
    const auto code = read.Code("Code");
    if (!code) return std::nullopt;
    // Random returns before the grade is read because its record has none.
    if (read.Tag() == "Random") return RandomRewardIcon{*code};
    const auto grade = read.Grade("Grade");
    if (!grade) return std::nullopt;
    return CurrencyRewardIcon{*code, *grade};
}

}  // namespace cb::text
