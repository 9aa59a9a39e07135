#pragma once
// Member names of the game tables' enumerations as token cells write them: exact, or ignoring
// ASCII case as the table readers accept them. Numeric texts are no names.

#include <optional>
#include <string_view>

#include "tables/schema/SheetEnums.h"
#include "text/tokens/TokenText.h"

namespace cb::text {

template <cb::tables::SheetEnumeration E>
std::optional<E> SheetEnumFromName(std::string_view name, bool ignoreCase) {
    for (const auto& member : cb::tables::SheetEnumTraits<E>::Members) {
        if (ignoreCase ? TokenText::EqualsIgnoreCase(member.Name, name) : member.Name == name) {
            return static_cast<E>(member.Value);
        }
    }
    return std::nullopt;
}

}  // namespace cb::text
