#include "text/tokens/ObtainableItemType.h"

#include <array>
#include <utility>

#include "text/tokens/EnumNames.h"

namespace cb::text {
namespace {

constexpr std::array<std::pair<ObtainableItemType, std::string_view>, 5> kNames{{
    {ObtainableItemType::Currency, "Currency"},
    {ObtainableItemType::Equip, "Equip"},
    {ObtainableItemType::Card, "Card"},
    {ObtainableItemType::Buddy, "Buddy"},
    {ObtainableItemType::Random, "Random"},
}};

}  // namespace

std::string_view ToString(ObtainableItemType type) { return EnumToName<ObtainableItemType>(kNames, type); }

std::optional<ObtainableItemType> ObtainableItemTypeFromName(std::string_view name, bool ignoreCase) {
    return EnumFromName<ObtainableItemType>(kNames, name, ignoreCase);
}

}  // namespace cb::text
