/*
 * Resolves currency codes, server item ids and buddy codes against the catalog that is current at
 * the time of the call. The other lookups end in ByCode, so they return the same cached Currency
 * objects, which callers borrow and must not delete.
 */
#include "services/ledger/LedgerCurrencies.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/Buddy.h"
#include "profile/currency/Currency.h"

namespace cb::services {

const profile::Currency* LedgerCurrencies::ByCode(std::string_view code) {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup || code.empty()) return nullptr;
    // The lookup caches the object for the life of the loaded tables.
    return lookup->CurrencyObject(code).get();
}

const profile::Currency* LedgerCurrencies::ByItemId(int32_t itemId) {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup || !lookup->Tables()) return nullptr;
    // A linear scan in which the first matching row decides, even when its code resolves to no
    // currency; later rows with that id are not tried.
    for (const auto& row : lookup->Tables()->Of<tables::ServerItemRow>().All()) {
        if (static_cast<int64_t>(row.ItemId) == itemId) return ByCode(row.CodeName);
    }
    return nullptr;
}

std::optional<BuddyFragments> LedgerCurrencies::FragmentsOf(std::string_view buddyCode, int32_t value) {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return std::nullopt;
    const auto buddy = lookup->BuddyObject(buddyCode);
    if (!buddy) return std::nullopt;
    const profile::Currency* currency = ByCode(buddy->FragmentCurrencyCode());
    if (!currency) return std::nullopt;
    // The cast comes before the multiplication so the product is computed in 64 bits: 20 unlock
    // fragments times a value of 3 gives 60, and large values do not overflow int32.
    return BuddyFragments{currency, static_cast<int64_t>(buddy->UnlockFragments()) * value};
}

}  // namespace cb::services
