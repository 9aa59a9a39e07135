#include "text/language/ExtensionLocalization.h"

#include "core/common/CompositeFormat.h"
#include "text/language/DateText.h"
#include "text/language/KoreanJosaPattern.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

std::string ExtensionLocalization::Localize(std::string_view key) { return LocalizationManager::GetLocalizedString(key); }

std::string ExtensionLocalization::LocalizeOrValue(std::string_view key, std::string_view fallback) {
    if (!LocalizationManager::HasLocalizedString(key)) {
        LocalizationManager::ReportMissingKey(key);
        return std::string(fallback);
    }
    std::string text = Localize(key);
    return text.empty() ? std::string(fallback) : text;
}

std::string ExtensionLocalization::LocalizeFormat(std::string_view key, std::span<const core::FormatArg> args) {
    std::string out;
    std::string scratch;
    LocalizeFormatInto(out, scratch, key, args);
    return out;
}

void ExtensionLocalization::LocalizeFormatInto(std::string& out, std::string& scratch, std::string_view key,
                                               std::span<const core::FormatArg> args) {
    LocalizationManager::GetLocalizedStringInto(key, scratch);
    if (args.empty() || scratch.empty()) return KoreanJosaPattern::JosaInto(scratch, {}, out);
    // A format error gives the looked-up text unchanged.
    if (!core::CompositeFormat::TryFormatInto(out, scratch, args, DateText::CurrentCulture().NumberFormat)) {
        out.assign(scratch);
        return;
    }
    KoreanJosaPattern::JosaInto(out, {}, scratch);
    out.swap(scratch);
}

}  // namespace cb::text
