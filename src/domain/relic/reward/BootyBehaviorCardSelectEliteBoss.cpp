/*
 * Narrows the base class's card offer by overriding its options alone; the take flow and the count
 * override are inherited.
 */
#include "domain/relic/reward/BootyBehaviorCardSelectEliteBoss.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBehaviorCardSelectEliteBoss::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBehaviorCardSelectEliteBoss>("BootyBehaviorCardSelectEliteBoss",
                                                                              "cb::domain::BootyBehaviorCardSelectEliteBoss")
            .Root(BootyBehavior::StaticRoot())
            .Field("count", &BootyBehaviorCardSelect::count)
            .Build();
    return info;
}

CardPickOptions BootyBehaviorCardSelectEliteBoss::Options() const {
    CardPickOptions options = BootyBehaviorCardSelect::Options();
    // The base already leaves out common cards, so excluding normal ones too leaves the rare and
    // hero cards. Options not set here, such as Cancelable, follow the base.
    options.ExcludeNormal = true;
    options.EnforceGradeGate = false;
    return options;
}

}  // namespace cb::domain
