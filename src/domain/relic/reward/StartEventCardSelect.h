#pragma once
// A start event that lets the player pick cards for the new run, Count times in a row, from
// offers without common cards and within the grade gate; the last HighOddsLastRounds picks use
// the high odds, and from the second pick on an offer holds a hinted card. It lives beside the
// run rewards (not with the other start events in domain/dungeon) because it grants through
// RunRewards, which sits above the dungeon target.

#include <cstdint>

#include "domain/dungeon/StartEventBehavior.h"
#include "domain/relic/reward/CardRewardPicker.h"

namespace cb::domain {

class StartEventCardSelect final : public StartEventBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // From this pick on an offer is sure to hold a hinted card.
    static constexpr int32_t HintGuaranteeRound = 2;

    // The number of successive picks; below 1 the event does nothing.
    int32_t Count = 1;
    // How many of the final picks use the high odds.
    int32_t HighOddsLastRounds = 0;

    // The offer options of every pick: no normal-card exclusion, commons excluded, grade gate
    // on, not cancelable, no forced route.
    CardPickOptions PickOptions() const;

    // The picks through the run's battle context. A cancellation (seen by the picks or
    // requested from outside while they wait) ends the event quietly; other failures pass on.
    platform::async::Task<void> ExecuteAsync(IStartEventContext& context, platform::async::CancellationToken cancellation) override;
};

}  // namespace cb::domain
