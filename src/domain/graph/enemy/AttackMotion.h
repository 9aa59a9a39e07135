#pragma once
// The attack motion an enemy action plays: the creature's attack state with one hit at the lunge
// (at once without a visual), then the idle state. Hits call onHit with the attacker; the task
// completes when the motion ends, or quietly when the token is cancelled.

#include <functional>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class Creature;

struct AttackMotion {
    // Whether the creature's motion ends inside PlayAsync (no attack state, or nothing to lunge
    // on: no visual or no clock): then the task it gives is complete, or failed, as it returns.
    static bool EndsAtOnce(const Creature& creature);
    static platform::async::Task<void> PlayAsync(Creature& creature, Vector3 lungeDirection, float hitInterval,
                                       std::function<void(Creature& attacker)> onHit, platform::async::CancellationToken ct);
};

}  // namespace cb::domain
