#pragma once
// General-purpose operations without game rules: invariant number parsing and formatting,
// the dates of player records (Unix seconds, with the older text formats still read),
// enumeration operations over name tables, small text operations, Base64, the shuffle with an
// injected random source and dictionary helpers. The JSON operations are in CommonHelperJson.h,
// so that this header stays light.
//
// Parsing and formatting never depend on the machine's locale. Diagnostic lines that these
// operations write themselves ("CommonHelper Parse Error ...") go to standard output, not to the
// game's log.

#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/common/CompositeFormat.h"
#include "core/common/EnumTraits.h"
#include "core/common/FormatArg.h"

namespace cb::core::CommonHelper {

// ---- Constants ------------------------------------------------------------------------------

// 1970-01-01 00:00:00 in 100-nanosecond ticks counted from 0001-01-01.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59 UTC in Unix seconds: the latest date a stored number may name.
inline constexpr int64_t MaxEpochSeconds = 253'402'300'799;
// The exact older date formats still read, in the order they are tried (device local time).
inline constexpr std::array<std::string_view, 2> LegacyDateFormats = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"};

// Date-times are UTC instants at second precision.
using DateTime = std::chrono::sys_seconds;
// 0001-01-01 00:00:00 UTC: the date of a text that could not be read.
inline constexpr DateTime DefaultDateTime{std::chrono::seconds{-62'135'596'800}};

// ---- Formatting and parsing -----------------------------------------------------------------

// The text formatted with the invariant rules of CompositeFormat. On a format failure it writes
// the failure's message and "CommonHelper Format_H Error\nformat : <format>" to standard output
// and returns the format unchanged.
std::string Format_H(std::string_view format, std::span<const FormatArg> args);

template <class... A>
    requires(std::constructible_from<FormatArg, const A&> && ...)
std::string Format_H(std::string_view format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return Format_H(format, std::span<const FormatArg>(list.data(), list.size()));
}

// A 32-bit integer: optional surrounding white space (tab to carriage return, space) and one
// leading sign. Gives false, and leaves v at 0, for anything else or an out-of-range number.
bool IntTryParse(std::string_view s, int32_t& v);

// IntTryParse's rules for a 64-bit integer (Unix seconds, stored offsets).
bool Int64TryParse(std::string_view s, int64_t& v);

// The text without the white space that number parsing allows around a number (tab to carriage
// return, space).
std::string_view TrimNumberWhite(std::string_view s);

// As IntTryParse; 0 on failure, and when isDebug "CommonHelper Parse Error\nvalue : <value>".
int32_t IntParse(std::string_view value, bool isDebug);

// A 32-bit float: optional surrounding white space, one leading sign, digits with optional ","
// group separators before the decimal point, an optional "." fraction and an optional exponent;
// also "Infinity" and "NaN" in any letter case. Numbers beyond the float range give an infinity.
// 0 on failure, and when isDebug the same line as IntParse.
float FloatParse(std::string_view value, bool isDebug);

// The float reading of FloatParse without the fallback.
bool FloatTryParse(std::string_view s, float& v);

// The value as an int32 when it reads as one, else as a float when it reads as one, else the text.
std::variant<int32_t, float, std::string> AutoParse(std::string_view value);

// Whether the text reads as a float (FloatParse's rules).
bool IsNumber(std::string_view value);

// ---- Dates ----------------------------------------------------------------------------------

// The instant as decimal Unix seconds, truncated toward zero ("-" for dates before 1970).
template <class Duration>
std::string ToString_H(std::chrono::sys_time<Duration> dateTime) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch()).count();
    return std::to_string(seconds);
}

// The instant of a stored date: decimal Unix seconds 0 to MaxEpochSeconds (optional white space
// and sign); else one of LegacyDateFormats read as the device's local time; else
// DefaultDateTime, writing "CommonHelper ToDateTime Error\nstr : <str>" when isDebug.
DateTime ToDateTime_H(std::string_view str, bool isDebug);

// ---- Enumerations (over the enumeration's name table, see EnumTraits.h) --------------------

template <NamedEnum E>
constexpr int32_t GetEnumLength() {
    return EnumLength<E>();
}

// Whether the text is the exact name of a member.
template <NamedEnum E>
bool ExistEnumData(std::string_view enumData) {
    return EnumFromName<E>(enumData).has_value();
}

namespace detail {
void WriteParseError(std::string_view value);
template <class E>
std::string ValueText(E value) {
    return std::to_string(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}
}  // namespace detail

// The member with exactly this name; otherwise the value 0, with the parse line when isDebug.
template <NamedEnum E>
E EnumParse(std::string_view value, bool isDebug) {
    if (auto member = EnumFromName<E>(value)) return *member;
    if (isDebug) detail::WriteParseError(value);
    return E{};
}

// The member whose name matches in any letter case; on failure value becomes 0.
template <NamedEnum E>
bool EnumTryParse(std::string_view s, E& value) {
    if (auto member = EnumFromNameIgnoreCase<E>(s)) {
        value = *member;
        return true;
    }
    value = E{};
    return false;
}

// The value, taken as an index, clamped into [0, length - 1]. An enumeration without members
// has no such range: that is a caller fault and throws std::invalid_argument (after the parse
// line when isDebug).
template <NamedEnum E>
E EnumClamp(int64_t value, bool isDebug = true) {
    const int64_t length = EnumLength<E>();
    if (length == 0) {
        if (isDebug) detail::WriteParseError(std::to_string(value));
        throw std::invalid_argument("[CommonHelper] EnumClamp: the enumeration has no members");
    }
    const int64_t clamped = value < 0 ? 0 : (value > length - 1 ? length - 1 : value);
    return static_cast<E>(clamped);
}
template <NamedEnum E>
E EnumClamp(E value, bool isDebug = true) {
    return EnumClamp<E>(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)), isDebug);
}

