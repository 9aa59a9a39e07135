/*
 * Adds an optional fixed route to the base class's card choice, leaving the take flow and the
 * other options as they are.
 */
#include "domain/relic/reward/BootyBehaviorCardSelectRoute.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBehaviorCardSelectRoute::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBehaviorCardSelectRoute>("BootyBehaviorCardSelectRoute",
                                                                          "cb::domain::BootyBehaviorCardSelectRoute")
            .Root(BootyBehavior::StaticRoot())
            .Field("route", &BootyBehaviorCardSelectRoute::route)
            .Field("count", &BootyBehaviorCardSelect::count)
            .Build();
    return info;
}

CardPickOptions BootyBehaviorCardSelectRoute::Options() const {
    CardPickOptions options = BootyBehaviorCardSelect::Options();
    // None means that no route is forced, so it is not written into ForcedRoute. The field then
    // keeps the base's setting and the run deck's route decides.
    if (route != ::cb::tables::CardRoute::None) options.ForcedRoute = route;
    return options;
}

}  // namespace cb::domain
