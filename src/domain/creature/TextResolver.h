#pragma once
// How creature definitions look their texts up in the player's language: the text of the key,
// or the fallback when the language has none. The table lookup passes the localization
// facade's LocalizeOrValue; an empty resolver shows the fallback (the sheet's own text).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cb::domain {

using TextResolver = std::function<std::string(std::string_view key, std::string_view fallback)>;

// The text key of a sheet text: "<table>.<code>.<column>", none for an empty code.
inline std::optional<std::string> SheetTextKey(std::string_view table, std::string_view code, std::string_view column) {
    if (code.empty()) return std::nullopt;
    std::string key;
    key.reserve(table.size() + code.size() + column.size() + 2);
    key.append(table).append(".").append(code).append(".").append(column);
    return key;
}

inline std::string ResolveText(const TextResolver& resolver, const std::optional<std::string>& key,
                               const std::string& fallback) {
    return key && resolver ? resolver(*key, fallback) : fallback;
}

}  // namespace cb::domain
