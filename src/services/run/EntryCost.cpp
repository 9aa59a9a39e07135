/*
 * Resolves the configured entry cost to a currency object and an amount per entry, or to nothing
 * when one of its checks fails.
 */
#include "services/run/EntryCost.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/context/IIODatabaseService.h"
#include "player/content/DungeonEntryConfig.h"
#include "profile/currency/Currency.h"

namespace cb::services {

std::optional<EntryCost> ChargedEntryCost(const domain::IIODatabaseService& ioDatabase) {
    const auto* config = ioDatabase.DungeonEntryConfig();
    if (!config || config->Currency() != player::DungeonEntryConfig::CurrencyType::Currency ||
        config->ItemValue() <= 0) {
        return std::nullopt;
    }
    // With no current catalog the currency stays null, so callers see no cost rather than an
    // error.
    auto* lookup = catalog::SpecCatalog::Current();
    auto currency = lookup ? lookup->CurrencyObject(config->ItemCodeName()) : nullptr;
    if (!currency) return std::nullopt;
    return EntryCost{std::move(currency), config->ItemValue()};
}

}  // namespace cb::services
