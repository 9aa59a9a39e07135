#include "text/tokens/CardCategory.h"

#include <array>
#include <utility>

#include "text/tokens/EnumNames.h"

namespace cb::text {
namespace {

constexpr std::array<std::pair<CardCategory, std::string_view>, 6> kNames{{
    {CardCategory::Normal, "Normal"},
    {CardCategory::Curse, "Curse"},
    {CardCategory::Special, "Special"},
    {CardCategory::Rare, "Rare"},
    {CardCategory::Hero, "Hero"},
    {CardCategory::Event, "Event"},
}};

}  // namespace

std::string_view ToString(CardCategory category) { return EnumToName<CardCategory>(kNames, category); }

std::optional<CardCategory> CardCategoryFromName(std::string_view name, bool ignoreCase) {
    return EnumFromName<CardCategory>(kNames, name, ignoreCase);
}

}  // namespace cb::text
