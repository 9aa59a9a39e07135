/*
 * Binds the trigger, param and count of a charge to their JSON field names; the class info is
 * built on the first call and shared by later ones.
 */
#include "domain/card/CardCharge.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& CardCharge::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardCharge>("CardCharge", "cb::domain::CardCharge")
            .Single(true)
            .Field("_trigger", &CardCharge::trigger_)
            .Field("_param", &CardCharge::param_)
            .Field("_count", &CardCharge::count_)
            .Build();
    return info;
}

}  // namespace cb::domain
