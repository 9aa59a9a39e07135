#pragma once
// The 19 enumerations that sheet columns are typed by, expanded from Sheets.def, with their
// name tables. Every enumeration is 32-bit and its members run 0, 1, 2, ... without gaps, so
// "is this integer a member" is a range check.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace cb::tables {

#define CB_ENUM_BEGIN(Enum) enum class Enum : std::int32_t {
#define CB_ENUM_MEMBER(Enum, Member, Value) Member = Value,
#define CB_ENUM_END(Enum) \
    }                     \
    ;
#include "tables/schema/Sheets.def"

struct SheetEnumMember {
    std::string_view Name;
    std::int32_t Value;
};

// SheetEnumTraits<E>: Name, Members (in value order) and Count of one sheet enumeration.
template <class E>
struct SheetEnumTraits;

#define CB_ENUM_BEGIN(Enum)                                  \
    template <>                                              \
    struct SheetEnumTraits<Enum> {                           \
        static constexpr std::string_view Name = #Enum;      \
        static constexpr SheetEnumMember Members[] = {
#define CB_ENUM_MEMBER(Enum, Member, Value) {#Member, Value},
#define CB_ENUM_END(Enum)                                                              \
    }                                                                                  \
    ;                                                                                  \
    static constexpr std::int32_t Count = static_cast<std::int32_t>(std::size(Members)); \
    }                                                                                  \
    ;
#include "tables/schema/Sheets.def"

template <class E>
concept SheetEnumeration = requires { SheetEnumTraits<E>::Count; };

namespace detail {
template <class E>
constexpr bool MembersAreDense() {
    for (std::int32_t i = 0; i < SheetEnumTraits<E>::Count; ++i) {
        if (SheetEnumTraits<E>::Members[i].Value != i) return false;
    }
    return true;
}
}  // namespace detail

#define CB_ENUM_BEGIN(Enum) \
    static_assert(detail::MembersAreDense<Enum>(), #Enum " must number its members 0, 1, 2, ...");
#include "tables/schema/Sheets.def"

// Whether the value is one of the enumeration's members.
template <SheetEnumeration E>
constexpr bool IsDefined(E value) {
    const auto v = static_cast<std::int32_t>(value);
    return v >= 0 && v < SheetEnumTraits<E>::Count;
}

// The member's name, or the empty text for a value that is no member.
template <SheetEnumeration E>
constexpr std::string_view ToName(E value) {
    return IsDefined(value) ? SheetEnumTraits<E>::Members[static_cast<std::int32_t>(value)].Name
                            : std::string_view{};
}

// Enumeration values by exact (case-sensitive) member name.
struct SpecDataEnumHelper {
    template <SheetEnumeration E>
    static constexpr std::optional<E> Parse(std::string_view name) {
        for (const auto& member : SheetEnumTraits<E>::Members) {
            if (member.Name == name) return static_cast<E>(member.Value);
        }
        return std::nullopt;
    }

    // The values of the texts that name a member, in order; the others are passed over.
    template <SheetEnumeration E, class Texts>
    static std::vector<E> ParseAll(const Texts& names) {
        std::vector<E> out;
        for (const auto& name : names) {
            if (auto value = Parse<E>(std::string_view(name))) out.push_back(*value);
        }
        return out;
    }
};

}  // namespace cb::tables
