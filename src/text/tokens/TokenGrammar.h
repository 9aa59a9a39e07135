#pragma once
// The shape of a token cell: a grammar is a list of variants, a variant a list of fields.
// Definitions are immutable once built; ObtainTokenGrammar holds the grammars of the game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::text {

enum class TokenFieldKind : int32_t {
    Const = 0,   // the variant tag itself (the discriminator field)
    Int = 1,     // a decimal 32-bit signed integer
    Enum = 2,    // the name of a member of the enumeration named by EnumName
    Ref = 3,     // the code name of a row of the sheet named by RefSheet
    String = 4,  // free text (also lists of candidates)
    Icon = 5,    // an icon name in the atlas named by AtlasName
    Float = 6,   // a decimal floating-point number
};

std::string_view ToString(TokenFieldKind kind);
std::optional<TokenFieldKind> TokenFieldKindFromName(std::string_view name);

class TokenFieldDef {
public:
    static TokenFieldDef Const(std::string name, std::string tag);
    static TokenFieldDef Int(std::string name, bool optional = false, int32_t defaultInt = 0);
    static TokenFieldDef Float(std::string name, bool optional = false, float defaultFloat = 0.0f);
    static TokenFieldDef Enum(std::string name, std::string enumName, bool optional = false);
    static TokenFieldDef Ref(std::string name, std::string sheet, bool optional = false);
    static TokenFieldDef String(std::string name, bool optional = false);
    static TokenFieldDef Icon(std::string name, std::string atlas, bool optional = false);

    const std::string& Name() const { return name_; }
    TokenFieldKind Kind() const { return kind_; }
    const std::optional<std::string>& ConstValue() const { return constValue_; }
    bool Optional() const { return optional_; }
    int32_t DefaultInt() const { return defaultInt_; }
    float DefaultFloat() const { return defaultFloat_; }
    const std::optional<std::string>& RefSheet() const { return refSheet_; }
    const std::optional<std::string>& EnumName() const { return enumName_; }
    const std::optional<std::string>& AtlasName() const { return atlasName_; }

    bool operator==(const TokenFieldDef&) const = default;

private:
    TokenFieldDef(std::string name, TokenFieldKind kind, bool optional)
        : name_(std::move(name)), kind_(kind), optional_(optional) {}

    std::string name_;
    TokenFieldKind kind_ = TokenFieldKind::String;
    std::optional<std::string> constValue_;
    bool optional_ = false;
    int32_t defaultInt_ = 0;
    float defaultFloat_ = 0.0f;
    std::optional<std::string> refSheet_;
    std::optional<std::string> enumName_;
    std::optional<std::string> atlasName_;
};

class TokenVariantDef {
public:
    TokenVariantDef(std::optional<std::string> tag, std::vector<TokenFieldDef> fields);

    // None for the single variant of a grammar without discriminator.
    const std::optional<std::string>& Tag() const { return tag_; }
    const std::vector<TokenFieldDef>& Fields() const { return fields_; }
    // The number of fields that are not optional.
    int32_t RequiredCount() const { return requiredCount_; }
    // The field of that name, or null.
    const TokenFieldDef* Field(std::string_view name) const;

    bool operator==(const TokenVariantDef& other) const {
        return tag_ == other.tag_ && fields_ == other.fields_;
    }

private:
    std::optional<std::string> tag_;
    std::vector<TokenFieldDef> fields_;
    int32_t requiredCount_ = 0;
};

class TokenGrammarDef {
public:
    TokenGrammarDef(std::string id, std::optional<std::string> discriminator,
                    std::vector<TokenVariantDef> variants);

    const std::string& Id() const { return id_; }
    const std::optional<std::string>& Discriminator() const { return discriminator_; }
    const std::vector<TokenVariantDef>& Variants() const { return variants_; }

    bool operator==(const TokenGrammarDef&) const = default;

private:
    std::string id_;
    std::optional<std::string> discriminator_;
    std::vector<TokenVariantDef> variants_;
};

}  // namespace cb::text
