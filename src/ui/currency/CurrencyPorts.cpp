#include "ui/currency/CurrencyPorts.h"

#include "platform/engine/StartupHooks.h"
#include "platform/engine/World.h"

namespace cb::ui {

void CurrencyEffectContext::InstallStartupHook(engine::World& world) {
    world.Hooks().Register(engine::StartupStage::SubsystemRegistration, "CurrencyEffectContext.ResetStatics",
                           [](engine::World&) { ResetStatics(); });
}

}  // namespace cb::ui
