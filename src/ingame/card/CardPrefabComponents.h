#pragma once
// Registers the card face's components under the names prefab documents use: "CardView",
// "CardViewFade" and "CardSpeachView". Gives the registry's complaints (empty when sound).

#include <string>
#include <vector>

namespace cb::ingame {

std::vector<std::string> RegisterCardPrefabComponents();

}  // namespace cb::ingame
