/*
 * Wires the library to the engine in two steps: start-up hooks are registered for the world to run
 * at their stages, while the static helpers get their ports at once, during the call.
 */
#include "core/sceneutils/SceneLibraryStartup.h"

#include "core/sceneutils/AppLifeCycleEventDispatcher.h"
#include "core/sceneutils/BuildInfo.h"
#include "core/sceneutils/HapticHelper.h"
#include "core/sceneutils/StreamingVideoCandidates.h"
#include "core/sceneutils/VantorelAuth.h"
#include "platform/engine/World.h"

namespace cb::core {

void SceneLibraryStartup::Install(platform::engine::World& world, IPreferences& preferences, const platform::device::DeviceServices& services) {
    auto& hooks = world.Hooks();
    hooks.Register(platform::engine::StartupStage::SubsystemRegistration, "VantorelAuth.ReloadDomain",
                   [](platform::engine::World&) { VantorelAuth::ReloadDomain(); });
    hooks.Register(platform::engine::StartupStage::SubsystemRegistration, "HapticHelper.ResetStatics",
                   [](platform::engine::World&) { HapticHelper::ResetStatics(); });
    AppLifeCycleEventDispatcher::RegisterStartupHooks(hooks);

    platform::device::IVibrator* vibrator = services.Vibrator;
    // The reset hook clears only the throttle time and the cached switch, so these ports survive
    // it. The clock holds world by reference, so world must live as long as the clock can be
    // called; the vibrator pointer is captured by value.
    HapticHelper::Bind({&preferences, [&world] { return static_cast<float>(world.Time().UnscaledTime); },
                        [vibrator] { return vibrator; }, services.System});
    BuildInfo::Bind(services.Package);
    StreamingVideoCandidates::Bind(services);
}

}  // namespace cb::core
