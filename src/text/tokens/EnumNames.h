#pragma once
// Name table of an enumeration: member to name, and name to member (exact or ignoring ASCII
// case, as token cells and table columns write member names). Numeric texts are not names.

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "text/tokens/TokenText.h"

namespace cb::text {

template <class E>
using EnumNameTable = std::span<const std::pair<E, std::string_view>>;

template <class E>
std::string_view EnumToName(EnumNameTable<E> table, E value) {
    for (const auto& [member, name] : table) {
        if (member == value) return name;
    }
    return {};
}

template <class E>
std::optional<E> EnumFromName(EnumNameTable<E> table, std::string_view name, bool ignoreCase) {
    for (const auto& [member, memberName] : table) {
        if (ignoreCase ? TokenText::EqualsIgnoreCase(memberName, name) : memberName == name) return member;
    }
    return std::nullopt;
}

}  // namespace cb::text
