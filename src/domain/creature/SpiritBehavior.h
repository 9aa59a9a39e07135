#pragma once
// Root of the actions of summoned spirits (classes named SpiritBh...); a spirit row holds an
// array of them for its turn and one for its death. Read from behaviour JSON by "$type" (see
// tables/behavior/BehaviorJsonContract.h); each concrete class has a parameterless constructor
// and registers its field table in its target's registration function.
//
// The row's lists are templates: a summoned spirit runs its own clones, scaled once by the
// enhance level it was summoned with.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Creature;
class IBattleContext;
class SpiritCreature;

class SpiritBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~SpiritBehavior() override = default;

    // Carries the behaviour out for the spirit in the battle; true when it did something.
    // Every caller passes a new empty target list; the classes choose their targets themselves.
    virtual ::cb::platform::async::Task<bool> OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*> targets,
                                                   IBattleContext* context, ::cb::platform::async::CancellationToken ct) = 0;
    // A field-by-field copy.
    virtual std::unique_ptr<SpiritBehavior> Clone() const = 0;
    // Scales the copy for an enhance level (nothing in the base).
    virtual void ApplyEnhance(int32_t level) { (void)level; }

protected:
    SpiritBehavior() = default;
    SpiritBehavior(const SpiritBehavior&) = default;
    SpiritBehavior& operator=(const SpiritBehavior&) = default;
};

}  // namespace cb::domain
