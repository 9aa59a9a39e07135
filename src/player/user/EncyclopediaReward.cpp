/*
 * Turns a reward cell into a kind, a code and a number by checking it against the grammar and then
 * branching on the matched tag; every refusal returns the default Unknown reward.
 */
#include "player/user/EncyclopediaReward.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::player {

EncyclopediaReward EncyclopediaRewardParser::Parse(std::string_view cell) {
    const auto& grammar = cb::text::ObtainTokenGrammar::EncyReward();
    // A number that is no number refuses the cell instead of giving 0.
    if (!cb::text::TokenParse::IsValid(grammar, cell)) return {};
    const auto match = cb::text::TokenParse::Match(grammar, cell);
    if (!match) return {};
    const std::string tag = match->Variant().Tag().value_or("");
    if (tag == "Stat") return {EncyclopediaRewardKind::Stat, match->Str("Code"), match->Int("Value")};
    // A relic cell carries no number, so Value stays 0.
    if (tag == "Relic") return {EncyclopediaRewardKind::Relic, match->Str("Code"), 0};
    if (tag == "Currency") return {EncyclopediaRewardKind::Currency, match->Str("Code"), match->Int("Amount")};
    return {};
}

}  // namespace cb::player
