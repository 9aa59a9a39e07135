#pragma once
// Pins the event "mysteryRoom" to one mystery room of the current chapter map that has no event
// yet (a draw of the run's Mystery stream among them in node order; the first without streams)
// and queues that room for reveal on the map. Nothing, still counting the use, without an event
// code, a map or an open mystery room.

#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhSetMysteryRoom final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhSetMysteryRoom() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    const std::string& MysteryRoom() const { return mysteryRoom_; }

private:
    std::string mysteryRoom_;
};

}  // namespace cb::domain
