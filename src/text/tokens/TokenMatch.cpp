/*
 * Gives access by field name to the texts of a matched cell. Text finds the name's position in the
 * variant and returns the entry at that position; the other accessors build on it. Int and Float
 * hide unreadable text behind the field's default, while TryInt and TryFloat report it as none.
 */
#include "text/tokens/TokenMatch.h"

#include "text/tokens/TokenText.h"

namespace cb::text {

TokenMatch::TokenMatch(const TokenVariantDef& variant, std::vector<std::optional<std::string>> texts)
    : variant_(&variant), texts_(std::move(texts)) {
    // Pads with none or cuts so that both lists have equal length, which lets Text use a field
    // position as an index without a check.
    texts_.resize(variant_->Fields().size());
}

const std::optional<std::string>* TokenMatch::Text(std::string_view name) const {
    const auto& fields = variant_->Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].Name() == name) return &texts_[i];
    }
    return nullptr;
}

std::string TokenMatch::Str(std::string_view name) const {
    const auto* text = Text(name);
    return text != nullptr && text->has_value() ? **text : std::string();
}

int32_t TokenMatch::Int(std::string_view name) const {
    const auto* field = variant_->Field(name);
    if (field == nullptr) return 0;
    const auto* text = Text(name);
    // The pointer cannot be null here, as Field found the name in the same list that Text
    // searches.
    if (text->has_value()) {
        if (const auto value = TokenText::ParseInt32(**text)) return *value;
    }
    return field->DefaultInt();
}

float TokenMatch::Float(std::string_view name) const {
    const auto* field = variant_->Field(name);
    if (field == nullptr) return 0.0f;
    const auto* text = Text(name);
    if (text->has_value()) {
        if (const auto value = TokenText::ParseFloat32(**text)) return *value;
    }
    return field->DefaultFloat();
}

std::optional<int32_t> TokenMatch::TryInt(std::string_view name) const {
    const auto* field = variant_->Field(name);
    if (field == nullptr) return std::nullopt;
    const auto* text = Text(name);
    // Missing or empty text counts as the default, not as an error. With default 1, an empty text
    // gives 1 and "x" gives none, where Int would give 1 for "x".
    if (!text->has_value() || (*text)->empty()) return field->DefaultInt();
    return TokenText::ParseInt32(**text);
}

std::optional<float> TokenMatch::TryFloat(std::string_view name) const {
    const auto* field = variant_->Field(name);
    if (field == nullptr) return std::nullopt;
    const auto* text = Text(name);
    if (!text->has_value() || (*text)->empty()) return field->DefaultFloat();
    return TokenText::ParseFloat32(**text);
}

}  // namespace cb::text
