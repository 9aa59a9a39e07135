#pragma once
// Builds the content catalog of a content folder (the content build's step that writes
// content_catalog.json beside specdata).
//
// What becomes an entry, by file (addresses are paths without their extension):
//   <folder>/*.json in a prefab folder       Prefab
//   X.atlas.json (with its texture)          Atlas, address X (the texture is no entry of its own);
//                                            also those the content build drew (builtRoot)
//   *.png                                    Sprite
//   *.wav, *.ogg                             Audio
//   other *.json                             Document; config/<key>.json also answers to
//                                            "Common/<key>" when no such document exists
// tables/, text/, version.json and labels.json feed specdata or this step and are no entries.
//
// labels.json names the labels, the scenes and the packaged resources:
//   { "labels": { "Required": ["Common/Card", ...] }, "scenes": ["Title"],
//     "resources": { "StowlySettings": "config/StowlySettings.json" } }
//
// Mistakes (a malformed labels file, a label naming no entry, a prefab naming a prefab that is
// not there) are errors with file and line; a prefab naming a sprite that is not there is a
// warning (the game shows the labelled placeholder there).

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/ContentCatalog.h"

namespace cb::platform::assets {

struct CatalogBuild {
    ContentCatalog catalog;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool Ok() const { return errors.empty(); }
};

// builtRoot, when given, is the built content folder: its X.atlas.json files (the atlases the
// content build draws) and its .ogg files (the sounds it makes) are entries too, at the same
// relative place.
CatalogBuild BuildContentCatalog(const std::filesystem::path& contentRoot, const std::vector<std::string>& prefabFolders,
                                 const std::filesystem::path& builtRoot = {});

}  // namespace cb::platform::assets
