#include "domain/buff/BuffBhVulnerable.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhVulnerable::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhVulnerable>("BuffBhVulnerable", "cb::domain::BuffBhVulnerable")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damageIncrease", &BuffBhVulnerable::damageIncrease_)
            .Field("_shieldReduce", &BuffBhVulnerable::shieldReduce_)
            .Build();
    return info;
}

}  // namespace cb::domain
