#pragma once
// The category of a card (the game tables' enumeration); token cells name it in pity rules
// and offer triggers, and an obtainable card shows a grade derived from it.

#include <optional>
#include <string_view>

#include "tables/schema/SheetEnums.h"

namespace cb::text {

using CardCategory = cb::tables::CardCategory;

std::string_view ToString(CardCategory category);
std::optional<CardCategory> CardCategoryFromName(std::string_view name, bool ignoreCase = false);

}  // namespace cb::text
