#pragma once
// Installs this library into a World at boot: registers its start-up hooks (at the earliest
// stage the user id, the haptics state and the life-cycle handler lists are reset; after the
// first scene has loaded the life-cycle receiver is made) and binds the static helpers to the
// device services, the device preferences and the world's unscaled time.

#include "platform/device/DeviceServices.h"

namespace cb {
class IPreferences;
}
namespace cb::platform::engine {
class World;
}

namespace cb::core {

class SceneLibraryStartup {
public:
    // preferences and services must outlive the run.
    static void Install(platform::engine::World& world, IPreferences& preferences, const platform::device::DeviceServices& services);
};

}  // namespace cb::core
