#pragma once
// What the shop catalogue reads of the loaded game tables: the reward cell parser (which
// checks the codes it names and warns about bad cells), the currencies a product's backend
// shop row grants, the "Ability" rows and the obtainable-item lookup for reward names. The
// lookup side serves it (catalog/parse, SpecShopSource); a null source reads as "no tables".

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/schema/SheetRecords.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class IShopSpecSource {
public:
    virtual ~IShopSpecSource() = default;
    virtual std::vector<text::ObtainableItem> ParseRewards(std::span<const std::string> cells) const = 0;
    virtual std::vector<text::ObtainableItem> ServerShopCurrencies(std::string_view shopProdKey) const = 0;
    // The first "Ability" row of that code, or null.
    virtual const cb::tables::AbilityRow* Ability(std::string_view code) const = 0;
    virtual const text::IObtainableLookup& Obtainables() const = 0;
};

}  // namespace cb::profile
