#pragma once
// Registers the battle HUD's component types that prefab documents name ("UILog", "UIEnemyBerserk", "UIRelicView",
// "UIInGameSpecialView"). Gives one
// line per name already taken by another type; empty when all were registered.

#include <string>
#include <vector>

namespace cb::ingame {

std::vector<std::string> RegisterHudPrefabComponents();

}  // namespace cb::ingame
