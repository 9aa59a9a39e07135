#pragma once
// Root of the conditions for playing a card (classes named CUCon...); a card ability's
// use-condition cell is an array of them. Read from behaviour JSON by "$type".

#include <string>

#include "domain/creature/TextResolver.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Card;
class IBattleContext;

class CardUseCondition : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~CardUseCondition() override = default;

    virtual bool IsMet(const Card& card, IBattleContext* battle) const = 0;
    // The localized text shown when the condition is not met.
    virtual std::string FailureText(const TextResolver& texts) const = 0;
    // True for a class whose objects never change once read: one object may then serve every
    // instance of its card. False (each instance gets its own copy) unless the class says so.
    virtual bool KeepsNoInstanceState() const { return false; }

protected:
    CardUseCondition() = default;
};

}  // namespace cb::domain
