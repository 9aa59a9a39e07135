#pragma once
// The UI classes as prefab components: a document names them by "$type" ("UIPopup",
// "UIButton", ...) like the engine's own types. Called once at start by whatever builds prefabs
// with them (the app, the prefab lint, tests); calling it again changes nothing.

#include <string>
#include <vector>

namespace cb::ui {

// The "$type" names of the UI classes, in registration order.
const std::vector<std::string>& UiPrefabComponentNames();

// Registers every UI class; empty when all are registered, otherwise one line per refusal.
std::vector<std::string> RegisterUiPrefabComponents();

}  // namespace cb::ui
