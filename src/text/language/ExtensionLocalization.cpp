/*
 * Joins key lookup, composite formatting and Korean particle resolution. The formatting calls end
 * in FormatInto, which works between two caller-owned buffers so that repeated calls can reuse
 * their storage.
 */
#include "text/language/ExtensionLocalization.h"

#include "core/common/CompositeFormat.h"
#include "text/language/DisplayLanguage.h"
#include "text/language/KoreanJosaPattern.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

std::string ExtensionLocalization::Localize(std::string_view key) { return LocalizationManager::GetLocalizedString(key); }

void ExtensionLocalization::LocalizeInto(std::string_view key, std::string& out) { LocalizationManager::GetLocalizedStringInto(key, out); }

std::string ExtensionLocalization::LocalizeOrValue(std::string_view key, std::string_view fallback) {
    // Testing first keeps the missing-key marker out of the result. A missing key is reported and
    // gives the fallback; an entry that is present but empty gives it without a report here.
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
    FormatInto(out, scratch, args, LocalizationManager::CurrentLanguage());
}

void ExtensionLocalization::FormatInto(std::string& out, std::string& text, std::span<const core::FormatArg> args,
                                       platform::localization::SystemLanguage language) {
    // With no arguments the composite formatter is skipped, so braces in the text are not
    // interpreted.
    if (args.empty() || text.empty()) return KoreanJosaPattern::JosaInto(text, {}, out, language);
    // A format error gives the looked-up text unchanged.
    if (!core::CompositeFormat::TryFormatInto(out, text, args, DisplayLanguage::CultureOfResolved(language).NumberFormat)) {
        out.assign(text);
        return;
    }
    // Particles depend on the words filled in, so they are resolved after formatting. The resolver
    // reads out and writes text; the swap then puts the finished string in out and leaves the
    // unresolved one in text.
    KoreanJosaPattern::JosaInto(out, {}, text, language);
    out.swap(text);
}

}  // namespace cb::text
