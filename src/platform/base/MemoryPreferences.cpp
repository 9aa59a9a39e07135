/*
 * Keeps every preference as text in one map, whatever type it was set with. The numeric setters
 * format their value and go through SetString, and the numeric getters parse the text again on
 * each read. A value can therefore be read as another type when its whole text parses as that
 * type.
 */
#include "platform/base/MemoryPreferences.h"

#include <charconv>
#include <cstdio>
#include <fmt/format.h>

namespace cb {

bool MemoryPreferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

int32_t MemoryPreferences::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    int32_t value = 0;
    const auto& text = it->second;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "12" gives 12, while "12a", "1.5", an empty text
    // or 3000000000 give the default.
    return (ec == std::errc() && end == text.data() + text.size()) ? value : defaultValue;
}

float MemoryPreferences::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    float value = 0;
    const auto& text = it->second;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : defaultValue;
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferences::SetInt(std::string_view key, int32_t value) { SetString(key, fmt::format("{}", value)); }

// The shortest text that parses back to the same float, so 0.1f is kept as "0.1".
void MemoryPreferences::SetFloat(std::string_view key, float value) { SetString(key, fmt::format("{}", value)); }

void MemoryPreferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace cb
