#include "domain/buff/BuffBhHeal.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhHeal>("BuffBhHeal", "cb::domain::BuffBhHeal")
            .Root(BuffBehavior::StaticRoot())
            .Field("_stackValue", &BuffBhHeal::stackValue_)
            .Build();
    return info;
}

}  // namespace cb::domain
