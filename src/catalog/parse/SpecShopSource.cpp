/*
 * Forwards shop queries to SpecDataParser or to the lookup that SpecCatalog holds at the time of
 * the call.
 */
#include "catalog/parse/SpecShopSource.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"

namespace cb::catalog {

std::vector<cb::text::ObtainableItem> SpecShopSource::ParseRewards(std::span<const std::string> cells) const {
    return SpecDataParser::ParseRewards(cells);
}

std::vector<cb::text::ObtainableItem> SpecShopSource::ServerShopCurrencies(std::string_view shopProdKey) const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr ? lookup->ServerShopCurrencies(shopProdKey) : std::vector<cb::text::ObtainableItem>{};
}

const ::cb::tables::AbilityRow* SpecShopSource::Ability(std::string_view code) const {
    SpecLookup* lookup = SpecCatalog::Current();
    if (lookup == nullptr || lookup->Tables() == nullptr || code.empty()) return nullptr;
    for (const auto& row : lookup->Tables()->Ability.All()) {
        // The scan is linear and the first row wins if a code name occurs twice. The pointer leads
        // to a row of the loaded tables, so it must not be kept beyond them.
        if (row.CodeName == code) return &row;
    }
    return nullptr;
}

}  // namespace cb::catalog
