#pragma once
// Events a dungeon's settings list to run when a run starts in it or a campaign advances into
// it. Each is stored polymorphically (behaviour JSON under the root "StartEventBehavior", each
// element naming its class in "$type"); the run controller awaits them in list order.

#include <memory>
#include <vector>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

// The run's battle context (domain/creature): only handed on through here, never used by this
// target, so a declaration is enough.
class IBattleContext;

// What a start event may ask of the run it opens (the run controller supplies it).
class IStartEventContext {
public:
    virtual ~IStartEventContext() = default;
    // Fills the player's ultimate charge (the run data's own operation).
    virtual platform::async::Task<void> FillPlayerUltimateChargeAsync(platform::async::CancellationToken cancellation) = 0;
    // True only when the player's tutorial record exists and reports that tutorial completed.
    virtual bool IsTutorialCompleted(std::string_view tutorialCode) const = 0;
    // The battle context the run binds for its whole length, through which the in-run grants
    // reach the run (null when none is bound: those grants then change nothing).
    virtual IBattleContext* Battle() const { return nullptr; }
};

class StartEventBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~StartEventBehavior() override = default;
    virtual platform::async::Task<void> ExecuteAsync(IStartEventContext& context, platform::async::CancellationToken cancellation) = 0;
};

// Awaits the events one after another in list order, skipping missing entries and stopping
// before the next event once cancellation is requested. The list is taken by value: the events
// stay alive and in order while a pick waits, even when the tables that listed them are
// reloaded meanwhile.
platform::async::Task<void> RunStartEventsAsync(std::vector<std::shared_ptr<StartEventBehavior>> events,
                                      IStartEventContext& context, platform::async::CancellationToken cancellation);

// Registers the root and the start event classes of this target with a behaviour registry (a
// class living elsewhere registers itself under StartEventBehavior::StaticRoot()). False when
// any was refused (the registry logs why).
bool RegisterStartEvents(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
