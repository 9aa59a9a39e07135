/*
 * Turns one pity cell into a typed record: the grammar match picks the variant, the reader
 * converts its fields, and one failed step yields none for the whole cell.
 */
#include "text/tokens/PityToken.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenReader.h"

namespace cb::text {

std::optional<PityToken> ParsePityToken(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::Pity(), cell);
    if (!match) return std::nullopt;
    const TokenReader read(*match);
    const auto id = read.Text("PityId");
    const auto at = read.Int("PityAt");
    if (!id || !at) return std::nullopt;
    const std::string& kind = read.Tag();
    // Target is a card category only for this kind; otherwise the same field is read as a grade.
    if (kind == "Card") {
        const auto target = read.Category("Target");
        if (!target) return std::nullopt;
        return CardPityToken{*id, *at, *target};
    }
    const auto target = read.Grade("Target");
    if (!target) return std::nullopt;
    if (kind == "Grade") return GradePityToken{*id, *at, *target};
    // Takes every tag other than "Card" and "Grade", so a further kind needs its own branch before
    // this.
    return BuddyPityToken{*id, *at, *target};
}

}  // namespace cb::text
