#pragma once
// The full-screen touch blocker of presentations: while anyone holds it, a transparent surface
// above the Top-layer popups opened before it swallows every tap. Holds are counted; the
// surface shows from the first hold and hides at the last release. A presentation that must
// not be interrupted takes one hold and gives it back on every way out; whoever must not start
// while a presentation plays (the lobby's offers) waits for the release.
//
// The surface is made once, on the first hold, by the bound maker (the app binds TapCatcher over
// its asset and popup services). It belongs to the scene it was made in: once that scene is gone
// the next hold forgets the holds left over from it and makes a new one. Without a maker (a
// headless world has no screen to cover) the holds are still counted. Main thread only.

#include <cstdint>
#include <functional>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::platform::engine {
class GameObject;
}
namespace cb::managers {
class IAddressableService;
}

namespace cb::ui {

class IUIService;

class PresentationTouchBlocker {
public:
    static constexpr const char* CatcherAddress = "Common/TutorialScreenTapCatcher";

    // Makes the surface (none when it cannot).
    using Surface = std::function<platform::async::Task<platform::engine::GameObject*>()>;
    static void BindSurface(Surface surface);
    // The shipped surface: the catcher template instantiated through the asset service (no
    // parent), given a sorting canvas of its own on the Top layer, so Top-layer popups opened
    // after it lie above it and stay tappable.
    static Surface TapCatcher(managers::IAddressableService& assets, IUIService& popups);

    // One more hold; shows the surface, starting to make it the first time.
    static void Acquire();
    // Acquire, then waits frame by frame while the surface is being made.
    static platform::async::Task<void> AcquireAsync();
    // One hold fewer (never below none); the last one hides the surface.
    static void Release();
    // Completes at the first frame update from the next one on that finds no hold; a cancelled
    // token ends the wait cancelled.
    static platform::async::Task<void> WaitReleasedAsync(platform::async::CancellationToken ct);

    static int32_t HoldCount();
    static bool IsSpawning();
    // The surface, none before it was made or after its scene went.
    static platform::engine::GameObject* BlockerObject();

    // Forgets the surface, the holds and the maker (at start, before any scene; tests).
    static void ResetStatics();
};

}  // namespace cb::ui
