#pragma once
// The text form of language-table values that are not strings: integers in decimal, other
// numbers in their shortest round-trip form, flags as "True"/"False". Included by .cpp files only.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace cb::text {

class JsonText {
public:
    static std::string FloatText(double value);
    // A value's text form; none for JSON null. Objects and arrays give their JSON text.
    static std::optional<std::string> ValueText(const nlohmann::json& value);
};

}  // namespace cb::text
