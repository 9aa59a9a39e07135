#pragma once
// Registers the card pick screen's components for prefab documents; the problems, one a line.

#include <string>
#include <vector>

namespace cb::ingame {

std::vector<std::string> RegisterPicksPrefabComponents();

}  // namespace cb::ingame
