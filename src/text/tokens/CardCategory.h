#pragma once
// The category of a card; token cells name it in pity rules and offer triggers, and an
// obtainable card shows a grade derived from it.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace cb::text {

enum class CardCategory : int32_t { Normal = 0, Curse = 1, Special = 2, Rare = 3, Hero = 4, Event = 5 };

std::string_view ToString(CardCategory category);
std::optional<CardCategory> CardCategoryFromName(std::string_view name, bool ignoreCase = false);

inline std::ostream& operator<<(std::ostream& out, CardCategory category) {
    return out << ToString(category);
}

}  // namespace cb::text
