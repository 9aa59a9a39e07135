/*
 * Converts between language values and their names through one table in which a name's position is
 * its value. Both directions share the same range check, so a value outside the table gives an
 * empty name or no language rather than a read past the end.
 */
#include "platform/localization/SystemLanguage.h"

#include <array>
#include <charconv>

namespace cb::platform::localization {
namespace {

// The order must match the enum: index 10 holds "English" because English is 10. A new member
// needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian",     "Catalan",
    "Chinese",   "Czech",      "Danish",     "Dutch",      "English",       "Estonian",
    "Faroese",   "Finnish",    "French",     "German",     "Greek",         "Hebrew",
    "Hungarian", "Icelandic",  "Indonesian", "Italian",    "Japanese",      "Korean",
    "Latvian",   "Lithuanian", "Norwegian",  "Polish",     "Portuguese",    "Romanian",
    "Russian",   "SerboCroatian", "Slovak",  "Slovenian",  "Spanish",       "Swedish",
    "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown",
};

}  // namespace

bool IsDefinedSystemLanguage(int32_t value) {
    return value >= 0 && value < static_cast<int32_t>(kNames.size());
}

std::string_view SystemLanguageName(SystemLanguage language) {
    const auto value = static_cast<int32_t>(language);
    return IsDefinedSystemLanguage(value) ? kNames[static_cast<size_t>(value)] : std::string_view{};
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<SystemLanguage>(i);
    }
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading plus, so one is stepped over: "+23" gives Korean.
    if (!text.empty() && text.front() == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // Refuses a lone "+", a number too large for 32 bits, and trailing characters as in "23x".
    if (first != last && ec == std::errc() && end == last && IsDefinedSystemLanguage(value)) {
        return static_cast<SystemLanguage>(value);
    }
    return std::nullopt;
}

}  // namespace cb::platform::localization
