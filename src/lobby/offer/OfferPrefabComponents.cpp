/*
 * Registers UIProdAlram as a prefab component under that name and collects the refusal text, if
 * there is one, for the caller.
 */
#include "lobby/offer/OfferPrefabComponents.h"

#include "lobby/offer/UIProdAlram.h"
#include "platform/assets/Prefab.h"

namespace cb::lobby {

std::vector<std::string> RegisterOfferPrefabComponents() {
    std::vector<std::string> problems;
    if (std::string why = platform::assets::RegisterPrefabComponent<UIProdAlram>("UIProdAlram"); !why.empty()) problems.push_back(std::move(why));
    return problems;
}

}  // namespace cb::lobby