// The value modulo the number of members, keeping the sign of the value (-1 stays -1); an
// enumeration without members gives the value unchanged.
template <NamedEnum E>
E EnumInRemain(int64_t value, bool /*isDebug*/) {
    const int64_t length = EnumLength<E>();
    if (length == 0) return static_cast<E>(value);
    return static_cast<E>(value % length);
}
template <NamedEnum E>
E EnumInRemain(E value, bool isDebug) {
    return EnumInRemain<E>(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)), isDebug);
}

// The next member by index; the last one wraps to the first.
template <NamedEnum E>
E EnumNext(E value, bool isDebug) {
    return EnumInRemain<E>(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)) + 1, isDebug);
}

// ---- Texts ----------------------------------------------------------------------------------
// Lengths count UTF-16 code units (a character beyond U+FFFF counts two), as the stored texts'
// authoring tools do. Letter case changes apply to ASCII letters.

// The first lowerLen characters lower-cased, the rest unchanged; the value itself when lowerLen
// exceeds its length.
std::string ToLower_H(std::string_view value, int32_t lowerLen = 1);
std::string ToUpper_H(std::string_view value, int32_t lowerLen = 1);

// Keeps ASCII letters and digits, white space and Hangul syllables (U+AC00 to U+D7A3), then
// drops carriage returns, line feeds and tabs. Text that is not valid UTF-8 is returned unchanged
// after "GetReplaceRegex Error\nvalue : <value>" on standard output.
std::string GetReplaceRegex(std::string_view value);
bool IsRegex(std::string_view value);

// Removes every carriage return, line feed, tab and space.
std::string GetReplaceRNT(std::string_view value);

// Each two-character escape "\\n" (a backslash and an n, as table cells write a line break)
// becomes a line feed; everything else is kept.
std::string UnescapeLineBreaks(std::string_view value);

// Removes runs of three backslashes (from the left), then makes pairs one, then removes '"'.
std::string RemoveSemi(std::string_view path);

// Standard Base64 (RFC 4648, with padding) of the text's bytes.
std::string Base64Encode(std::string_view data);
// The decoded bytes as UTF-8 text, invalid sequences replaced by U+FFFD. White space is
// ignored. Throws std::invalid_argument "Error in Base64Decode: ..." for anything that is not
// Base64.
std::string Base64Decode(std::string_view data);

// ---- Collections ----------------------------------------------------------------------------

// Shuffles in place (Fisher-Yates from the back). nextIndex(n) must give a uniform integer in
// [0, n); the random source is always the caller's, so a shuffle can be replayed from a seed.
// A list of fewer than two items draws nothing. An index out of range throws std::out_of_range.
template <class T, class NextIndex>
    requires std::invocable<NextIndex&, int32_t>
void Shuffle(std::vector<T>& list, NextIndex&& nextIndex) {
    auto n = static_cast<int32_t>(list.size());
    while (n > 1) {
        const auto k = static_cast<int64_t>(nextIndex(n));
        if (k < 0 || k >= n) throw std::out_of_range("[CommonHelper] Shuffle: the random source gave an index out of range");
        --n;
        using std::swap;
        swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

namespace detail {
template <class T>
std::string ToText(const T& value) {
    if constexpr (NamedEnum<T>) {
        const auto name = EnumName(value);
        return name.empty() ? ValueText(value) : std::string(name);
    } else {
        return CompositeFormat::FormatValue(FormatArg(value), {});
    }
}
}  // namespace detail

template <class Map>
concept Dictionary = requires(const Map& m) {
    typename Map::key_type;
    typename Map::mapped_type;
    m.begin()->first;
    m.begin()->second;
};

// "<key> : <value>\n" for every entry in the map's own order; empty for an empty map.
template <Dictionary Map>
std::string ToString_H(const Map& dictionary) {
    std::string out;
    for (const auto& [key, value] : dictionary) {
        out += detail::ToText(key);
        out += " : ";
        out += detail::ToText(value);
        out += '\n';
    }
    return out;
}

// With force: sets the key (adding or replacing) and gives true. Without: adds only an absent key
// and gives whether it added.
template <Dictionary Map, class K, class V>
bool TryAdd_H(Map& dictionary, K&& key, V&& value, bool force) {
    if (force) {
        dictionary.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
        return true;
    }
    return dictionary.try_emplace(std::forward<K>(key), std::forward<V>(value)).second;
}

// The stored value, or the fallback: -1 for int32 and float values, the empty text for texts,
// the value type's default otherwise.
template <Dictionary Map, class K>
typename Map::mapped_type TryGet_H(const Map& dictionary, const K& key) {
    using V = typename Map::mapped_type;
    if (auto it = dictionary.find(key); it != dictionary.end()) return it->second;
    if constexpr (std::same_as<V, int32_t>) return -1;
    else if constexpr (std::same_as<V, float>) return -1.0f;
    else return V{};
}

template <Dictionary Map, class K>
typename Map::mapped_type TryGet_H(const Map& dictionary, const K& key, typename Map::mapped_type defaultValue) {
    if (auto it = dictionary.find(key); it != dictionary.end()) return it->second;
    return defaultValue;
}

}  // namespace cb::core::CommonHelper
