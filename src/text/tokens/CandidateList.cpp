/*
 * Splits a text at '|' and parses each part as a 32-bit integer.
 */
#include "text/tokens/CandidateList.h"

#include "text/tokens/TokenText.h"

namespace cb::text {

std::optional<std::vector<int32_t>> CandidateList::Parse(std::string_view text) {
    if (TokenText::IsBlank(text)) return std::nullopt;
    std::vector<int32_t> candidates;
    for (const auto part : TokenText::Split(text, '|')) {
        const auto value = TokenText::ParseInt32(part);
        // One bad part rejects the whole list, never yielding a shortened one.
        if (!value) return std::nullopt;
        candidates.push_back(*value);
    }
    return candidates;
}

}  // namespace cb::text
