#pragma once
// The offer popup's class as a prefab component ("UIProdAlram"), named by the four offer popup
// documents. Called at start beside the UI framework's registration; calling it again changes
// nothing.

#include <string>
#include <vector>

namespace cb::lobby {

// Empty when it is registered, otherwise the refusal.
std::vector<std::string> RegisterOfferPrefabComponents();

}  // namespace cb::lobby
