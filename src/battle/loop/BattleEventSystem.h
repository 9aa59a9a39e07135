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

    // A context's facade done with its loop (its context ends) gives it back here, started over,
    // for the thread's next context: `loop` must be one Create made (through Factory). One is
    // kept; a second goes at once. Take hands it to the next context pointed at that context, as
    // a new loop over it (none when nothing was given back, or it cannot be pointed there); two
    // contexts never hold the same one.
    static void GiveBack(std::shared_ptr<IBattleLoop> loop);
    static std::shared_ptr<IBattleLoop> Take(IBattleLoopContext& context);
};

}  // namespace cb::battle
