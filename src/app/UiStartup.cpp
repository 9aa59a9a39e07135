/*
 * Passes one world to three UI classes in turn; each installs its own startup hook, and nothing is
 * kept here.
 */
#include "app/UiStartup.h"

#include "ingame/card/CardDescPresenter.h"
#include "ui/badge/RedDot.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::app {

void InstallUiStartupHooks(platform::engine::World& world) {
    ui::RedDotRegistry::InstallStartupHook(world);
    ui::CurrencyEffectContext::InstallStartupHook(world);
    ingame::CardDescPresenter::InstallStartupHook(world);
}

}  // namespace cb::app
