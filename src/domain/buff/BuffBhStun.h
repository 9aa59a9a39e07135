#pragma once
// Stun: the holder loses its actions while it holds a buff of code "Stun" (the enemy turn skips
// it, a hand card's caster cannot act, the creature shows its stun animation). The behaviour
// itself has no effect of its own; the row's timing spends its stacks.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhStun : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhStun() = default;

};

}  // namespace cb::domain
