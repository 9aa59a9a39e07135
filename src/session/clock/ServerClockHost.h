#pragma once
// Keeps the server clock right across trips to the background: on return it moves the clock's
// anchor forward from the device time at once, then resynchronises it with a fresh server time
// stamp from the version check, which also reveals a maintenance that began while the app was
// away (the gate is told). One persistent object per process, spawned by the boot.

#include "platform/async/Task.h"
#include "platform/engine/Component.h"

namespace cb::platform::engine {
class World;
}

namespace cb::session {

class ServerClockHost final : public platform::engine::Component {
public:
    static constexpr const char* ObjectName = "ServerClockHost";

    // Creates the host's persistent object unless a live host exists.
    static void Spawn(platform::engine::World& world);
    static ServerClockHost* Instance();

    void SetBackground(bool background);
    // The version check's time stamp into the server clock (uses the gate's backend port).
    static platform::async::Task<void> ResyncAsync();

    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool hasFocus) override { SetBackground(!hasFocus); }
    void OnDestroy() override;
    // A world torn down without destroying its objects one by one still frees the host: the
    // access point must not keep pointing at it.
    ~ServerClockHost() override;

private:
    bool background_ = false;
};

}  // namespace cb::session
