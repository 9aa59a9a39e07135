#pragma once
// Room reward: the card choice of BootyBehaviorCardSelect with rare and hero cards only and no
// grade gate (the elite and boss rooms' offer). Accepts a map count.

#include "domain/relic/reward/BootyBehaviorCardSelect.h"

namespace cb::domain {

class BootyBehaviorCardSelectEliteBoss final : public BootyBehaviorCardSelect {
    CB_BEHAVIOR_CLASS()
public:
    CardPickOptions Options() const override;
};

}  // namespace cb::domain
