#pragma once
// How the effect and condition nodes reach the run through the battle context of the visit (the
// walk hands it to every node): its run data and the game tables' cards, relics and currencies
// by code. Each gives null where the context, the run, the tables or the row are missing.

#include <memory>
#include <string_view>

namespace cb::profile {
class Currency;
}

namespace cb::domain {

class Card;
class BattleRunDataFacet;
class IRunData;
class Relics;

struct MysteryRunAccess {
    static IRunData* RunData(const BattleRunDataFacet* context);
    static std::shared_ptr<const Card> CardByCode(const BattleRunDataFacet* context, std::string_view code);
    static std::shared_ptr<const Relics> RelicByCode(const BattleRunDataFacet* context, std::string_view code);
    static std::shared_ptr<const profile::Currency> CurrencyByCode(const BattleRunDataFacet* context, std::string_view code);
};

}  // namespace cb::domain
