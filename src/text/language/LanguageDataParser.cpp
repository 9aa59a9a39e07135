/*
 * Turns the array named sheetName in a JSON object into a sheet map, skipping rows without a
 * usable "Key" rather than rejecting the whole sheet.
 */
#include "text/language/LanguageDataParser.h"

#include <nlohmann/json.hpp>

#include "text/language/JsonText.h"

namespace cb::text {

LanguageSheet LanguageDataParser::Parse(std::string_view json, std::string_view sheetName) {
    LanguageSheet sheet;
    if (sheetName.empty() || json.find_first_not_of(" \t\r\n") == std::string_view::npos) return sheet;
    // The last argument turns exceptions off, so bad JSON arrives as a discarded value.
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return sheet;
    const auto it = document.find(std::string(sheetName));
    if (it == document.end() || !it->is_array()) return sheet;
    for (const auto& row : *it) {
        if (!row.is_object()) continue;
        const auto key = row.find("Key");
        if (key == row.end()) continue;
        const auto keyText = JsonText::ValueText(*key);
        if (!keyText || keyText->empty()) continue;
        LanguageRow columns;
        for (const auto& [name, value] : row.items()) {
            if (name == "Key") continue;
            columns[name] = JsonText::ValueText(value);
        }
        // A later row with the same key replaces the earlier one entirely; their columns are not
        // merged.
        sheet[*keyText] = std::move(columns);
    }
    return sheet;
}

}  // namespace cb::text
