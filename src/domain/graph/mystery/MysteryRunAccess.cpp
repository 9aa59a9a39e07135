/*
 * Reaches run data and table rows from a battle context that may be null, so that a node tests one
 * result instead of each step on the way. The lookups by code share one shape, context to tables
 * to object, and stop with null at the first gap.
 */
#include "domain/graph/mystery/MysteryRunAccess.h"

#include "domain/creature/IBattleContext.h"
#include "domain/relic/reward/IRewardTables.h"

namespace cb::domain {

IRunData* MysteryRunAccess::RunData(const BattleRunDataFacet* context) { return context ? context->GameUserData() : nullptr; }

std::shared_ptr<const Card> MysteryRunAccess::CardByCode(const BattleRunDataFacet* context, std::string_view code) {
    const IRewardTables* tables = context ? context->RewardTables() : nullptr;
    // An empty code is answered here without asking the tables, so a node whose field was left
    // blank simply finds no card.
    return tables && !code.empty() ? tables->CardObject(code) : nullptr;
}

std::shared_ptr<const Relics> MysteryRunAccess::RelicByCode(const BattleRunDataFacet* context, std::string_view code) {
    const IRewardTables* tables = context ? context->RewardTables() : nullptr;
    return tables && !code.empty() ? tables->RelicObject(code) : nullptr;
}

std::shared_ptr<const profile::Currency> MysteryRunAccess::CurrencyByCode(const BattleRunDataFacet* context, std::string_view code) {
    const IRewardTables* tables = context ? context->RewardTables() : nullptr;
    return tables && !code.empty() ? tables->CurrencyObject(code) : nullptr;
}

}  // namespace cb::domain
