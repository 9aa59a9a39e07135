/*
 * Supplies the card test and the data fields for a buff granted to the player on card play; the
 * granting is left to the base class RelicsCardPlayBuff.
 */
#include "domain/relic/RelicsBhCardUsePlayerBuff.h"

#include "domain/card/Card.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

// The bound members are inherited from the base class. "_isEnd" has to be listed here for the data
// to be able to switch the taking back on.
const ::cb::tables::BehaviorClassInfo& RelicsBhCardUsePlayerBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUsePlayerBuff>("RelicsBhCardUsePlayerBuff")
                                             .Field("_card", &RelicsBhCardUsePlayerBuff::card_)
                                             .Field("_buff", &RelicsBhCardUsePlayerBuff::buff_)
                                             .Field("_count", &RelicsBhCardUsePlayerBuff::count_)
                                             .Field("_overrides", &RelicsBhCardUsePlayerBuff::overrides_)
                                             .Field("_isEnd", &RelicsBhCardUsePlayerBuff::isEnd_));
    return info;
}

// Compares the exact code name, so an alias does not match.
bool RelicsBhCardUsePlayerBuff::Matches(const Card& card) const { return card.CodeName() == card_; }

}  // namespace cb::domain
