/*
 * Flattens a two-level JSON object into a hash map and answers colour lookups from it. TryGet
 * joins its two arguments into a key and searches the table that Map parses on its first call and
 * then keeps. Parse takes all or nothing: the first mistake ends it with an empty table.
 */
#include "text/description/ColorRoles.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace cb::text {

namespace detail {
extern const std::string_view kColorRolesJson;
}  // namespace detail

ColorRoles::Table ColorRoles::Parse(std::string_view json, std::string& error) {
    error.clear();
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return {};
    }
    if (!doc.is_object()) {
        error = "the table must be an object of classes";
        return {};
    }
    Table table;
    for (const auto& [className, fields] : doc.items()) {
        // The bar separates the parts of a key: class "A|B" with field "c" would give the same
        // "A|B|c" as class "A" with field "B|c".
        if (className.empty() || className.find('|') != std::string::npos) {
            error = "class name '" + className + "' is empty or holds '|'";
            return {};
        }
        if (!fields.is_object()) {
            error = "class '" + className + "' must map field names to roles";
            return {};
        }
        for (const auto& [field, role] : fields.items()) {
            const auto parsed = role.is_string() ? TextColorRoleFromName(role.get<std::string>()) : std::nullopt;
            if (field.empty() || !parsed) {
                error = "'" + className + "|" + field + "': the field must be named and its role one of Value, Heal, Mana, Penalty";
                return {};
            }
            table.emplace(className + "|" + field, *parsed);
        }
    }
    return table;
}

const ColorRoles::Table& ColorRoles::Map() {
    static const Table table = [] {
        std::string error;
        Table read = Parse(detail::kColorRolesJson, error);
        // The empty table is kept, so after this one message each lookup answers false.
        if (!error.empty()) cb::log::Error("[ColorRoles] the colour-role table does not read: " + error);
        return read;
    }();
    return table;
}

bool ColorRoles::TryGet(std::string_view className, std::string_view fieldPath, TextColorRole& role) {
    role = TextColorRole::Value;
    if (className.empty() || fieldPath.empty()) return false;
    std::string key;
    key.reserve(className.size() + fieldPath.size() + 1);
    key.append(className).append("|").append(fieldPath);
    const auto& map = Map();
    const auto it = map.find(key);
    if (it == map.end()) return false;
    role = it->second;
    return true;
}

}  // namespace cb::text
