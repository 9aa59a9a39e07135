/*
 * Registers named hooks for a World's start-up stages, each resetting, binding or creating one
 * static library, then passes the same world to SceneLibraryStartup for the scene-side ones. The
 * resets sit in the registered lambdas, so Install calls none of them directly.
 */
#include "core/startup/CoreStartup.h"

#include "core/routines/CoroutineUtils.h"
#include "core/routines/VantorelCoroutine.h"
#include "core/clock/GameClock.h"
#include "core/clock/ServerClock.h"
#include "core/jobs/DevEntry.h"
#include "core/jobs/EventBus.h"
#include "core/sceneutils/SceneLibraryStartup.h"
#include "platform/base/IDeviceClock.h"
#include "platform/base/IPreferences.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/World.h"

namespace cb::core {

void CoreStartup::Install(platform::engine::World& world, const CoreStartupServices& services) {
    using platform::engine::StartupStage;
    auto& hooks = world.Hooks();
    // The hook captures these pointers, not the services parameter, because that struct may be a
    // temporary that is gone when the stage runs.
    const IDeviceClock* deviceClock = &services.DeviceClock;
    IPreferences* preferences = &services.Preferences;

    hooks.Register(StartupStage::SubsystemRegistration, "ServerClock.ResetStatics",
                   [deviceClock, preferences](platform::engine::World&) {
                       // Bound before ResetStatics, which re-reads the stored offset and so needs
                       // the preferences in place.
                       ServerClock::BindDevice(deviceClock, preferences);
                       ServerClock::ResetStatics();
                   });
    hooks.Register(StartupStage::SubsystemRegistration, "GameClock.ResetStatics", [](platform::engine::World& w) {
        GameClock::ResetStatics();
        // Reads the world's step on each call instead of copying it once, so a later change of
        // FixedDeltaTime is followed.
        GameClock::BindEngineFixedStep([&w] { return w.Time().FixedDeltaTime; });
    });
    hooks.Register(StartupStage::SubsystemRegistration, "CoroutineUtils.ReloadDomain",
                   [](platform::engine::World&) { CoroutineUtils::ReloadDomain(); });
    hooks.Register(StartupStage::SubsystemRegistration, "EventBus.ResetStatics",
                   [](platform::engine::World&) { EventBus::ResetStatics(); });
    hooks.Register(StartupStage::SubsystemRegistration, "DevEntry.ResetStatics",
                   [](platform::engine::World&) { DevEntry::ResetStatics(); });
    hooks.Register(StartupStage::BeforeSceneLoad, "VantorelCoroutine.RuntimeInit",
                   [](platform::engine::World&) { VantorelCoroutine::RuntimeInit(); });

    SceneLibraryStartup::Install(world, services.Preferences, services.Device);
}

}  // namespace cb::core
