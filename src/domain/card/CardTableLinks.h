#pragma once
// What a card reads of the loaded game tables besides its own rows: the objects its texts name
// and its base shop price. The table lookup that makes a card fills these in; a card made
// without them (tests, previews) shows card tokens as "[code]", names no buff in its texts and
// costs the default price.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/card/CardEnums.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class Buff;
class Card;

// The texts and icon of a relic, stat, item or currency a card's text names.
struct CardNounText {
    std::string DisplayName;
    std::string Description;
    std::string IconAtlas;
    std::string IconName;
};

struct CardTableLinks {
    // The card template of a code (null: no such card).
    std::function<std::shared_ptr<const Card>(std::string_view code)> CardTemplates;
    // The buff template of a code (null: no such buff).
    std::function<std::shared_ptr<const Buff>(std::string_view code)> BuffTemplates;
    // A relic, stat, item or currency named by a text (none: no such object).
    std::function<std::optional<CardNounText>(CardExtraInfoType kind, std::string_view code)> Nouns;
    // The base shop price of a card category (none: no tables loaded).
    std::function<std::optional<int32_t>(::cb::tables::CardCategory category)> GradePrice;
};

}  // namespace cb::domain
