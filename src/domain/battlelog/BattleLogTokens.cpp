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

BattleLogToken Coded(BattleLogTokenKind kind, std::string code) {
    BattleLogToken token;
    token.Kind = kind;
    token.Code = std::move(code);
    return token;
}
}  // namespace

BattleLogToken BattleLogTokens::ForCard(const Card& card) {
    BattleLogToken token = Coded(BattleLogTokenKind::Card, card.CodeName());
    token.SourceCard = &card;
    return token;
}

BattleLogToken BattleLogTokens::ForBuff(const Buff& buff) { return Coded(BattleLogTokenKind::Buff, buff.CodeName()); }

BattleLogToken BattleLogTokens::ForRelic(const Relics& relic) { return Coded(BattleLogTokenKind::Relic, relic.CodeName()); }

BattleLogToken BattleLogTokens::ForKeyword(const CardKeyword& keyword) { return Coded(BattleLogTokenKind::Keyword, keyword.TypeName()); }

std::string BattleLogTokens::RelicName(const Relics& relic) {
    const std::string code = relic.CodeName();
    return LocalizedOrFallback("Relics." + code + ".DisplayName", relic.Row().DisplayName);
}

std::string BattleLogTokens::KeywordName(const CardKeyword& keyword) { return keyword.DisplayName(&LocalizedOrFallback); }

}  // namespace cb::domain
