/*
 * Checks translated texts for characters outside an allowed set, for tokens that differ from the
 * source text and for missing translations, and separately finds text keys in JSON documents and
 * source code. Check runs CheckGlyphs and CheckTokens on each non-empty text and gathers
 * violations that Report turns into a summary. DocumentTextKeys and SourceTextKeys share no state
 * with the lint and return each key with the place where it was found.
 */
#include "text/language/LocalizationLint.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "text/language/Regex.h"
#include "core/common/Utf8.h"

namespace cb::text {
namespace {

// Compiled once, on first use. The static pointer owns the expression, which keeps the returned
// reference valid.
const Regex& TokenRegex() {
    static const std::shared_ptr<const Regex> regex = Regex::Compile(LocalizationLint::TokenPattern);
    return *regex;
}

// Copies the stretches between the matches and the rest after the last one. This relies on matches
// that come in ascending order and do not overlap, since otherwise the subtraction would wrap
// around.
std::string WithoutTokens(std::string_view text) {
    std::string out;
    size_t at = 0;
    for (const auto& span : TokenRegex().FindAll(text)) {
        out.append(text.substr(at, span.Offset - at));
        at = span.Offset + span.Length;
    }
    out.append(text.substr(at));
    return out;
}

void CheckGlyphs(const std::string& key, const std::string& language, std::string_view text,
                 const std::set<char32_t>& allowed, std::vector<LintViolation>& out) {
    // Tokens are taken out first, so a character that occurs only inside a token need not be in
    // the allowed set.
    const std::string plain = WithoutTokens(text);
    std::set<char32_t> reported;
    for (size_t i = 0; i < plain.size();) {
        size_t length = 0;
        const char32_t c = core::Utf8::DecodeAt(plain, i, length);
        i += length;
        // Control characters such as line breaks need no glyph. The insert comes last, so reported
        // holds only characters that are not allowed, and each is listed once per text however
        // often it occurs.
        if (c <= 31 || allowed.count(c) || !reported.insert(c).second) continue;
        std::string character;
        core::Utf8::Append(character, c);
        out.push_back({key, language, LintKind::Glyph,
                       fmt::format("'{0}' (U+{1:04X}) — 폰트에 없음", character, static_cast<uint32_t>(c))});
    }
}

// Compares how often each token occurs, not where, so a translation may reorder them. Source
// tokens count up and translated ones down: A A B against A C leaves A at 1, B at 1 and C at -1,
// which reports A and B as missing and C as extra, each × 1.
void CheckTokens(const std::string& key, const std::string& language, const std::vector<std::string>& source,
                 std::string_view text, std::vector<LintViolation>& out) {
    std::vector<std::pair<std::string, int64_t>> counts;  // in order of first count
    const auto add = [&](const std::string& token, int64_t delta) {
        for (auto& [t, n] : counts) {
            if (t == token) {
                n += delta;
                return;
            }
        }
        counts.emplace_back(token, delta);
    };
    for (const auto& token : source) add(token, 1);
    for (const auto& token : LocalizationLint::Tokens(text)) add(token, -1);
    for (const auto& [token, n] : counts) {
        if (n > 0) out.push_back({key, language, LintKind::TokenMissing, fmt::format("{0} × {1}", token, n)});
        if (n < 0) out.push_back({key, language, LintKind::TokenExtra, fmt::format("{0} × {1}", token, -n)});
    }
}

}  // namespace

std::string_view LintKindName(LintKind kind) {
    switch (kind) {
        case LintKind::Glyph: return "Glyph";
        case LintKind::TokenMissing: return "TokenMissing";
        case LintKind::TokenExtra: return "TokenExtra";
        case LintKind::Untranslated: return "Untranslated";
    }
    return "";
}

std::string LintViolation::ToString() const {
    std::string name(LintKindName(Kind));
    // A kind without a name is shown as its number.
    if (name.empty()) name = std::to_string(static_cast<int32_t>(Kind));
    return fmt::format("[{0}] {1} ({2}) — {3}", name, Key, Language, Detail);
}

// Repeated tokens are kept, because CheckTokens counts them.
std::vector<std::string> LocalizationLint::Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    for (const auto& span : TokenRegex().FindAll(text)) tokens.emplace_back(text.substr(span.Offset, span.Length));
    return tokens;
}

