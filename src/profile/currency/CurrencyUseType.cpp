/*
 * Converts refill rules to and from names through the tables' own enum helpers, keeping no second
 * name list.
 */
#include "profile/currency/CurrencyUseType.h"

namespace cb::profile {

std::string_view ToString(CurrencyUseType type) { return cb::tables::ToName(type); }

std::optional<CurrencyUseType> CurrencyUseTypeFromName(std::string_view name) {
    return cb::tables::SpecDataEnumHelper::Parse<CurrencyUseType>(name);
}

}  // namespace cb::profile
