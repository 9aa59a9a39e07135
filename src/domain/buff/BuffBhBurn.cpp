#include "domain/buff/BuffBhBurn.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhBurn::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhBurn>("BuffBhBurn", "cb::domain::BuffBhBurn")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhBurn::damagePercent_)
            .Field("_healReductionPercent", &BuffBhBurn::healReductionPercent_)
            .Build();
    return info;
}

}  // namespace cb::domain
