#pragma once
// Assembles one battle: the nine domain handlers in their fixed order (the battle log's opening
// slot, buffs, relics, cards, spirits, buddies, shields, auto-play, the log's closing slot),
// the event bus over them and the turn loop over the bus. The loop owns the rest.

#include <memory>

#include "battle/loop/BattleLoop.h"
#include "battle/queue/IBattleLoop.h"

namespace cb::battle {

class BattleEventSystem {
public:
    static std::unique_ptr<BattleLoop> Create(IBattleLoopContext& context);
    // The battle facade's loop factory over Create; the facade's context must be a loop context
    // (std::invalid_argument otherwise).
    static BattleLoopFactory Factory();
};

}  // namespace cb::battle
