/*
 * Ties the names used in prefab documents to the HUD component types and collects the error text
 * of each registration that fails.
 */
#include "ingame/hud/HudPrefabComponents.h"

#include "ingame/hud/Battle.h"
#include "ingame/hud/UIDescription.h"
#include "ingame/hud/UIEnemyBerserk.h"
#include "ingame/hud/UIInGameSpecialView.h"
#include "ingame/hud/UILog.h"
#include "ingame/hud/UIRelicView.h"
#include "platform/assets/Prefab.h"

namespace cb::ingame {

// The whole list is evaluated before the loop starts, so one taken name does not stop the other
// registrations.
std::vector<std::string> RegisterHudPrefabComponents() {
    std::vector<std::string> problems;
    // Taken by value: elements of an initializer list are const, and the copy can be moved into
    // problems.
    for (std::string why : {platform::assets::RegisterPrefabComponent<UILog>("UILog"),
                            platform::assets::RegisterPrefabComponent<UIEnemyBerserk>("UIEnemyBerserk"),
                            platform::assets::RegisterPrefabComponent<UIRelicView>("UIRelicView"),
                            platform::assets::RegisterPrefabComponent<UIInGameSpecialView>("UIInGameSpecialView"),
                            platform::assets::RegisterPrefabComponent<UIDescription>(UIDescription::Key),
                            platform::assets::RegisterPrefabComponent<Battle>(Battle::Key)})
        if (!why.empty()) problems.push_back(std::move(why));
    return problems;
}

}  // namespace cb::ingame
