#include "domain/buff/BuffBhStat.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhStat::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhStat>("BuffBhStat", "cb::domain::BuffBhStat")
            .Root(BuffBehavior::StaticRoot())
            .Field("_statCode", &BuffBhStat::statCode_)
            .Field("_defaultPushValue", &BuffBhStat::defaultPushValue_)
            .Field("_stackValue", &BuffBhStat::stackValue_)
            .Field("_isDecrease", &BuffBhStat::isDecrease_)
            .Build();
    return info;
}

}  // namespace cb::domain
