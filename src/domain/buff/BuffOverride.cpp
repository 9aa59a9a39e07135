/*
 * Describes the override to the behaviour tables, binding the names _key and _value to its private
 * fields.
 */
#include "domain/buff/BuffOverride.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffOverride::StaticClass() {
    // Built on the first call; concurrent callers wait for it, and later calls return this same
    // object.
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffOverride>("BuffOverride", "cb::domain::BuffOverride")
            .Single(false)
            .Field("_key", &BuffOverride::key_)
            .Field("_value", &BuffOverride::value_)
            .Build();
    return info;
}

}  // namespace cb::domain
