#pragma once
// The value slots a relic's description quotes: one JSON array per non-empty trigger list under
// the slot's prefix ("aq" ... "ev"), each behaviour written with its "$type" and every authored
// field, and the damage-modifier entries under "dm" (each given "$type"
// "RelicsBhDamageModifier" first when it has none). In battle (a context is given) the elements
// whose bonus grows during the battle get a "currentBonus" number.

#include <nlohmann/json_fwd.hpp>

#include "domain/relic/RelicsBattleBonus.h"

namespace cb::domain {

class IBattleContext;
class Relics;

class RelicsDescriptionSlots {
public:
    // The map as a JSON object (nlohmann ordered_json); functions left empty take the defaults
    // (the context's player stacks, the catalog's buff templates).
    static nlohmann::ordered_json Build(const Relics& relics, IBattleContext* context,
                                        const RelicsBattleBonus::StackFn& playerStack = {},
                                        const RelicsBattleBonus::BuffLookup& buffLookup = {});
};

}  // namespace cb::domain
