#pragma once
// The common object templates of the battle's creatures (configuration asset
// "CreaturePrefabConfig"): each an asset address, empty when not authored.

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace cb::domain {

class CreaturePrefabConfig {
public:
    static constexpr std::string_view KEY = "CreaturePrefabConfig";

    const std::string& EnemyPrefabRef() const { return _enemyPrefabRef; }
    const std::string& PlayerPrefabRef() const { return _playerPrefabRef; }
    const std::string& SpiritPrefabRef() const { return _spiritPrefabRef; }
    const std::string& BuddyPrefabRef() const { return _buddyPrefabRef; }

    static Result<CreaturePrefabConfig> FromJson(std::string_view text);

    std::string _enemyPrefabRef;
    std::string _playerPrefabRef;
    std::string _spiritPrefabRef;
    std::string _buddyPrefabRef;
};

}  // namespace cb::domain
