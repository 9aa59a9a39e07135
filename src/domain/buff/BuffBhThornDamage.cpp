#include "domain/buff/BuffBhThornDamage.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhThornDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhThornDamage>("BuffBhThornDamage", "cb::domain::BuffBhThornDamage")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhThornDamage::damagePercent_)
            .Build();
    return info;
}

}  // namespace cb::domain
