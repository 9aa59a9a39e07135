#pragma once
// The scene service as callers use it: changes between the game's three scenes behind a
// full-screen cover, lifts that cover when the new scene is ready, and the short iris cover of
// room changes inside a run with the two flags the run's step machine pairs covers and reveals by.

#include <functional>

#include "managers/sound/SceneType.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::managers {

class ISceneService {
public:
    using Step = std::function<platform::async::Task<void>()>;

    virtual ~ISceneService() = default;

    // The current scene: the last one changed to, or, before any change, the active scene's
    // name read as a member name (Title when it is none of them).
    virtual SceneType CurrentScene() = 0;
    // Changes to target: waits for the turn (a token cancelled before the turn is granted ends
    // it cancelled; later it is not consulted), sets the current scene, runs onEnter, covers
    // (the prologue as the cover when prologue is set), loads. Completes once the scene has
    // loaded while the cover still shows; a failure removes the cover and reaches the caller.
    virtual platform::async::Task<void> LoadSceneAsync(SceneType target, platform::async::CancellationToken ct = {}, bool prologue = false,
                                                       Step onEnter = {}) = 0;
    // Asks for the scene change's cover to be lifted (remembered until loading is done).
    virtual void RevealEntry() = 0;
    // The scene change's cover is covering; false when there is none.
    virtual bool IsEntryCovering() const = 0;
    // Iris cover, the middle step (when given), iris reveal; the two flags stay as they are.
    virtual platform::async::Task<void> PlayFadeTransitionAsync(Step middle = {}) = 0;
    // Loads nothing; completes at once.
    virtual platform::async::Task<void> PreloadSceneAssets(SceneType scene) = 0;
    virtual bool IsTransitionCovered() const = 0;
    virtual bool HasRevealedThisGap() const = 0;
    // Covers the screen with the iris; a second cover in a row does nothing.
    virtual platform::async::Task<void> CoverAsync() = 0;
    // Lifts the iris; without a cover it does nothing.
    virtual platform::async::Task<void> RevealAsync() = 0;
    virtual void BeginTransitionGap() = 0;
    virtual void MarkRevealedThisGap() = 0;
};

}  // namespace cb::managers
