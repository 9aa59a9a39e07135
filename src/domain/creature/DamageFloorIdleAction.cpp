/*
 * Supplies the shared do-nothing action, created on the first Instance call, with its icon and
 * localised texts; the three look-ups ignore the battle context, so they answer the same with a
 * null one.
 */
#include "domain/creature/DamageFloorIdleAction.h"

#include "core/pool/IconAtlas.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

DamageFloorIdleAction& DamageFloorIdleAction::Instance() {
    static DamageFloorIdleAction instance;
    return instance;
}

core::IconSpritePtr DamageFloorIdleAction::GetIcon(IBattleContext*) const { return core::IconAtlas::Get("EnemyBehavior", "Idle"); }

std::string DamageFloorIdleAction::DisplayName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }

std::string DamageFloorIdleAction::Description(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }

}  // namespace cb::domain
