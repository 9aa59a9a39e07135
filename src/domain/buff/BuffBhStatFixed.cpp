#include "domain/buff/BuffBhStatFixed.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhStatFixed::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhStatFixed>("BuffBhStatFixed", "cb::domain::BuffBhStatFixed")
            .Root(BuffBehavior::StaticRoot())
            .Field("_statCode", &BuffBhStatFixed::statCode_)
            .Field("_pushValue", &BuffBhStatFixed::pushValue_)
            .Field("_isDecrease", &BuffBhStatFixed::isDecrease_)
            .Build();
    return info;
}

}  // namespace cb::domain
