/*
 * Converts item types to and from their names through one table indexed by the enumeration's
 * numeric value, so both directions stay in step.
 */
#include "text/tokens/ObtainableItemType.h"

#include <array>
#include <utility>

#include "text/tokens/TokenText.h"

namespace cb::text {
namespace {

// Entry order must equal the enumerators' values: position 2 is "Card" both ways.
constexpr std::array<std::string_view, 5> kNames{"Currency", "Equip", "Card", "Buddy", "Random"};

}  // namespace

std::string_view ToString(ObtainableItemType type) {
    const auto index = static_cast<int32_t>(type);
    // A number cast from outside 0 to 4 gives an empty view instead of reading past the table.
    return index >= 0 && index < static_cast<int32_t>(kNames.size()) ? kNames[index] : std::string_view{};
}

std::optional<ObtainableItemType> ObtainableItemTypeFromName(std::string_view name, bool ignoreCase) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (ignoreCase ? TokenText::EqualsIgnoreCase(kNames[i], name) : kNames[i] == name) {
            return static_cast<ObtainableItemType>(i);
        }
    }
    return std::nullopt;
}

}  // namespace cb::text
