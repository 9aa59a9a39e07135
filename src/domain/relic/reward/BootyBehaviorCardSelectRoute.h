#pragma once
// Room reward: the card choice of BootyBehaviorCardSelect held to one card route (None: the
// route the run deck follows, as the plain choice). Accepts a map count.

#include "domain/relic/reward/BootyBehaviorCardSelect.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class BootyBehaviorCardSelectRoute final : public BootyBehaviorCardSelect {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::tables::CardRoute route = ::cb::tables::CardRoute::None;

    CardPickOptions Options() const override;
};

}  // namespace cb::domain
