#pragma once
// The reward screen as the room rewards reach it: one slot per reward; a take ends with the slot
// taken or given back. The in-run screens implement it; tests use recorders.
//
// Lifetime: the screen cancels DestroyToken before it goes away, and a take never touches the
// screen once that token is cancelled, so a screen closed during a choice is never called.

#include "platform/async/CancellationToken.h"

namespace cb::domain {

// The marker of one slot of the reward screen.
class IBootySlot {
public:
    virtual ~IBootySlot() = default;
};

class IBootyView {
public:
    virtual ~IBootyView() = default;
    // Cancelled when the screen is destroyed.
    virtual platform::async::CancellationToken DestroyToken() const = 0;
    // The screen object still exists.
    virtual bool IsAlive() const = 0;
    // Shows the screen again, fades the slot out and counts it as taken (closing the screen when
    // every slot is taken).
    virtual void TakeEndBooty(IBootySlot& slot) = 0;
    // Shows the screen again and lets the slot be tapped again.
    virtual void TakeCancelBooty(IBootySlot& slot) = 0;
};

}  // namespace cb::domain
