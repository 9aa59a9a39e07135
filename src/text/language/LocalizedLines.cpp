#include "text/language/LocalizedLines.h"

#include "text/language/LocalizationKey.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

std::vector<std::string> LocalizedLines::Scan(std::string_view table, std::string_view column, std::string_view pk,
                                              const Resolver& resolve) {
    std::vector<std::string> lines;
    if (!resolve) return lines;
    for (int32_t n = 0; n < 100000; ++n) {
        const auto key = LocalizationKey::For(table, column, pk, n);
        if (!key) break;
        auto text = resolve(*key);
        if (!text || text->empty()) break;
        lines.push_back(std::move(*text));
    }
    return lines;
}

std::vector<std::string> LocalizedLines::Scan(std::string_view table, std::string_view column, std::string_view pk) {
    return Scan(table, column, pk, ResolveRuntime);
}

std::optional<std::string> LocalizedLines::ResolveRuntime(std::string_view key) {
    // Asked first because GetLocalizedString logs absent keys, and a scan normally ends on one.
    if (!LocalizationManager::HasLocalizedString(key)) return std::nullopt;
    std::string text = LocalizationManager::GetLocalizedString(key);
    if (LocalizationManager::IsMissingKeyMarker(text)) return std::nullopt;
    return text;
}

}  // namespace cb::text
