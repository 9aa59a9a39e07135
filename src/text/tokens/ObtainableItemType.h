/*
 * Declares the item kinds and their name conversions, with streaming built on ToString.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace cb::text {

// What an obtainable item is.
enum class ObtainableItemType : int32_t { Currency = 0, Equip = 1, Card = 2, Buddy = 3, Random = 4 };

std::string_view ToString(ObtainableItemType type);
std::optional<ObtainableItemType> ObtainableItemTypeFromName(std::string_view name, bool ignoreCase = false);

// Prints nothing for a value without a name, since ToString gives an empty view.
inline std::ostream& operator<<(std::ostream& out, ObtainableItemType type) { return out << ToString(type); }

}  // namespace cb::text
