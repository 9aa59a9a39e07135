#pragma once
// The refill rule of a currency (the game tables' enumeration): None 0 (a plain balance,
// seeded once), ResetDay 1 and ResetWeek 2 (raised to the reset charge at the first refresh of
// each day or week), ChargeMinute 3 (one point per so many minutes up to a cap), Gacha 4
// (draw tickets, treated like None). The currency record carries the rules out.

#include <optional>
#include <string_view>

#include "tables/schema/SheetEnums.h"

namespace cb::profile {

using CurrencyUseType = cb::tables::CurrencyUseType;

std::string_view ToString(CurrencyUseType type);
std::optional<CurrencyUseType> CurrencyUseTypeFromName(std::string_view name);

}  // namespace cb::profile
