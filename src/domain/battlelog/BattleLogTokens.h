#pragma once
// The tokens of the four object kinds a log line can name, with the display name each shows.

#include <string>

#include "domain/creature/IBattleLogService.h"

namespace cb::domain {

class Buff;
class Card;
class CardKeyword;
class Relics;

class BattleLogTokens {
public:
    static BattleLogToken ForCard(const Card& card);
    static BattleLogToken ForBuff(const Buff& buff);
    static BattleLogToken ForRelic(const Relics& relic);
    static BattleLogToken ForKeyword(const CardKeyword& keyword);
    // The same tokens written over an existing one, its text storage reused.
    static void SetCard(BattleLogToken& token, const Card& card);
    static void SetBuff(BattleLogToken& token, const Buff& buff);

    // "Relics.<code>.DisplayName" in the current language, else the row's name.
    static std::string RelicName(const Relics& relic);
    static std::string KeywordName(const CardKeyword& keyword);
};

}  // namespace cb::domain
