#include "domain/buff/BuffBhDotDamage.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhDotDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhDotDamage>("BuffBhDotDamage", "cb::domain::BuffBhDotDamage")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhDotDamage::damagePercent_)
            .Build();
    return info;
}

}  // namespace cb::domain
