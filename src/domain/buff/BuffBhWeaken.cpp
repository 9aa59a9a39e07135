/*
 * Registers a behaviour that only carries a percent for others to read; StaticClass binds
 * reducePercent_ to its field, and no buff event is overridden.
 */
#include "domain/buff/BuffBhWeaken.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhWeaken::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhWeaken>("BuffBhWeaken", "cb::domain::BuffBhWeaken")
            .Root(BuffBehavior::StaticRoot())
            .Field("_reducePercent", &BuffBhWeaken::reducePercent_)
            .Field("_attachEffectRef", &BuffBhWeaken::attachEffectRef_)
            .Build();
    return info;
}

}  // namespace cb::domain
