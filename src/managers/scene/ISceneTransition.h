#pragma once
// A cover of a scene change or a room change: a popup that hides the screen while the scene or
// the room changes behind it. Cover starts covering and raises OnCovered once the screen is
// covered; Reveal starts uncovering and raises OnRevealed once the screen is clear. Either event
// may be raised inside the call (a cover that has nothing to play), so a waiter subscribes first.

#include "platform/base/Event.h"

namespace cb::managers {

class ISceneTransition {
public:
    virtual ~ISceneTransition() = default;
    virtual Event<>& OnCovered() = 0;
    virtual Event<>& OnRevealed() = 0;
    virtual bool IsCovering() const = 0;
    virtual void Cover() = 0;
    virtual void Reveal() = 0;
};

}  // namespace cb::managers
