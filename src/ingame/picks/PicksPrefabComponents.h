#pragma once
// Registers the components of the card pick screen and of the reward presentations it serves
// (the mana-up animation) for prefab documents; the problems, one a line.

#include <string>
#include <vector>

namespace cb::ingame {

std::vector<std::string> RegisterPicksPrefabComponents();

}  // namespace cb::ingame
