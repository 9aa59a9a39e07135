#pragma once
// Checks every translation against the source language: untranslated texts, characters the
// font cannot draw, and markup tokens ("$[...]" slots and "<...>" rich-text tags) lost or added
// in translation.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cb::text {

enum class LintKind : int32_t { Glyph = 0, TokenMissing = 1, TokenExtra = 2, Untranslated = 3 };
std::string_view LintKindName(LintKind kind);

struct LintViolation {
    std::string Key;
    std::string Language;
    LintKind Kind = LintKind::Glyph;
    std::string Detail;

    std::string ToString() const;
    bool operator==(const LintViolation&) const = default;
};

// A text key that a document shows: a "text" member holding a "Code." key, and the JSON path of
// that member ("/root/children/2/components/0/text").
struct DocumentTextKey {
    std::string Path;
    std::string Key;
    bool operator==(const DocumentTextKey&) const = default;
};

// A text key that program source names: a string literal that is a whole "Code." key (at least
// two dot-separated name parts after "Code"), and its 1-based line. Prefixes that code completes
// at run time ("Code.Grade.") are not whole keys.
struct SourceTextKey {
    int Line = 0;
    std::string Key;
    bool operator==(const SourceTextKey&) const = default;
};

class LocalizationLint {
public:
    static constexpr std::string_view TokenPattern = "\\$\\[[^\\]]*\\]|<[^>]*>";
    // Key to (language to text).
    using Texts = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

    static std::vector<LintViolation> Check(const Texts& texts, const std::set<char32_t>& allowedCodePoints,
                                            const std::vector<std::string>& languages,
                                            std::string_view sourceLanguage = "ko-KR");
    static std::string Report(const std::vector<LintViolation>& violations);
    // Every text key of a prefab document, in document order; none when the text is not JSON
    // (the prefab checks report that).
    static std::vector<DocumentTextKey> DocumentTextKeys(std::string_view documentJson);
    // Every whole text key that a C++ source text names in a string literal, in source order.
    static std::vector<SourceTextKey> SourceTextKeys(std::string_view source);
    // Every markup token of the text, in order.
    static std::vector<std::string> Tokens(std::string_view text);
};

}  // namespace cb::text
