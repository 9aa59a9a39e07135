#pragma once
// The event view the walker plays a mystery event against (the mystery panel implements it;
// tests replace it with a recorder). Each operation completes when the panel is done with it.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/graph/mystery/MysteryEnums.h"
#include "domain/graph/mystery/MysteryWalkState.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class IMysteryView {
public:
    virtual ~IMysteryView() = default;
    // Shows one line of the given kind while the NPC plays the animation.
    virtual platform::async::Task<void> ShowLineAsync(std::string text, DialogueType type, EventNpcAniName anim, platform::async::CancellationToken ct) = 0;
    // One button per option in order (gray ones dimmed and not selectable); completes with the
    // index of the confirmed option. An index outside the list ends the event.
    virtual platform::async::Task<int32_t> PickAsync(std::vector<MROption> options, platform::async::CancellationToken ct) = 0;
    // Plays the animation of the chosen option.
    virtual void PlayNpcAnim(EventNpcAniName anim) = 0;
    // Closes the event; awaited once at the end of a walk.
    virtual platform::async::Task<void> EndAsync(platform::async::CancellationToken ct) = 0;
};

}  // namespace cb::domain
