/*
 * Reads a cell into two floats, checking the whole cell before taking either number.
 */
#include "text/tokens/Vector2Token.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::text {

std::optional<Vector2Token> Vector2Token::Parse(std::string_view cell) {
    if (!TokenParse::IsValid(ObtainTokenGrammar::Vector2(), cell)) return std::nullopt;
    // IsValid implies a match, so the optional is dereferenced without a test.
    const auto match = TokenParse::Match(ObtainTokenGrammar::Vector2(), cell);
    return Vector2Token{match->Float("X"), match->Float("Y")};
}

}  // namespace cb::text
