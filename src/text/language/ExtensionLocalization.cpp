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
    std::string text = Localize(key);
    if (args.empty() || text.empty()) return KoreanJosaPattern::Josa(text);
    auto filled = core::CompositeFormat::TryFormat(text, args, DateText::CurrentCulture().NumberFormat);
    if (!filled) return text;
    return KoreanJosaPattern::Josa(*filled);
}

}  // namespace cb::text
