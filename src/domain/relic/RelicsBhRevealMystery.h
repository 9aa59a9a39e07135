#pragma once
// Gives every mystery room of the current chapter map that has no event yet one event of the
// chapter's mystery pool, pinned to the room (pins are saved with the map session): one draw of
// the run's Mystery stream per such room in node order, and no two pins in a row repeat an
// event unless the pool has only one. The session's last mystery code is left as it is and no
// room is queued for reveal. Without a map or a pool it does nothing and still counts the use.

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhRevealMystery final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhRevealMystery() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
};

}  // namespace cb::domain
