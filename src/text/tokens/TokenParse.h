#pragma once
// The generic cell parser. It recognises the shape of a token only: it resolves no code
// names, parses no enumeration members, never logs and never throws. Callers turn a match
// into a record and report bad cells in their own words.

#include <optional>
#include <string_view>

#include "text/tokens/TokenGrammar.h"
#include "text/tokens/TokenMatch.h"

namespace cb::text {

class TokenParse {
public:
    // The match of a cell, or none: for a missing grammar, a blank cell, a tag that names no
    // variant (tags are case-sensitive) or fewer parts than the variant's required fields.
    static std::optional<TokenMatch> Match(const TokenGrammarDef* grammar, std::string_view raw);
    static std::optional<TokenMatch> Match(const TokenGrammarDef& grammar, std::string_view raw) {
        return Match(&grammar, raw);
    }

    // Match succeeds and every required Int field parses as an integer and every required
    // Float field as a float. Optional fields are not examined.
    static bool IsValid(const TokenGrammarDef* grammar, std::string_view raw);
    static bool IsValid(const TokenGrammarDef& grammar, std::string_view raw) {
        return IsValid(&grammar, raw);
    }

    // Trims white space, then removes one leading "[" and, independently, one trailing "]".
    static std::string_view Strip(std::string_view text);
};

}  // namespace cb::text
