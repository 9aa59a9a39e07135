/*
 * Parses settlement rewards into currency, equipment or random rolls, reading the code first and
 * then the fields the tag calls for. Only equipment is settled once parsed, so ItemOf takes that
 * record type alone; the other two keep candidate text.
 */
#include "text/tokens/RollRewardToken.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenReader.h"

namespace cb::text {

std::optional<RollRewardToken> ParseRollRewardToken(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::RollReward(), cell);
    if (!match) return std::nullopt;
    const TokenReader read(*match);
    const auto code = read.Code("Code");
    if (!code) return std::nullopt;
    const std::string& tag = read.Tag();
    if (tag == "Currency") {
        const auto amount = read.Candidates("Amount");
        if (!amount) return std::nullopt;
        return CurrencyRoll{*code, *amount};
    }
    if (tag == "Equip") {
        const auto grade = read.Grade("Grade");
        const auto level = read.Int("GradeLevel");
        // Both must be readable; unlike a pool entry, equipment here carries its own level, which
        // ItemOf passes on.
        if (!grade || !level) return std::nullopt;
        return EquipRoll{*code, *grade, *level};
    }
    // Tags other than "Currency" and "Equip" end here as a random roll.
    const auto count = read.Candidates("Count");
    if (!count) return std::nullopt;
    return RandomRoll{*code, *count};
}

ObtainableItem ItemOf(const EquipRoll& roll) {
    return ObtainableItem::FromEquip(roll.Code, roll.Grade, roll.GradeLevel);
}

}  // namespace cb::text
