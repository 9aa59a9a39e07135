#pragma once
// Root of the card keywords (classes named CKey...); a card ability's keyword cell is an array
// of them, and the run save keeps a card's added keywords the same way. Read from behaviour JSON
// by "$type"; keywords are compared by class, never by identity.
//
// Each keyword answers the four questions of a play (all true unless the keyword says
// otherwise) and may react to the play of its card.

#include <string>

#include "domain/creature/TextResolver.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Card;
class IBattleContext;
class IHandCard;

class CardKeyword : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~CardKeyword() override = default;

    // May the card be executed at all?
    virtual bool IsExecuteCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const;
    // Once paid for, may the play go on? (A refusal keeps the mana spent.)
    virtual bool IsUsableCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const;
    // May the played card go onto the discard pile? A keyword that refuses removes it itself.
    virtual bool IsCemeteryCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const;
    // May the card be cleared together with the whole hand?
    virtual bool IsRemoveAllHandCheck(const Card& card, IHandCard* handCard, IBattleContext* battle) const;
    // The keyword's own reaction to a play of its card.
    virtual void OnKeywordExecute(Card& card, IHandCard* handCard, IBattleContext* battle);
    // Forgets what the keyword remembered during a battle.
    virtual void ResetForBattle() {}
    // True for a class that remembers nothing (no state of a play or a battle): one object may
    // then serve every instance of its card. False (each instance gets its own copy) unless the
    // class says so.
    virtual bool KeepsNoInstanceState() const { return false; }

    // The class name ("CKeyVolatile").
    const std::string& TypeName() const;
    // Text keys "Keyword.<class>.DisplayName" / ".Description"; the fallback of the name is
    // the class name without its "CKey" prefix, of the description an empty text.
    std::string DisplayName(const TextResolver& texts = {}) const;
    std::string Description(const TextResolver& texts = {}) const;

protected:
    CardKeyword() = default;
};

}  // namespace cb::domain
