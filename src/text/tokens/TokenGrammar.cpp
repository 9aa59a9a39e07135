/*
 * Builds the definitions that token parsing follows and maps field kinds to names. The field
 * factories go through one private constructor and then set just the detail their kind uses,
 * leaving the rest at its default. Fields are moved into a variant, which counts the required ones
 * once, and variants are moved into a grammar. Matching later compares that count with the parts
 * of a cell.
 */
#include "text/tokens/TokenGrammar.h"

#include <array>
#include <utility>

namespace cb::text {
namespace {

// Searched by member or by name, not indexed, so entry order is free. A kind added to the
// enumeration needs an entry here, or its name comes out empty.
constexpr std::array<std::pair<TokenFieldKind, std::string_view>, 7> kKindNames{{
    {TokenFieldKind::Const, "Const"},
    {TokenFieldKind::Int, "Int"},
    {TokenFieldKind::Enum, "Enum"},
    {TokenFieldKind::Ref, "Ref"},
    {TokenFieldKind::String, "String"},
    {TokenFieldKind::Icon, "Icon"},
    {TokenFieldKind::Float, "Float"},
}};

}  // namespace

std::string_view ToString(TokenFieldKind kind) {
    for (const auto& [member, name] : kKindNames) {
        if (member == kind) return name;
    }
    return {};
}

std::optional<TokenFieldKind> TokenFieldKindFromName(std::string_view name) {
    for (const auto& [member, memberName] : kKindNames) {
        if (memberName == name) return member;
    }
    return std::nullopt;
}

TokenFieldDef TokenFieldDef::Const(std::string name, std::string tag) {
    // Never optional, so the tag counts towards the variant's required fields.
    TokenFieldDef def(std::move(name), TokenFieldKind::Const, false);
    def.constValue_ = std::move(tag);
    return def;
}

TokenFieldDef TokenFieldDef::Int(std::string name, bool optional, int32_t defaultInt) {
    TokenFieldDef def(std::move(name), TokenFieldKind::Int, optional);
    // TokenMatch falls back to this default when the field has no text, whether or not it is
    // optional.
    def.defaultInt_ = defaultInt;
    return def;
}

TokenFieldDef TokenFieldDef::Float(std::string name, bool optional, float defaultFloat) {
    TokenFieldDef def(std::move(name), TokenFieldKind::Float, optional);
    def.defaultFloat_ = defaultFloat;
    return def;
}

TokenFieldDef TokenFieldDef::Enum(std::string name, std::string enumName, bool optional) {
    TokenFieldDef def(std::move(name), TokenFieldKind::Enum, optional);
    def.enumName_ = std::move(enumName);
    return def;
}

TokenFieldDef TokenFieldDef::Ref(std::string name, std::string sheet, bool optional) {
    TokenFieldDef def(std::move(name), TokenFieldKind::Ref, optional);
    def.refSheet_ = std::move(sheet);
    return def;
}

TokenFieldDef TokenFieldDef::String(std::string name, bool optional) {
    return TokenFieldDef(std::move(name), TokenFieldKind::String, optional);
}

TokenFieldDef TokenFieldDef::Icon(std::string name, std::string atlas, bool optional) {
    TokenFieldDef def(std::move(name), TokenFieldKind::Icon, optional);
    def.atlasName_ = std::move(atlas);
    return def;
}

TokenVariantDef::TokenVariantDef(std::optional<std::string> tag, std::vector<TokenFieldDef> fields)
    : tag_(std::move(tag)), fields_(std::move(fields)) {
    // Reads the member because the parameter has already been moved from. A tag, a required Int
    // and an optional Int give 2, the fewest parts a matching cell may have.
    for (const auto& field : fields_) {
        if (!field.Optional()) ++requiredCount_;
    }
}

const TokenFieldDef* TokenVariantDef::Field(std::string_view name) const {
    for (const auto& field : fields_) {
        // Points into fields_, so it is valid only while this variant lives. With duplicate names
        // the first one wins.
        if (field.Name() == name) return &field;
    }
    return nullptr;
}

TokenGrammarDef::TokenGrammarDef(std::string id, std::optional<std::string> discriminator,
                                 std::vector<TokenVariantDef> variants)
    : id_(std::move(id)), discriminator_(std::move(discriminator)), variants_(std::move(variants)) {}

}  // namespace cb::text
