/*
 * Answers the draw rules by handing cells to SpecDataParser and by asking the lookup bound in
 * SpecCatalog afresh on each call, so newly bound tables take effect without rebuilding this
 * object.
 */
#include "catalog/parse/SpecGachaSource.h"

#include "domain/relic/CardAcquisitionFilter.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"

namespace cb::catalog {

std::optional<cb::profile::GachaData> SpecGachaSource::ParsePoolEntry(std::string_view cell) const {
    return SpecDataParser::ParseGachaPoolEntry(cell);
}

std::optional<cb::profile::PityRule> SpecGachaSource::ParsePityRule(std::string_view cell) const {
    return SpecDataParser::ParsePityRule(cell);
}

std::optional<cb::text::ObtainableItem> SpecGachaSource::ParseObtainItem(std::string_view cell) const {
    return SpecDataParser::ParseObtainItem(cell);
}

bool SpecGachaSource::IsExcludedCard(std::string_view cardCode) const {
    SpecLookup* lookup = SpecCatalog::Current();
    // With no lookup or an empty code the card counts as not excluded, and the filter is not
    // asked.
    if (lookup == nullptr || cardCode.empty()) return false;
    return cb::domain::CardAcquisitionFilter::IsExcluded(lookup->CardObject(cardCode).get());
}

bool SpecGachaSource::CurrencyExists(std::string_view code) const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr && !code.empty() && lookup->CurrencyObject(code) != nullptr;
}

}  // namespace cb::catalog
