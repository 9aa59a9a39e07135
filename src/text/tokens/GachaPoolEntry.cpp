/*
 * Parses weighted pool cells and splits each entry into its reward and its weight. The parser
 * picks the variant by tag, and ItemOf and WeightOf then work on that variant alone, without the
 * cell text.
 */
#include "text/tokens/GachaPoolEntry.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenReader.h"

namespace cb::text {

std::optional<GachaPoolEntry> ParseGachaPoolEntry(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::GachaPool(), cell);
    if (!match) return std::nullopt;
    const TokenReader read(*match);
    const auto code = read.Code("Code");
    const auto weight = read.Int("Weight");
    // Code and Weight are common to all four entries, so they are checked once before the tag is
    // looked at.
    if (!code || !weight) return std::nullopt;
    const std::string& tag = read.Tag();
    if (tag == "Currency") {
        const auto amount = read.Int("Amount");
        if (!amount) return std::nullopt;
        return CurrencyPoolEntry{*code, *amount, *weight};
    }
    if (tag == "Equip") {
        const auto grade = read.Grade("Grade");
        if (!grade) return std::nullopt;
        return EquipPoolEntry{*code, *grade, *weight};
    }
    if (tag == "Card") return CardPoolEntry{*code, *weight};
    // Any remaining tag becomes a buddy entry, so a tag added to the grammar needs its own branch
    // above.
    return BuddyPoolEntry{*code, *weight};
}

ObtainableItem ItemOf(const GachaPoolEntry& entry) {
    if (const auto* currency = std::get_if<CurrencyPoolEntry>(&entry)) {
        return ObtainableItem(CurrencyObtain(currency->Code, currency->Amount));
    }
    if (const auto* equip = std::get_if<EquipPoolEntry>(&entry)) {
        return ObtainableItem::FromEquip(equip->Code, equip->Grade, 0);
    }
    if (const auto* card = std::get_if<CardPoolEntry>(&entry)) return ObtainableItem::FromCard(card->Code, 1);
    return ObtainableItem::FromBuddy(std::get<BuddyPoolEntry>(entry).Code, 1);
}

int32_t WeightOf(const GachaPoolEntry& entry) {
    // Compiles only while each alternative has a Weight member convertible to the same return
    // type.
    return std::visit([](const auto& e) { return e.Weight; }, entry);
}

}  // namespace cb::text
