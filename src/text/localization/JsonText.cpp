/*
 * Turns a JSON value into display text, sending floating-point numbers through CompositeFormat and
 * keeping JSON null as no text.
 */
#include "text/localization/JsonText.h"

#include <nlohmann/json.hpp>

#include "text/localization/CompositeFormat.h"

namespace cb::text {

std::string JsonText::FloatText(double value) {
    auto text = CompositeFormat::FormatValue(FormatArg(value), "");
    return text ? *text : std::string();
}

// Strings are returned directly because dump() would add quotes and escapes; arrays and objects
// fall through to compact JSON.
std::optional<std::string> JsonText::ValueText(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "True" : "False");
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) return FloatText(value.get<double>());
    return value.dump();
}

}  // namespace cb::text
