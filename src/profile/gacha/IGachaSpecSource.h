#pragma once
// What the draw rules read of the loaded game tables: the cell parsers of pool entries, pity
// rules and rewards (which check the codes they name and warn about bad cells), the card
// acquisition filter, whether a currency exists, and the obtainable-item lookup by which
// pity targets read an item's grade and card category. The table lookup serves it
// (catalog/parse, SpecGachaSource); a null source reads as "no tables loaded".

#include <optional>
#include <string_view>

#include "profile/gacha/GachaData.h"
#include "profile/gacha/PityRule.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class IGachaSpecSource {
public:
    virtual ~IGachaSpecSource() = default;

    virtual std::optional<GachaData> ParsePoolEntry(std::string_view cell) const = 0;
    virtual std::optional<PityRule> ParsePityRule(std::string_view cell) const = 0;
    virtual std::optional<text::ObtainableItem> ParseObtainItem(std::string_view cell) const = 0;
    // True when the code names a card that may not be obtained (marked not collectible).
    virtual bool IsExcludedCard(std::string_view cardCode) const = 0;
    virtual bool CurrencyExists(std::string_view code) const = 0;
    // Never null.
    virtual const text::IObtainableLookup& Obtainables() const = 0;
};

}  // namespace cb::profile
