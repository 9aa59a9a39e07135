/*
 * Copies the text piece by piece, with at moving from marker to marker: "a$[battle]b$[/battle]c"
 * becomes "abc" with keep and "ac" without.
 */
#include "text/description/DescriptionBlocks.h"

namespace cb::text {

std::string DescriptionBlocks::ResolveBattleBlocks(std::string_view text, bool keep) {
    if (text.find(BattleOpen) == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(BattleOpen, at);
        if (open == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        const size_t inner = open + BattleOpen.size();
        const size_t close = text.find(BattleClose, inner);
        if (close == std::string_view::npos) {
            // Only the marker is copied and at moves just past it, so the loop advances and the
            // following text is handled on the next pass.
            out.append(BattleOpen);
            at = inner;
            continue;
        }
        if (keep) out.append(text.substr(inner, close - inner));
        at = close + BattleClose.size();
    }
    return out;
}

}  // namespace cb::text
