/*
 * Parses weighted pool entries and converts those with a settled result into items. Parsing
 * matches the cell against the grammar, reads the code and weight common to the five kinds, then
 * lets the tag choose the remaining field and the record type. FixedItemOf works on the parsed
 * record alone, without the cell text.
 */
#include "text/tokens/RandomPoolToken.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenReader.h"

namespace cb::text {

std::optional<RandomPoolToken> ParseRandomPoolToken(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::RandomPool(), cell);
    if (!match) return std::nullopt;
    const TokenReader read(*match);
    const auto code = read.Code("Code");
    const auto weight = read.Int("Weight");
    // Checked before the tag, so an unreadable code or weight refuses the cell whatever its kind.
    if (!code || !weight) return std::nullopt;
    const std::string& tag = read.Tag();
    if (tag == "Currency") {
        // Stays candidate text in the record; no amount is rolled while parsing.
        const auto amount = read.Candidates("Amount");
        if (!amount) return std::nullopt;
        return WeightedCurrencyRoll{*code, *amount, *weight};
    }
    if (tag == "Equip") {
        const auto grade = read.Grade("Grade");
        if (!grade) return std::nullopt;
        return WeightedEquipRoll{*code, *grade, *weight};
    }
    if (tag == "Card") {
        const auto count = read.Int("Count");
        if (!count) return std::nullopt;
        return WeightedCardRoll{*code, *count, *weight};
    }
    if (tag == "Buddy") {
        const auto amount = read.Int("Amount");
        if (!amount) return std::nullopt;
        return WeightedBuddyRoll{*code, *amount, *weight};
    }
    // Reached by every tag not handled above, so a new kind must get its branch before this point.
    const auto count = read.Candidates("Count");
    if (!count) return std::nullopt;
    return WeightedRandomRoll{*code, *count, *weight};
}

std::optional<ObtainableItem> FixedItemOf(const RandomPoolToken& entry) {
    // get_if gives null unless the entry holds that alternative, so at most one of these branches
    // is taken.
    if (const auto* equip = std::get_if<WeightedEquipRoll>(&entry)) {
        return ObtainableItem::FromEquip(equip->Code, equip->Grade, 0);
    }
    if (const auto* card = std::get_if<WeightedCardRoll>(&entry)) return ObtainableItem::FromCard(card->Code, card->Count);
    if (const auto* buddy = std::get_if<WeightedBuddyRoll>(&entry)) {
        return ObtainableItem::FromBuddy(buddy->Code, buddy->Amount);
    }
    return std::nullopt;
}

}  // namespace cb::text
