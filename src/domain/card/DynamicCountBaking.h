#pragma once
// Dynamic counts in description slots: a count object ({"type": "HandCardsCount", ...}) shows
// nothing in a text until its current value in the battle replaces it.

#include <nlohmann/json_fwd.hpp>

#include "domain/card/CountSources.h"

namespace cb::domain {

class DynamicCountBaking {
public:
    // Replaces every count object inside the slots whose type reads the battle by its current
    // value (a number); nothing without a battle. "Number" and "RangeNumber" show their own
    // numbers already, and "BuffStackOfTarget" has no target here: those stay as they are.
    static void Bake(nlohmann::ordered_json& slots, const CountSources& battle);
};

}  // namespace cb::domain
