#include "domain/relic/RelicsBhDamageModifier.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhDamageModifier::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<RelicsBhDamageModifier>("RelicsBhDamageModifier", "cb::domain::RelicsBhDamageModifier")
            .Single(false)
            .Field("_conditions", &RelicsBhDamageModifier::conditions_)
            .Field("_multiplier", &RelicsBhDamageModifier::multiplier_)
            .Field("_unit", &RelicsBhDamageModifier::unit_)
            .Field("_maxMultiplier", &RelicsBhDamageModifier::maxMultiplier_)
            .Build();
    return info;
}

}  // namespace cb::domain
