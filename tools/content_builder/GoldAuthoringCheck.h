#pragma once
// The content build's gold check: the authored campaigns, room rewards, chapter map graphs
// (content/Maps/) and mystery events (content/config/MysteryGraphDatabase.json, graphs in
// content/Common/) are put together the way the game loads them, and every run scope whose
// content grants gold with nowhere to spend it (DungeonGoldValidator) is a mistake: a campaign
// at its table file, a dungeon on its own at its map graph file. Graphs that do not read are the
// graph lint's to report and are left out here.

#include <filesystem>
#include <vector>

#include "ContentError.h"

namespace cb::tables {
struct SpecRowSet;
}

namespace cb::content {

class GoldAuthoringCheck {
public:
    static std::vector<ContentError> Check(const tables::SpecRowSet& rows, const std::filesystem::path& contentDir);
};

}  // namespace cb::content
