#pragma once
// Checks every asset address the content names against what the build ships: the icon columns
// of the tables (a blank cell names the row's code, as the game reads it) against the icon
// atlases of content/icons/manifest.json, the map's room icons (config/RoomIconConfig.json) and
// the sprites of the prefab documents (Samples/, Common/, Title/) against the sprite files and
// atlases, and the creature templates (config/CreaturePrefabConfig.json) against the prefab
// documents. A sprite address is a PNG under content/ ("Ui/Frame") or "<atlas>/<sprite>" of a
// built atlas ("Map/Icon_Battle_Dim"). Each miss names the file and the address.

#include <filesystem>
#include <string>
#include <vector>

#include "IconAtlasBuilder.h"

namespace cb::content {

struct AddressCheck {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;  // addresses of kinds this build does not make yet
};

AddressCheck CheckAssetAddresses(const std::filesystem::path& contentRoot, const IconManifest& manifest);

}  // namespace cb::content
