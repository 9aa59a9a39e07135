#pragma once
// Root of the gates of card behaviours and of relic damage modifiers (classes named BhCd...),
// held in list fields of other behaviour objects. Read from behaviour JSON by "$type" (see
// tables/behavior/BehaviorJsonContract.h); each concrete class has a parameterless constructor
// and registers its field table in this directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Card;
class Creature;
class IBattleContext;

// What a condition is asked about: the card of the behaviour or of the hit (none for a relic's
// own trigger), the creature hit or aimed at, the acting creature, and the object that asks
// (the relic, for relic behaviours).
struct BehaviorConditionArgs {
    const Card* SourceCard = nullptr;
    Creature* Target = nullptr;
    Creature* Caster = nullptr;
    const void* Owner = nullptr;
};

class BehaviorCondition : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~BehaviorCondition() override = default;

    virtual bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle) const = 0;
    // The same question for one target; unless a class says otherwise the target is the one in
    // the arguments replaced by this one.
    virtual bool IsCondition(const BehaviorConditionArgs& args, IBattleContext* battle, Creature* target) const {
        BehaviorConditionArgs one = args;
        one.Target = target;
        return IsCondition(one, battle);
    }

protected:
    BehaviorCondition() = default;
};

}  // namespace cb::domain
