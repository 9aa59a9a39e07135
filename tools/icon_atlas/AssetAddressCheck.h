#pragma once
// Checks every asset address the content names against what the build ships: the icon columns
// of the tables (a blank cell names the row's code, as the game reads it) against the icon
// atlases of content/icons/manifest.json, the map's room icons (config/RoomIconConfig.json) and
// the sprites of the prefab documents (Samples/, Common/, Title/) against the sprite files and
// atlases, the creature templates (config/CreaturePrefabConfig.json) against the prefab
// documents, and the creatures' animator addresses (Buddy and Spirit "AnimatorAddress") against
// animator documents that read, with every sprite their clips show, and the dungeon codes of
// the lobby dungeon floors (LobbyDungeonFloor "DungeonCode") and campaigns (Campaign
// "DungeonCodes") against the map graphs of Maps/. A sprite address is a PNG under content/ ("Ui/Frame") or "<atlas>/<sprite>" of a
// built atlas ("Map/Icon_Battle_Dim"). Each miss names the file and the address.

#include <filesystem>
#include <string>
#include <vector>

#include "IconAtlasBuilder.h"

namespace cb::content {

struct AddressCheck {
    std::vector<std::string> errors;
};

AddressCheck CheckAssetAddresses(const std::filesystem::path& contentRoot, const IconManifest& manifest);

}  // namespace cb::content
