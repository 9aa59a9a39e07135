#pragma once
// Installs the core libraries into a World at boot, so that their static access points start
// from a clean state on every (re)start and are bound to the engine's services:
//   before any scene object exists: the server clock is bound to the device clock and the
//     preferences and re-reads its stored offset; the routine host, the event bus, the
//     developer entry and the scene-side libraries (user id, haptics, life-cycle lists) reset;
//   before the first scene loads: the library routine host is created;
//   after it has loaded: the life-cycle receiver is made.
// The game clock's fixed step follows the world's fixed step.

namespace cb {
class IDeviceClock;
class IPreferences;
}  // namespace cb
namespace cb::platform::device {
struct DeviceServices;
}
namespace cb::platform::engine {
class World;
}

namespace cb::core {

struct CoreStartupServices {
    IPreferences& Preferences;
    const IDeviceClock& DeviceClock;
    const platform::device::DeviceServices& Device;
};

class CoreStartup {
public:
    // Everything in services must outlive the world.
    static void Install(platform::engine::World& world, const CoreStartupServices& services);
};

}  // namespace cb::core
