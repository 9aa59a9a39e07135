#pragma once
// The display languages the game offers, with their locale codes, native names and the
// platform's system-language values, and the mapping between them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/localization/SystemLanguage.h"

namespace cb::text {

class CultureData;

struct SupportedLanguage {
    std::string Code;
    std::string NativeName;
    platform::localization::SystemLanguage System = platform::localization::SystemLanguage::Korean;

    bool operator==(const SupportedLanguage&) const = default;
};

class DisplayLanguage {
public:
    static constexpr std::string_view Korean = "ko-KR";
    static constexpr std::string_view English = "en-US";

    static const std::vector<SupportedLanguage>& Supported();

    // The code of the supported language with that system value; "" when none.
    static std::string CodeOf(platform::localization::SystemLanguage language);
    // The saved code when supported; otherwise "en-US" on an English device, else "ko-KR".
    static std::string Normalize(std::string_view savedCode, platform::localization::SystemLanguage deviceLanguage);
    // Normalize(CodeOf(current), the device's system language).
    static std::string Resolve(platform::localization::SystemLanguage currentLanguage);
    // CultureOf(Resolve(current)) without building the code.
    static const CultureData& CultureOfResolved(platform::localization::SystemLanguage currentLanguage);
    static bool IsSupported(std::string_view code);
    static std::string NativeNameOf(std::string_view code);
    // Korean for anything unsupported.
    static platform::localization::SystemLanguage SystemOf(std::string_view code);
    // The culture of a supported code, the invariant culture otherwise.
    static const CultureData& CultureOf(std::string_view code);
};

}  // namespace cb::text
