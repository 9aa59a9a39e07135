#include "domain/buff/BuffBhBuffApplyBonus.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhBuffApplyBonus::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhBuffApplyBonus>("BuffBhBuffApplyBonus", "cb::domain::BuffBhBuffApplyBonus")
            .Root(BuffBehavior::StaticRoot())
            .Field("_bonusStack", &BuffBhBuffApplyBonus::bonusStack_)
            .Build();
    return info;
}

}  // namespace cb::domain
