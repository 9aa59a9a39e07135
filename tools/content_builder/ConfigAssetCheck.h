#pragma once
// The content build's check of the configuration assets (content/config/<Key>.json): each is
// read through the game's asset service and reader, and one that does not read is a mistake at
// its file (with the line the reader names). An asset that is missing is no mistake: the game
// plays it with its defaults.

#include <filesystem>
#include <vector>

#include "ContentError.h"

namespace cb::content {

class ConfigAssetCheck {
public:
    static std::vector<ContentError> Check(const std::filesystem::path& contentDir);
};

}  // namespace cb::content
