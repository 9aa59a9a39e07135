/*
 * Adds only a field table and a card filter to the inherited buff grant. No "_isEnd" is bound
 * here, so authored data cannot set it for this class.
 */
#include "domain/relic/RelicsBhAttackCardUseBuff.h"

#include "domain/card/Card.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhAttackCardUseBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhAttackCardUseBuff>("RelicsBhAttackCardUseBuff")
                                             .Field("_buff", &RelicsBhAttackCardUseBuff::buff_)
                                             .Field("_count", &RelicsBhAttackCardUseBuff::count_)
                                             .Field("_overrides", &RelicsBhAttackCardUseBuff::overrides_));
    return info;
}

// Only the exact Attack type matches; a type added to the enum later would not.
bool RelicsBhAttackCardUseBuff::Matches(const Card& card) const { return card.ExecuteType() == ::cb::tables::CardExecuteType::Attack; }

}  // namespace cb::domain
