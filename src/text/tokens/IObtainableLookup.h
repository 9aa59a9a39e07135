#pragma once
// What an obtainable item needs of the loaded game tables to show itself: for a kind and a
// code, whether a row exists and its grade, icon and display name. The table lookup
// implements it; tests fake it. Items ask it at every access and cache nothing, so an item
// built before a table reload shows the reloaded row.

#include <optional>
#include <string>
#include <string_view>

#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/IconRef.h"
#include "text/tokens/ObtainableItemType.h"

namespace cb::text {

struct ObtainableInfo {
    // The row's grade (currencies, buddies, random rewards); equipment carries its own grade
    // and cards derive theirs from Category.
    Grade ItemGrade = Grade::C;
    // The row's icon (currencies, equipment, buddies, random rewards); cards use the category
    // icon of the "RandomReward" atlas.
    std::optional<IconRef> Icon;
    std::optional<std::string> DisplayName;
    // Cards only.
    CardCategory Category = CardCategory::Normal;
};

class IObtainableLookup {
public:
    virtual ~IObtainableLookup() = default;
    // The row of that kind and code, or none for an empty code or one that names no row.
    virtual std::optional<ObtainableInfo> Find(ObtainableItemType kind, std::string_view code) const = 0;
};

}  // namespace cb::text
