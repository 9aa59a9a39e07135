#pragma once
// Reads one sheet of the language table for the sheet checks: key to (column to text).
// Texts keep their text form; a JSON null is none. Anything malformed gives an empty map.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cb::text {

using LanguageRow = std::map<std::string, std::optional<std::string>, std::less<>>;
using LanguageSheet = std::map<std::string, LanguageRow, std::less<>>;

class LanguageDataParser {
public:
    static LanguageSheet Parse(std::string_view json, std::string_view sheetName);
};

}  // namespace cb::text
