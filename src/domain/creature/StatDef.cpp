/*
 * Holds one stat's row and turns it into shown text: names go through the resolver under keys
 * built on first use, values through fixed number formatting.
 */
#include "domain/creature/StatDef.h"

#include <utility>

#include "core/common/CommonHelper.h"
#include "core/common/CompositeFormat.h"

namespace cb::domain {

StatDef::StatDef(cb::tables::StatRow row, TextResolver resolver) : row_(std::move(row)), resolver_(std::move(resolver)) {}

std::string StatDef::DisplayName() const {
    // The outer optional tells whether the key was built, the inner one is empty for a row without
    // a code, which then shows its own text.
    if (!displayNameKey_) displayNameKey_ = SheetTextKey(SpecTableName, row_.CodeName, "DisplayName");
    return ResolveText(resolver_, *displayNameKey_, row_.DisplayName);
}

std::string StatDef::Description() const {
    if (!descriptionKey_) descriptionKey_ = SheetTextKey(SpecTableName, row_.CodeName, "Description");
    std::string text = ResolveText(resolver_, *descriptionKey_, row_.Description);
    return cb::core::CommonHelper::UnescapeLineBreaks(text);
}

std::string StatDef::Icon() const { return row_.IconKey.empty() ? row_.CodeName : row_.IconKey; }

std::string StatDef::ToValueString(float value) const {
    // "N2" gives the groups and two decimals; the pattern drops trailing zeros of the fraction.
    std::string text = cb::core::CompositeFormat::FormatValue(cb::core::FormatArg(value), "N2");
    // The loop stops at the point, so "100.00" becomes "100", not "1".
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // Checked before "%" is added, since "-0%" would not match.
    if (text == "-0") text.erase(0, 1);
    if (row_.IsPercentType) text += '%';
    return text;
}

}  // namespace cb::domain
