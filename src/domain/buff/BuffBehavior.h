#pragma once
// Root of the buff effect classes (classes named BuffBh...); a buff row's behaviour cell holds one
// object. Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.
//
// A behaviour object is immutable once read: the held buff passed to each step carries the
// instance's state (stack, caster, holder), and a buff's stat shares are filed under the held
// buff itself, so one behaviour object may serve the template and every clone without overrides.
//
// The steps, all run by the holder's buff list (CreatureBuffHandler):
// - OnStackChanged: the held buff's stack moved (taking it from 0, adding stacks, spending
//   them); lasting effects that scale with the stack are re-set here.
// - OnApplied: the applied step, after each application (a new buff or stacks added).
// - OnUse: the buff's timing point fired and the buff passed its rules; afterwards the list
//   spends what SpendOnUse says.
// - OnCharged: a Charge buff reached its threshold (by default its use, once, with the stack at
//   the threshold; the stack then starts again at 0).
// - OnEnd: the buff ends; lasting effects are withdrawn.
//
// Every class also carries "attachEffectRef": the key of an effect that stays on the holder
// while the buff is held (played when the buff is first taken, released when it ends, played
// again by ReattachAttachEffects after a revive). Empty: none.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffUse.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Buff;

// How many stacks a use spends.
enum class BuffSpend : int32_t {
    None = 0,  // the buff keeps its stacks (its stacks are not a duration)
    One = 1,   // one stack per use: stacks are turns or charges of the effect
    All = 2,   // the use consumes every stack at once
};

class BuffBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~BuffBehavior() override = default;

    virtual void OnStackChanged(Buff& self, int32_t previousStack, int32_t currentStack) const;
    virtual ::cb::platform::async::Task<void> OnApplied(Buff& self, ::cb::platform::async::CancellationToken token) const;
    virtual ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const;
    virtual ::cb::platform::async::Task<void> OnCharged(Buff& self, ::cb::platform::async::CancellationToken token) const;
    virtual ::cb::platform::async::Task<void> OnEnd(Buff& self, ::cb::platform::async::CancellationToken token) const;

    // Stacks spent after each use (Stack and Independent buffs; Charge buffs never spend).
    virtual BuffSpend SpendOnUse() const { return BuffSpend::One; }
    // Whether the buff reacts at its TakeDamage timing to indirect hits (damage over time,
    // reflections, HP costs). Most buffs react to direct hits only.
    virtual bool ReactsToIndirect() const { return false; }
    // The most stacks the held buff keeps (0: no limit); stacks beyond it are not taken.
    virtual int32_t MaxStack() const { return 0; }
    // Whether the held buff `self` keeps a buff of `incoming`'s code from being taken.
    virtual bool Blocks(const Buff& self, const Buff& incoming) const;
    // The percent by which the holder's attacks are weakened: 0 for every behaviour but weaken's.
    virtual float WeakenReducePercent() const { return 0.0f; }

    const std::string& AttachEffectRef() const { return attachEffectRef_; }
    void SetAttachEffectRef(std::string key) { attachEffectRef_ = std::move(key); }

protected:
    BuffBehavior() = default;
    // Listed last in every class's field table (base fields follow the class's own).
    std::string attachEffectRef_;
};

}  // namespace cb::domain
