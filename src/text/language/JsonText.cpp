#include "text/language/JsonText.h"

#include <nlohmann/json.hpp>

#include "core/common/CompositeFormat.h"

namespace cb::text {

std::string JsonText::FloatText(double value) {
    // The general format of a finite number never fails; JSON holds no other.
    return core::CompositeFormat::TryFormatValue(core::FormatArg(value), "").value_or(std::string());
}

std::optional<std::string> JsonText::ValueText(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "True" : "False");
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) return FloatText(value.get<double>());
    return value.dump();
}

}  // namespace cb::text
