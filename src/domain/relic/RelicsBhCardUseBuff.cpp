/*
 * Supplies the card test and the data fields for a buff granted on card play, while the granting
 * itself is left to the base class RelicsCardPlayBuff.
 */
#include "domain/relic/RelicsBhCardUseBuff.h"

#include "domain/card/Card.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseBuff>("RelicsBhCardUseBuff")
                                             .Field("_card", &RelicsBhCardUseBuff::card_)
                                             .Field("_buff", &RelicsBhCardUseBuff::buff_)
                                             .Field("_count", &RelicsBhCardUseBuff::count_)
                                             .Field("_overrides", &RelicsBhCardUseBuff::overrides_));
    return info;
}

// Exact, case-sensitive comparison with the code name alone; a card's alias is not consulted.
bool RelicsBhCardUseBuff::Matches(const Card& card) const { return card.CodeName() == card_; }

}  // namespace cb::domain
