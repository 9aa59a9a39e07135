/*
 * Supplies an ability row's name and the numbers from its metadata cells. Both methods accept a
 * null row and return an empty result for it.
 */
#include "text/tokens/AbilitySpecText.h"

#include "core/common/CompositeFormat.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationKey.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::text {

std::string AbilitySpecText::DisplayName(const cb::tables::AbilityRow* row) {
    if (row == nullptr) return {};
    const auto key = LocalizationKey::For("Ability", "DisplayName", {row->CodeName.view()});
    // Without a key the row's own DisplayName is used; an empty name from either path falls back
    // to CodeName.
    std::string name = key ? LocalizeOrValue(*key, row->DisplayName) : row->DisplayName.str();
    return name.empty() ? row->CodeName.str() : name;
}

std::vector<std::string> AbilitySpecText::Numbers(const cb::tables::AbilityRow* row) {
    std::vector<std::string> numbers;
    if (row == nullptr) return numbers;
    for (const auto& cell : row->Metadata) {
        const auto match = TokenParse::Match(ObtainTokenGrammar::AbilityMeta(), cell);
        // An unmatched cell leaves no gap, so later numbers move up: if the first of two cells
        // fails, the second's numbers start at index 0.
        if (!match) continue;
        for (const auto& field : match->Variant().Fields()) {
            // Fields of other kinds, such as codes, add nothing.
            if (field.Kind() == TokenFieldKind::Int) {
                numbers.push_back(std::to_string(match->Int(field.Name())));
            } else if (field.Kind() == TokenFieldKind::Float) {
                numbers.push_back(cb::core::CompositeFormat::Format("{0}", std::vector<cb::core::FormatArg>{match->Float(field.Name())}));
            }
        }
    }
    return numbers;
}

}  // namespace cb::text
