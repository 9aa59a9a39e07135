/*
 * Registers the card components and returns the non-empty messages in registration order.
 */
#include "ingame/card/CardPrefabComponents.h"

#include "ingame/card/CardSpeachView.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewFade.h"
#include "platform/assets/Prefab.h"

namespace cb::ingame {

std::vector<std::string> RegisterCardPrefabComponents() {
    std::vector<std::string> problems;
    // All three registrations run, left to right, before the loop body, so one complaint does not
    // stop the others.
    for (std::string why : {platform::assets::RegisterPrefabComponent<CardView>("CardView"),
                            platform::assets::RegisterPrefabComponent<CardViewFade>("CardViewFade"),
                            platform::assets::RegisterPrefabComponent<CardSpeachView>("CardSpeachView")})
        if (!why.empty()) problems.push_back(std::move(why));
    return problems;
}

}  // namespace cb::ingame
