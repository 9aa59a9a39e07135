#pragma once
// What the buddy's and the spirit's own attacks share: entering idle, and playing the attack
// state once with a reaction at its first hit moment.

#include <functional>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Creature;

// Pushes the idle state and plays "Idle" (looping) on the animator.
void EnterAllyIdle(Creature& creature);

// Unflips the animator, clears the attack state's notifications, pushes it and waits: onFirstHit
// runs at the first hit moment only (however many the animation has); the attack's end pushes
// idle and finishes the wait, and so does the attacker's death. A cancellation (or the
// attacker's removal) ends the wait as cancelled. No handler outlives the wait. The creature
// must have an attack state.
platform::async::Task<void> PlayAttackOnceAsync(Creature& attacker, std::function<void()> onFirstHit, platform::async::CancellationToken ct);

}  // namespace cb::domain
