/*
 * Maps between system languages, locale codes, native names and cultures by searching one short
 * static list. Resolving a language takes its own code when the list has one and otherwise lets
 * the device's language decide. The private helpers pass string views, so finding a culture builds
 * no string, and the public methods copy a view only where they return a string.
 */
#include "text/language/DisplayLanguage.h"

#include "text/language/CultureData.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

using platform::localization::SystemLanguage;

// Built on first use and never changed afterwards, which keeps views of its codes valid and lets
// CultureOfResolved pair cultures with entries by index.
const std::vector<SupportedLanguage>& DisplayLanguage::Supported() {
    static const std::vector<SupportedLanguage> list = {
        {"ko-KR", "한국어", SystemLanguage::Korean},
        {"en-US", "English", SystemLanguage::English},
    };
    return list;
}

namespace {

// Views into the supported list or the two constants: no string is built on the way.
std::string_view CodeViewOf(SystemLanguage language) {
    for (const auto& entry : DisplayLanguage::Supported()) {
        if (entry.System == language) return entry.Code;
    }
    return {};
}

// The result may be a view of savedCode itself, so it must not outlive the caller's text.
std::string_view NormalizedView(std::string_view savedCode, SystemLanguage deviceLanguage) {
    if (DisplayLanguage::IsSupported(savedCode)) return savedCode;
    return deviceLanguage == SystemLanguage::English ? DisplayLanguage::English : DisplayLanguage::Korean;
}

std::string_view ResolvedView(SystemLanguage currentLanguage) {
    const std::string_view code = CodeViewOf(currentLanguage);
    // A supported code stands whatever the device says; the device is asked only otherwise.
    if (DisplayLanguage::IsSupported(code)) return code;
    const auto* platform = LocalizationManager::Platform();
    // Reached only with an empty code, so the device language alone decides. With no platform
    // present English stands in for it, and the result is "en-US".
    return NormalizedView(code, platform ? platform->DeviceLanguage() : SystemLanguage::English);
}

}  // namespace

std::string DisplayLanguage::CodeOf(SystemLanguage language) { return std::string(CodeViewOf(language)); }

std::string DisplayLanguage::Normalize(std::string_view savedCode, SystemLanguage deviceLanguage) {
    return std::string(NormalizedView(savedCode, deviceLanguage));
}

std::string DisplayLanguage::Resolve(SystemLanguage currentLanguage) { return std::string(ResolvedView(currentLanguage)); }

const CultureData& DisplayLanguage::CultureOfResolved(SystemLanguage currentLanguage) {
    // Asked once per formatted text: a supported language finds its culture by its entry's index,
    // with no code compared (the list and the cultures never change).
    static const std::vector<const CultureData*> cultures = [] {
        std::vector<const CultureData*> list;
        for (const auto& entry : Supported()) list.push_back(&CultureOf(entry.Code));
        return list;
    }();
    const auto& supported = Supported();
    for (size_t i = 0; i < supported.size(); ++i) {
        if (supported[i].System == currentLanguage) return *cultures[i];
    }
    // Only a language outside the list gets here; on a Korean device, for example, it ends with
    // the "ko-KR" culture.
    return CultureOf(ResolvedView(currentLanguage));
}

bool DisplayLanguage::IsSupported(std::string_view code) {
    if (code.empty()) return false;
    for (const auto& entry : Supported()) {
        if (entry.Code == code) return true;
    }
    return false;
}

std::string DisplayLanguage::NativeNameOf(std::string_view code) {
    for (const auto& entry : Supported()) {
        if (entry.Code == code) return entry.NativeName;
    }
    return std::string(code);
}

SystemLanguage DisplayLanguage::SystemOf(std::string_view code) {
    for (const auto& entry : Supported()) {
        if (entry.Code == code) return entry.System;
    }
    return SystemLanguage::Korean;
}

const CultureData& DisplayLanguage::CultureOf(std::string_view code) {
    if (IsSupported(code)) {
        // A supported code without culture data also ends in the invariant culture, so callers get
        // a valid reference in every case.
        if (const auto* culture = CultureData::Find(code)) return *culture;
    }
    return CultureData::Invariant();
}

}  // namespace cb::text
