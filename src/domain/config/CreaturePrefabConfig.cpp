/*
 * Builds the prefab reference set from JSON by binding each member name to a string of a local
 * object, which is handed out only when the whole read succeeds.
 */
#include "domain/config/CreaturePrefabConfig.h"

#include <vector>

#include "domain/config/ConfigFields.h"

namespace cb::domain {

Result<CreaturePrefabConfig> CreaturePrefabConfig::FromJson(std::string_view text) {
    CreaturePrefabConfig c;
    // The readers capture c by reference, so they must not be used after this function returns.
    const std::vector<ConfigField> fields = {
        {"_enemyPrefabRef", [&](const ConfigValue& v) { return v.Text(c._enemyPrefabRef); }},
        {"_playerPrefabRef", [&](const ConfigValue& v) { return v.Text(c._playerPrefabRef); }},
        {"_spiritPrefabRef", [&](const ConfigValue& v) { return v.Text(c._spiritPrefabRef); }},
        {"_buddyPrefabRef", [&](const ConfigValue& v) { return v.Text(c._buddyPrefabRef); }},
    };
    auto read = ReadConfigFields(KEY, text, fields);
    if (!read.Ok()) return Result<CreaturePrefabConfig>::Failure(std::move(read.Error));
    return Result<CreaturePrefabConfig>::Success(std::move(c));
}

}  // namespace cb::domain
