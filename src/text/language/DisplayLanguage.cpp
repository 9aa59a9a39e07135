#include "text/language/DisplayLanguage.h"

#include "text/language/CultureData.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

using localization::SystemLanguage;

const std::vector<SupportedLanguage>& DisplayLanguage::Supported() {
    static const std::vector<SupportedLanguage> list = {
        {"ko-KR", "한국어", SystemLanguage::Korean},
        {"en-US", "English", SystemLanguage::English},
    };
    return list;
}

std::string DisplayLanguage::CodeOf(SystemLanguage language) {
    for (const auto& entry : Supported()) {
        if (entry.System == language) return entry.Code;
    }
    return std::string();
}

std::string DisplayLanguage::Normalize(std::string_view savedCode, SystemLanguage deviceLanguage) {
    if (IsSupported(savedCode)) return std::string(savedCode);
    return std::string(deviceLanguage == SystemLanguage::English ? English : Korean);
}

std::string DisplayLanguage::Resolve(SystemLanguage currentLanguage) {
    const auto* platform = LocalizationManager::Platform();
    const SystemLanguage device = platform ? platform->DeviceLanguage() : SystemLanguage::English;
    return Normalize(CodeOf(currentLanguage), device);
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
        if (const auto* culture = CultureData::Find(code)) return *culture;
    }
    return CultureData::Invariant();
}

}  // namespace cb::text
