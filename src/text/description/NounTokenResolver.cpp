/*
 * Finds the "$[kind:code]" tokens of a text and rebuilds the text around them. FindTokens is the
 * one scanner behind Resolve, HasToken and EnumerateTokens, so they agree on what counts as a
 * token. It yields each token's byte span with its kind and trimmed code. Resolve copies the text
 * between the spans unchanged and puts a coloured card name or an inline icon in place of each
 * span.
 */
#include "text/description/NounTokenResolver.h"

#include <memory>

#include "core/markup/NounLinkMarkup.h"
#include "platform/base/Log.h"
#include "text/language/Regex.h"

namespace cb::text {

namespace {

const Regex* TokenPattern() {
    // Compiled once, on first use. If that fails, the error is logged once, the pointer stays
    // null, FindTokens finds nothing and texts pass through as written.
    static const std::shared_ptr<const Regex> compiled = [] {
        std::string error;
        auto regex = Regex::Compile(NounTokenResolver::TokenRegex, &error);
        if (!regex) cb::log::Error("[NounTokenResolver] token pattern does not compile: " + error);
        return regex;
    }();
    return compiled.get();
}

std::string Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return std::string(s);
}

struct Found {
    Regex::Span Span;
    NounToken Token;
};

std::vector<Found> FindTokens(std::string_view text) {
    std::vector<Found> found;
    const Regex* pattern = TokenPattern();
    if (!pattern || text.empty() || text.find("$[") == std::string_view::npos) return found;
    for (const auto& span : pattern->FindAll(text)) {
        // FindAll gives only spans, so the matched piece is matched again for its groups: 0 is the
        // kind, 1 the code.
        const auto groups = pattern->Match(text.substr(span.Offset, span.Length));
        if (!groups || groups->size() < 2) continue;
        found.push_back({span, {(*groups)[0], Trimmed((*groups)[1])}});
    }
    return found;
}

}  // namespace

std::string NounTokenResolver::Resolve(std::string_view text, const CardNameLookup& cardNames) {
    if (text.empty() || text.find("$[") == std::string_view::npos) return std::string(text);
    const auto tokens = FindTokens(text);
    if (tokens.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (const auto& [span, token] : tokens) {
        out.append(text.substr(at, span.Offset - at));
        if (token.Kind == "card") {
            const auto name = cardNames ? cardNames(token.Code) : std::nullopt;
            if (name && !name->empty()) {
                // The name is escaped before Colorize wraps it, so the colour tags added here stay
                // markup.
                out += Colorize(cb::core::NounLinkMarkup::EscapeName(*name), ProperNounColor);
            } else {
                out += "[" + token.Code + "]";
            }
        } else {
            out += InlineIcon(token.Code);
        }
        // For "Gain $[buff:Burn]!" the span starts at 5 and is 12 long, so copying goes on at 17
        // with "!".
        at = span.Offset + span.Length;
    }
    out.append(text.substr(at));
    return out;
}

std::string NounTokenResolver::InlineIcon(std::string_view name) {
    std::string out = "<sprite name=";
    out += SpriteSet;
    out += '/';
    out += name;
    out += '>';
    return out;
}

bool NounTokenResolver::HasToken(std::string_view text) { return !FindTokens(text).empty(); }

std::vector<NounToken> NounTokenResolver::EnumerateTokens(std::string_view text) {
    std::vector<NounToken> tokens;
    for (auto& found : FindTokens(text)) tokens.push_back(std::move(found.Token));
    return tokens;
}

std::string NounTokenResolver::Colorize(std::string_view text, std::string_view color) {
    if (text.empty() || color.empty() || text.find("<color") != std::string_view::npos) return std::string(text);
    std::string out;
    // 16 is the length of the fixed parts: "<color=" 7, ">" 1 and "</color>" 8.
    out.reserve(text.size() + color.size() + 16);
    out.append("<color=").append(color).append(">").append(text).append("</color>");
    return out;
}

}  // namespace cb::text
