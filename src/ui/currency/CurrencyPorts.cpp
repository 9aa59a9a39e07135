/*
 * Registers a start-up callback that clears the current effect service, so none is carried over
 * from before the subsystem registration stage.
 */
#include "ui/currency/CurrencyPorts.h"

#include "platform/engine/StartupHooks.h"
#include "platform/engine/World.h"

namespace cb::ui {

void CurrencyEffectContext::InstallStartupHook(platform::engine::World& world) {
    world.Hooks().Register(platform::engine::StartupStage::SubsystemRegistration, "CurrencyEffectContext.ResetStatics",
                           [](platform::engine::World&) { ResetStatics(); });
}

}  // namespace cb::ui
