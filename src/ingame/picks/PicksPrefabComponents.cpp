/*
 * Registers three component types under their prefab names and returns the non-empty results as
 * problems, so an empty list means that none was reported.
 */
#include "ingame/picks/PicksPrefabComponents.h"

#include "ingame/picks/SelectCard.h"
#include "ingame/picks/UICardSelect.h"
#include "ingame/rewards/UIManaUp.h"
#include "platform/assets/Prefab.h"

namespace cb::ingame {

std::vector<std::string> RegisterPicksPrefabComponents() {
    std::vector<std::string> problems;
    // The list is built before the loop starts, so a problem with one type does not keep the
    // others from being registered.
    for (std::string why : {platform::assets::RegisterPrefabComponent<UICardSelect>("UICardSelect"),
                            platform::assets::RegisterPrefabComponent<SelectCardSlot>("SelectCardSlot"),
                            platform::assets::RegisterPrefabComponent<UIManaUp>("UIManaUp")})
        if (!why.empty()) problems.push_back(std::move(why));
    return problems;
}

}  // namespace cb::ingame
