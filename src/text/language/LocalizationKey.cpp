/*
 * Builds dotted localization keys from a table, key parts and a column. Every For overload ends in
 * Join, which holds the rules for when there is no key, and ForField passes Join's result through
 * WithField.
 */
#include "text/language/LocalizationKey.h"

#include <charconv>

namespace cb::text {
namespace {

// A template, so that lists and spans of either string type share one set of rules. Table "Shop",
// column "Name" and parts "7" and "a.b" give "Shop.7.a.b.Name".
template <class Parts>
std::optional<std::string> Join(std::string_view table, std::string_view column, const Parts& parts) {
    if (table.empty() || column.empty() || std::empty(parts)) return std::nullopt;
    std::string key(table);
    for (const auto& part : parts) {
        // An empty part drops the key built so far, so a key with two adjacent dots from a missing
        // part is not produced.
        if (std::string_view(part).empty()) return std::nullopt;
        key += '.';
        key += part;
    }
    key += '.';
    key += column;
    return key;
}

// Takes the key by value and extends it in place; a missing key stays missing.
std::optional<std::string> WithField(std::optional<std::string> key, std::string_view field) {
    if (!key || field.empty()) return std::nullopt;
    *key += '.';
    *key += field;
    return key;
}

}  // namespace

std::optional<std::string> LocalizationKey::For(std::string_view table, std::string_view column,
                                                std::initializer_list<std::string_view> pkParts) {
    return Join(table, column, pkParts);
}

std::optional<std::string> LocalizationKey::For(std::string_view table, std::string_view column,
                                                std::span<const std::string> pkParts) {
    return Join(table, column, pkParts);
}

std::optional<std::string> LocalizationKey::For(std::string_view table, std::string_view column,
                                                std::span<const std::string_view> pkParts) {
    return Join(table, column, pkParts);
}

std::optional<std::string> LocalizationKey::For(std::string_view table, std::string_view column,
                                                std::string_view pk0, int32_t pk1) {
    // The longest int32_t, "-2147483648", has 11 characters, so to_chars cannot run out of room
    // and its error code can be ignored.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, pk1);
    (void)ec;
    const std::string_view second(digits, static_cast<size_t>(end - digits));
    // The list type is spelled out because a template parameter cannot be deduced from bare
    // braces. Join copies the digits while the local buffer is still alive.
    return Join(table, column, std::initializer_list<std::string_view>{pk0, second});
}

std::optional<std::string> LocalizationKey::ForField(std::string_view table, std::string_view column,
                                                     std::string_view field,
                                                     std::initializer_list<std::string_view> pkParts) {
    return WithField(Join(table, column, pkParts), field);
}

std::optional<std::string> LocalizationKey::ForField(std::string_view table, std::string_view column,
                                                     std::string_view field,
                                                     std::span<const std::string> pkParts) {
    return WithField(Join(table, column, pkParts), field);
}

}  // namespace cb::text
