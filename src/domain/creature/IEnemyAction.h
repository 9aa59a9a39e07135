#pragma once
// An action of an enemy's move graph as the enemy sees it (the graph subsystem implements the
// actions): its preview marks, its performance, the intents it shows and its texts.

#include <string>
#include <vector>

#include "core/pool/IconSprite.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class BattleSidesFacet;
class Creature;
class IBattleContext;
class IDamageFloorSuppressible;

class IEnemyAction {
public:
    virtual ~IEnemyAction() = default;
    // Places the action's preview marks (an attack marks its damage on the hero and buddies).
    virtual void PerformProphesy(Creature& creature, IBattleContext* context) = 0;
    // Clears them (from the sides that carry them).
    virtual void PerformRemoveProphesy(Creature& creature, BattleSidesFacet* sides) = 0;
    // Performs the action and completes when it is over; does nothing for a dead creature.
    virtual platform::async::Task<void> PerformExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) = 0;
    // Appends the actions shown as separate intents to out: itself, or a combo's child actions.
    virtual void AppendBehaviors(std::vector<IEnemyAction*>& out) = 0;
    virtual core::IconSpritePtr GetIcon(IBattleContext* context) const = 0;
    // The short text on the intent marker.
    virtual std::string GetDisplayScript(Creature& creature, IBattleContext* context) const = 0;
    // The intent's texts, from the battle's tables where they name a buff or card.
    virtual std::string DisplayName(IBattleContext* context) const = 0;
    virtual std::string Description(IBattleContext* context) const = 0;
    // DisplayName and Description written over out, its storage reused: the battle log names
    // every move it records, and an action whose texts are a key's lookup gives them without
    // a string of its own.
    virtual void DisplayNameInto(IBattleContext* context, std::string& out) const { out = DisplayName(context); }
    virtual void DescriptionInto(IBattleContext* context, std::string& out) const { out = Description(context); }
    // The action as one that a damage floor can make pointless, or none. Asked each time an
    // intent is set, so an answer from the action itself instead of a cast.
    virtual const IDamageFloorSuppressible* AsDamageFloorSuppressible() const { return nullptr; }
};

// An action that a damage floor can make pointless (a capped attack whose final damage would be
// below 1). An enemy action that implements it also answers `AsDamageFloorSuppressible()` with
// itself: the enemy asks that, not a cast, so without the answer the floor is never checked.
class IDamageFloorSuppressible {
public:
    virtual ~IDamageFloorSuppressible() = default;
    virtual bool IsSuppressedByDamageFloor(Creature& creature, IBattleContext* context) const = 0;
};

}  // namespace cb::domain
