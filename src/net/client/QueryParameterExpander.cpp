#include "net/client/QueryParameterExpander.h"

#include <nlohmann/json.hpp>

namespace cb::net {

namespace {

std::string ValueText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AppendPair(std::string& url, std::string_view name, const nlohmann::ordered_json& value) {
    url += QueryParameterExpander::EscapeDataString(name);
    url += '=';
    url += QueryParameterExpander::EscapeDataString(ValueText(value));
    url += '&';
}

void Expand(std::string& url, const nlohmann::ordered_json& record, const std::string& prefix) {
    for (auto it = record.begin(); it != record.end(); ++it) {
        const nlohmann::ordered_json& value = it.value();
        if (value.is_null()) continue;
        const std::string fullName = prefix + it.key();
        if (value.is_array()) {
            bool complex = false;
            for (const auto& element : value) complex = complex || element.is_object();
            int32_t index = 0;
            for (const auto& element : value) {
                if (element.is_null()) continue;
                if (complex && element.is_object()) {
                    Expand(url, element, fullName + "[" + std::to_string(index) + "].");
                } else {
                    AppendPair(url, fullName, element);
                }
                ++index;
            }
        } else {
            AppendPair(url, fullName, value);
        }
    }
}

}  // namespace

std::string QueryParameterExpander::EscapeDataString(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Digits[c >> 4U];
            out += Digits[c & 15U];
        }
    }
    return out;
}

void QueryParameterExpander::AppendObjectAsQuery(std::string& url, const nlohmann::ordered_json* record) {
    if (!record || !record->is_object()) return;
    Expand(url, *record, std::string());
}

}  // namespace cb::net
