/*
 * Reports what would keep the spirits of the Spirit sheet from being summoned. It first looks at
 * the rows for a missing animator address, then at the one object template they all share, read
 * from the creature prefab configuration. Row mistakes point into the table file, template
 * mistakes at the configuration file.
 */
#include "SpiritTemplateCheck.h"

#include <string>
#include <string_view>

#include "domain/config/CreaturePrefabConfig.h"
#include "managers/assets/PackagedContent.h"
#include "managers/config/IODatabaseManager.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// Object templates are prefab documents, which live in this folder.
constexpr std::string_view kPrefabFolder = "Samples/";

}  // namespace

std::vector<ContentError> SpiritTemplateCheck::Check(const tables::SpecRowSet& rows, const fs::path& contentDir) {
    std::vector<ContentError> errors;
    // Without spirits no template is needed, so an unset one is no mistake.
    if (rows.Spirit.empty()) return errors;

    const fs::path spirits = contentDir / "tables" / "Spirit.json";
    for (size_t i = 0; i < rows.Spirit.size(); ++i) {
        const auto& row = rows.Spirit[i];
        if (!row.AnimatorAddress.empty()) continue;
        errors.push_back({spirits.string(), static_cast<int>(i) + 1, "Id " + std::to_string(row.Id), "AnimatorAddress",
                          "spirit '" + std::string(row.CodeName.view()) + "' has no animator address, so it can never be summoned"});
    }

    const managers::PackagedContent content(contentDir);
    const fs::path file = contentDir / "config" / (std::string(domain::CreaturePrefabConfig::KEY) + ".json");
    domain::CreaturePrefabConfig prefabs;
    // If there is no such document, the default configuration stays and goes through the same
    // address test.
    if (const auto text = content.ReadDocument(std::string(managers::IODatabaseManager::GROUP_PREFIX) +
                                               std::string(domain::CreaturePrefabConfig::KEY))) {
        auto read = domain::CreaturePrefabConfig::FromJson(*text);
        // Row mistakes found so far are still returned.
        if (!read.Ok()) return errors;  // reported by the configuration check
        prefabs = std::move(read.Value);
    }
    const std::string& address = prefabs.SpiritPrefabRef();
    std::string names;
    for (const auto& row : rows.Spirit) names += (names.empty() ? "" : ", ") + std::string(row.CodeName.view());
    if (address.empty()) {
        errors.push_back({file.string(), 0, "", "_spiritPrefabRef",
                          "no spirit object template, so no spirit of tables/Spirit.json (" + names + ") can be summoned"});
    } else if (!address.starts_with(kPrefabFolder) || !content.Resolve(address)) {
        // Both conditions count: an address outside the prefab folder is refused even if it
        // resolves to a document.
        errors.push_back({file.string(), 0, "", "_spiritPrefabRef",
                          "the spirit object template '" + address + "' is no prefab document of the content (Samples/<name>.json)"});
    }
    return errors;
}

}  // namespace cb::content
