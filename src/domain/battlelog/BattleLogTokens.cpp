/*
 * Fills battle log tokens for cards, buffs, relics and keywords, and looks up the names of relics
 * and keywords. Each token is written by SetCoded, which sets the kind and code and resets the
 * remaining fields, so a reused token shows nothing of the object it named before. Card tokens
 * additionally point back at their card.
 */
#include "domain/battlelog/BattleLogTokens.h"

#include <utility>

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "domain/relic/Relics.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace {
std::string LocalizedOrFallback(std::string_view key, std::string_view fallback) { return cb::text::LocalizeOrValue(key, fallback); }

// Every other field as a fresh token has it (the strings' storage kept).
void SetCoded(BattleLogToken& token, BattleLogTokenKind kind, std::string_view code) {
    token.Kind = kind;
    // Copied into the token's own text, so the view has to last only for this call.
    token.Code.assign(code);
    token.SourceCard = nullptr;
    token.ActionIcon.reset();
    token.ActionTitle.clear();
    token.ActionDesc.clear();
}

BattleLogToken Coded(BattleLogTokenKind kind, std::string_view code) {
    BattleLogToken token;
    SetCoded(token, kind, code);
    return token;
}
}  // namespace

void BattleLogTokens::SetCard(BattleLogToken& token, const Card& card) {
    SetCoded(token, BattleLogTokenKind::Card, card.CodeName().view());
    // Must come after SetCoded, which nulls this field; in the other order the token would lose
    // its card.
    token.SourceCard = &card;
}

void BattleLogTokens::SetBuff(BattleLogToken& token, const Buff& buff) {
    SetCoded(token, BattleLogTokenKind::Buff, buff.CodeName().view());
}

BattleLogToken BattleLogTokens::ForCard(const Card& card) {
    BattleLogToken token;
    SetCard(token, card);
    return token;
}

BattleLogToken BattleLogTokens::ForBuff(const Buff& buff) {
    BattleLogToken token;
    SetBuff(token, buff);
    return token;
}

BattleLogToken BattleLogTokens::ForRelic(const Relics& relic) { return Coded(BattleLogTokenKind::Relic, relic.CodeName().view()); }

BattleLogToken BattleLogTokens::ForKeyword(const CardKeyword& keyword) { return Coded(BattleLogTokenKind::Keyword, keyword.TypeName()); }

std::string BattleLogTokens::RelicName(const Relics& relic) {
    const std::string code = relic.CodeName();
    return LocalizedOrFallback("Relics." + code + ".DisplayName", relic.Row().DisplayName);
}

// The keyword calls the lookup itself with its own key and fallback, so LocalizedOrFallback must
// keep a signature it accepts.
std::string BattleLogTokens::KeywordName(const CardKeyword& keyword) { return keyword.DisplayName(&LocalizedOrFallback); }

}  // namespace cb::domain
