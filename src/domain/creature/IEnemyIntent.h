#pragma once
// The intent marker over an enemy that shows one action before it happens (the battle stage's
// pooled marker implements it), and the factory that makes markers from the enemy's template.

#include <string>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Creature;
class IEnemyAction;

class IEnemyIntent {
public:
    virtual ~IEnemyIntent() = default;
    // Shows the action's icon and text at the stack index of total markers; the marker releases
    // itself when the creature dies or is destroyed.
    virtual void Set(Creature& creature, IEnemyAction& behavior, int stackIndex, int total) = 0;
    // Back to its pool when in use.
    virtual void Release() = 0;
    virtual void SetVisible(bool visible) = 0;
};

class IEnemyIntentFactory {
public:
    virtual ~IEnemyIntentFactory() = default;
    // A marker from the template (null when none could be made); cancelled with the token.
    virtual platform::async::Task<IEnemyIntent*> Create(std::string templateRef, platform::async::CancellationToken ct) = 0;
};

}  // namespace cb::domain
