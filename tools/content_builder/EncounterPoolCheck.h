#pragma once
// The content build's check of the encounter pools (content/config/EncounterPoolConfig.json):
// every enemy code of a group must be an authored enemy graph (content/Common/<code>.json of
// kind "EnemyGraph"), and every generated chapter of a campaign (a chapter without a map graph
// in content/Maps/) needs a group for each battle room type (Normal, Elite, Boss), or its battle
// rooms would have nobody to fight. A pool file that does not read is the configuration check's
// to report.

#include <filesystem>
#include <vector>

#include "ContentError.h"

namespace cb::tables {
struct SpecRowSet;
}

namespace cb::content {

class EncounterPoolCheck {
public:
    static std::vector<ContentError> Check(const tables::SpecRowSet& rows, const std::filesystem::path& contentDir);
};

}  // namespace cb::content
