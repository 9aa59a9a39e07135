#pragma once
// The reboot to the title: throws away everything of the signed-in session (the teardown: the
// service locator, the root scope and its services, the boot's state, the login, the gate's
// state, the backend client, the music) and loads the title again behind the fade cover,
// without restarting the process. One reboot at a time: a caller that asks while one runs
// waits for that one; a caller after it ends starts a new one.
//
// Ports are bound by the program at start-up: the scene service (none: only the teardown runs)
// and the teardown itself.

#include <functional>

#include "platform/async/Task.h"

namespace cb::managers {
class ISceneService;
}

namespace cb::app {

class AppReboot {
public:
    struct Ports {
        std::function<managers::ISceneService*()> Scene;
        std::function<void()> Teardown;
    };
    static void BindPorts(Ports ports);
    static void ResetStatics();

    // Starts the reboot unless one runs, and completes when the running one ends (a failure of
    // its scene change reaches every waiter).
    static platform::async::Task<void> ToTitleAsync();
    // The reboot itself: true when the title was loaded again, false without a scene service.
    static platform::async::Task<bool> RunAsync();
};

}  // namespace cb::app
