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
class IBattleContext;
class IRunData;
class Relics;

struct MysteryRunAccess {
    static IRunData* RunData(IBattleContext* context);
    static std::shared_ptr<const Card> CardByCode(IBattleContext* context, std::string_view code);
    static std::shared_ptr<const Relics> RelicByCode(IBattleContext* context, std::string_view code);
    static std::shared_ptr<const profile::Currency> CurrencyByCode(IBattleContext* context, std::string_view code);
};

}  // namespace cb::domain
