/*
 * Serves one currency's texts and icon from its own copy of the table row. Name and description
 * each build their localization key once, then resolve the text anew on every call, so the
 * resolver's current answer is used.
 */
#include "profile/currency/Currency.h"

#include "core/common/CommonHelper.h"
#include "text/language/LocalizationKey.h"

namespace cb::profile {

Currency::Currency(cb::tables::ServerItemRow row, TextResolver resolver)
    : row_(std::move(row)), resolver_(std::move(resolver)) {}

std::string Currency::Resolve(const std::optional<std::string>& key, const std::string& fallback) const {
    if (!key || !resolver_) return fallback;
    return resolver_(*key, fallback);
}

std::string Currency::DisplayName() const {
    // The outer optional records that the key was built, the inner one whether there is a key at
    // all; a missing key is thus remembered and not built again.
    if (!nameKey_) nameKey_ = text::LocalizationKey::For(SpecTableName, "Name", {row_.CodeName});
    return Resolve(*nameKey_, row_.Name);
}

std::string Currency::Description() const {
    if (!descriptionKey_) {
        descriptionKey_ = text::LocalizationKey::For(SpecTableName, "Description", {row_.CodeName});
    }
    const std::string text = Resolve(*descriptionKey_, row_.Description);
    // Unescaping comes after resolving, so localized texts and the row's fallback are treated
    // alike.
    return cb::core::CommonHelper::UnescapeLineBreaks(text);
}

text::IconRef Currency::Icon() const {
    return text::IconRef{"Currency", row_.IconKey.empty() ? row_.CodeName : row_.IconKey};
}

// A null currency still keeps the amount.
text::CurrencyValue CurrencyValueOf(const Currency* currency, int32_t amount) {
    return text::CurrencyValue(currency != nullptr ? currency->CodeName().str() : std::string(), amount);
}

}  // namespace cb::profile