std::vector<LintViolation> LocalizationLint::Check(const Texts& texts, const std::set<char32_t>& allowedCodePoints,
                                                   const std::vector<std::string>& languages,
                                                   std::string_view sourceLanguage) {
    std::vector<LintViolation> out;
    if (texts.empty() || languages.empty()) return out;
    for (const auto& [key, byLanguage] : texts) {
        const auto sourceIt = byLanguage.find(sourceLanguage);
        // A key without a source text has no source tokens, so tokens in its translations are
        // reported as extra.
        const std::vector<std::string> sourceTokens =
            sourceIt == byLanguage.end() ? std::vector<std::string>{} : Tokens(sourceIt->second);
        for (const auto& language : languages) {
            const auto it = byLanguage.find(language);
            const std::string_view text = it == byLanguage.end() ? std::string_view{} : std::string_view(it->second);
            // An absent language and an empty text are treated alike, and neither gets the other
            // checks. A text of spaces is not empty and goes on to them.
            if (text.empty()) {
                out.push_back({key, language, LintKind::Untranslated, "문구 없음"});
                continue;
            }
            CheckGlyphs(key, language, text, allowedCodePoints, out);
            // The source language, if listed, has its glyphs checked but is not compared with
            // itself.
            if (language != sourceLanguage) CheckTokens(key, language, sourceTokens, text, out);
        }
    }
    return out;
}

std::string LocalizationLint::Report(const std::vector<LintViolation>& violations) {
    if (violations.empty()) return "번역 린트 통과 — 위반 0건";
    std::string report = "번역 린트 위반 " + std::to_string(violations.size()) + "건";
    // Kept as a list so that the totals appear in the order in which the kinds first occur.
    std::vector<std::pair<LintKind, int>> kinds;
    for (const auto& v : violations) {
        bool found = false;
        for (auto& [kind, n] : kinds) {
            if (kind == v.Kind) {
                ++n;
                found = true;
            }
        }
        if (!found) kinds.emplace_back(v.Kind, 1);
    }
    for (const auto& [kind, n] : kinds) report += "\n  " + std::string(LintKindName(kind)) + ": " + std::to_string(n);
    for (const auto& v : violations) report += "\n  " + v.ToString();
    return report;
}

namespace {

// Walks the document depth first and builds a slash-separated path: {"a":[{"text":"Code.X.Y"}]}
// gives the path "/a/0/text". Names are put into the path as they are, without escaping a "/".
void CollectTextKeys(const nlohmann::ordered_json& node, const std::string& path, std::vector<DocumentTextKey>& out) {
    if (node.is_object()) {
        for (const auto& [name, value] : node.items()) {
            const std::string at = path + "/" + name;
            if (name == "text" && value.is_string() && value.get_ref<const std::string&>().starts_with("Code.")) {
                out.push_back({at, value.get<std::string>()});
            } else {
                // A "text" member that is an object or array is searched like any other; a scalar
                // ends the descent here.
                CollectTextKeys(value, at, out);
            }
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) CollectTextKeys(node[i], path + "/" + std::to_string(i), out);
    }
}

}  // namespace

std::vector<DocumentTextKey> LocalizationLint::DocumentTextKeys(std::string_view documentJson) {
    std::vector<DocumentTextKey> out;
    // The ordered type keeps members in document order, and so the keys found. Malformed JSON is
    // discarded and gives an empty list.
    const auto document = nlohmann::ordered_json::parse(documentJson, nullptr, false);
    if (!document.is_discarded()) CollectTextKeys(document, "", out);
    return out;
}

namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the literal's content is "Code." followed by two or more non-empty name parts.
bool IsWholeKey(std::string_view text) {
    constexpr std::string_view prefix = "Code.";
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    int dots = 0;
    size_t partLength = 0;
    for (const char c : text) {
        if (c == '.') {
            if (partLength == 0) return false;
            ++dots;
            partLength = 0;
        } else if (IsNameChar(c)) {
            ++partLength;
        } else {
            return false;
        }
    }
    // The last part must not be empty and one dot must separate two parts: "Code.Menu.Title"
    // passes, while "Code.Menu" has no dot after the prefix and "Code.Menu." ends in an empty
    // part.
    return partLength > 0 && dots >= 1;
}

}  // namespace

// Scans characters without parsing the language, so quoted keys inside comments are found as well.
std::vector<SourceTextKey> LocalizationLint::SourceTextKeys(std::string_view source) {
    std::vector<SourceTextKey> out;
    int line = 1;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c != '"') continue;
        if (i > 0 && source[i - 1] == '\'' && i + 1 < source.size() && source[i + 1] == '\'') continue;  // '"'
        // A literal's text runs to the next unescaped quote on the same line.
        const size_t begin = i + 1;
        size_t end = begin;
        bool escaped = false;
        while (end < source.size() && source[end] != '\n' && (escaped || source[end] != '"')) {
            // A backslash that is itself escaped does not escape the next character, so the quote
            // after two backslashes closes the literal.
            escaped = !escaped && source[end] == '\\';
            ++end;
        }
        if (end >= source.size() || source[end] != '"') {
            // Stepping back by one lets the loop land on the line break itself, so that it is
            // still counted in line.
            i = end - 1;  // an unclosed quote (in a comment, say) ends at the line break
            continue;
        }
        const std::string_view text = source.substr(begin, end - begin);
        if (IsWholeKey(text)) out.push_back({line, std::string(text)});
        // Continues after the closing quote, which would otherwise be taken for the start of
        // another literal.
        i = end;
    }
    return out;
}

}  // namespace cb::text
