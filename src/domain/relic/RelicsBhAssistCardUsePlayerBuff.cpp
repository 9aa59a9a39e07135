/*
 * Adds only a field table and a card filter to the inherited buff grant: the table binds inherited
 * members to their authored names, and Matches picks the cards that fire it.
 */
#include "domain/relic/RelicsBhAssistCardUsePlayerBuff.h"

#include "domain/card/Card.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhAssistCardUsePlayerBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhAssistCardUsePlayerBuff>("RelicsBhAssistCardUsePlayerBuff")
                                             .Field("_buff", &RelicsBhAssistCardUsePlayerBuff::buff_)
                                             .Field("_count", &RelicsBhAssistCardUsePlayerBuff::count_)
                                             .Field("_overrides", &RelicsBhAssistCardUsePlayerBuff::overrides_)
                                             .Field("_isEnd", &RelicsBhAssistCardUsePlayerBuff::isEnd_));
    return info;
}

// The test excludes Attack and does not list the accepted types, so a type added to the enum later
// would match as well.
bool RelicsBhAssistCardUsePlayerBuff::Matches(const Card& card) const { return card.ExecuteType() != ::cb::tables::CardExecuteType::Attack; }

}  // namespace cb::domain
