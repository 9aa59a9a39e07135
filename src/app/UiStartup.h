#pragma once
// The UI's static access points start clean on every (re)start of a world: the badge tree and
// the scene's currency fly-in are emptied before any scene object exists.

namespace cb::platform::engine {
class World;
}

namespace cb::app {

void InstallUiStartupHooks(platform::engine::World& world);

}  // namespace cb::app
