#pragma once
// The name table of an enumeration, for the operations that read or write enumerations by name
// (token cells, saves, conversions). C++ has no reflection, so every enumeration that is read by
// name declares its members once, in its own namespace, next to the enumeration:
//
//   enum class Grade : int32_t { Normal = 0, Rare = 1 };
//   inline constexpr cb::core::EnumEntry<Grade> GradeEntries[] = {{Grade::Normal, "Normal"},
//                                                                {Grade::Rare, "Rare"}};
//   constexpr std::span<const cb::core::EnumEntry<Grade>> EnumEntries(Grade) { return GradeEntries; }
//
// EnumEntries is found by argument-dependent lookup. The entries are listed in declaration
// order; the position in that list is the member's index.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace cb::core {

template <class E>
struct EnumEntry {
    E Value;
    std::string_view Name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumEntries(e) } -> std::convertible_to<std::span<const EnumEntry<E>>>;
};

template <NamedEnum E>
constexpr std::span<const EnumEntry<E>> EnumEntriesOf() {
    return EnumEntries(E{});
}

template <NamedEnum E>
constexpr int32_t EnumLength() {
    return static_cast<int32_t>(EnumEntriesOf<E>().size());
}

// The member's declared name, or the empty text for a value that is no member.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& entry : EnumEntriesOf<E>()) {
        if (entry.Value == value) return entry.Name;
    }
    return {};
}

// The member with exactly this name (ordinal, case-sensitive).
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& entry : EnumEntriesOf<E>()) {
        if (entry.Name == name) return entry.Value;
    }
    return std::nullopt;
}

// The member whose name equals this one in any ASCII letter case.
template <NamedEnum E>
constexpr std::optional<E> EnumFromNameIgnoreCase(std::string_view name) {
    constexpr auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& entry : EnumEntriesOf<E>()) {
        if (entry.Name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) same = lower(entry.Name[i]) == lower(name[i]);
        if (same) return entry.Value;
    }
    return std::nullopt;
}

// Whether the value is one of the declared members.
template <NamedEnum E>
constexpr bool EnumIsDefined(E value) {
    for (const auto& entry : EnumEntriesOf<E>()) {
        if (entry.Value == value) return true;
    }
    return false;
}

}  // namespace cb::core
