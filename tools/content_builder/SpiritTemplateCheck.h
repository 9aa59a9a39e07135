#pragma once
// The content build's check that the spirits of the tables can be summoned: a battle makes a
// spirit from the spirit object template of the creature templates
// (content/config/CreaturePrefabConfig.json, "_spiritPrefabRef") and loads its looks from the
// spirit's AnimatorAddress, and a summon without either fails in every battle. So when the
// Spirit sheet has rows, the template must be set and name a prefab document of the content
// ("Samples/<name>", the file content/Samples/<name>.json), and every spirit needs its
// AnimatorAddress. A creature template file
// that does not read is the configuration check's to report.

#include <filesystem>
#include <vector>

#include "ContentError.h"

namespace cb::tables {
struct SpecRowSet;
}

namespace cb::content {

class SpiritTemplateCheck {
public:
    static std::vector<ContentError> Check(const tables::SpecRowSet& rows, const std::filesystem::path& contentDir);
};

}  // namespace cb::content
