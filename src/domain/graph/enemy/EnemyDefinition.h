#pragma once
// The runtime form of one enemy kind, made only by EnemyGraphReader and cached per code by
// EnemyLookup: its code, name key, settings and move-graph root, shared by every enemy of the
// kind (the graph it keeps alive owns the nodes).

#include <memory>
#include <string>

#include "domain/creature/CreatureAnimationMap.h"
#include "domain/creature/CreatureState.h"
#include "domain/creature/IMovePicker.h"
#include "domain/graph/enemy/EnemyGraph.h"
#include "domain/graph/enemy/EnemyGraphSettings.h"

namespace cb::domain {

class EnemyDefinition {
public:
    std::string CodeName;
    std::string DisplayNameKey;
    std::shared_ptr<const EnemyGraphSettings> Settings;
    IMovePicker* Root = nullptr;
    std::shared_ptr<const CreatureAnimationMap> AnimationMap;
    // When set, every enemy of the kind takes it.
    std::shared_ptr<CreatureDeath> DeathState;
    // Owns the nodes Root points into.
    std::shared_ptr<EnemyGraph> Graph;
};

}  // namespace cb::domain
