#include "domain/buff/BuffBhShield.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhShield>("BuffBhShield", "cb::domain::BuffBhShield")
            .Root(BuffBehavior::StaticRoot())
            .Field("_stackValue", &BuffBhShield::stackValue_)
            .Build();
    return info;
}

}  // namespace cb::domain
