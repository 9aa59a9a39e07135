#pragma once
// The device's system language, with the platform's fixed numeric values (Korean 23,
// English 10, ...). Preferences and logs write the member names.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::platform::localization {

enum class SystemLanguage : int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// The member name ("Korean"); "" for a value that names no member.
std::string_view SystemLanguageName(SystemLanguage language);

// The member whose name equals the text exactly, or whose value the text writes in decimal
// digits; none when the text names no defined member.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text);

bool IsDefinedSystemLanguage(int32_t value);

}  // namespace cb::platform::localization
