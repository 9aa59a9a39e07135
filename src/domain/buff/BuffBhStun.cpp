/*
 * Registers a behaviour that overrides no buff event and adds no setting of its own; StaticClass
 * binds just the attached effect reference.
 */
#include "domain/buff/BuffBhStun.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhStun::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhStun>("BuffBhStun", "cb::domain::BuffBhStun")
            .Root(BuffBehavior::StaticRoot())
            .Field("_attachEffectRef", &BuffBhStun::attachEffectRef_)
            .Build();
    return info;
}

}  // namespace cb::domain
