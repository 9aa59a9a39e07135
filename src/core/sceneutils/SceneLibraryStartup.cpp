#include "core/sceneutils/SceneLibraryStartup.h"

#include "core/sceneutils/AppLifeCycleEventDispatcher.h"
#include "core/sceneutils/BuildInfo.h"
#include "core/sceneutils/HapticHelper.h"
#include "core/sceneutils/StreamingVideoCandidates.h"
#include "core/sceneutils/VantorelAuth.h"
#include "platform/engine/World.h"

namespace cb::core {

void SceneLibraryStartup::Install(engine::World& world, IPreferences& preferences, const device::DeviceServices& services) {
    auto& hooks = world.Hooks();
    hooks.Register(engine::StartupStage::SubsystemRegistration, "VantorelAuth.ReloadDomain",
                   [](engine::World&) { VantorelAuth::ReloadDomain(); });
    hooks.Register(engine::StartupStage::SubsystemRegistration, "HapticHelper.ResetStatics",
                   [](engine::World&) { HapticHelper::ResetStatics(); });
    AppLifeCycleEventDispatcher::RegisterStartupHooks(hooks);

    device::IVibrator* vibrator = services.Vibrator;
    HapticHelper::Bind({&preferences, [&world] { return static_cast<float>(world.Time().UnscaledTime); },
                        [vibrator] { return vibrator; }, services.System});
    BuildInfo::Bind(services.Package);
    StreamingVideoCandidates::Bind(services);
}

}  // namespace cb::core
