#pragma once
// A fixed stat value authored on a creature template (the hero's template carries a list),
// applied as the permanent bonus "StatOverride" of its stat at spawn.

#include <cstdint>
#include <string>

namespace cb::domain {

class ICombatant;

class StatOverride {
public:
    static constexpr const char* KEY = "StatOverride";

    StatOverride() = default;
    StatOverride(std::string statCode, int32_t defaultValue) : _statCode(std::move(statCode)), defaultValue(defaultValue) {}

    const std::string& StatCode() const { return _statCode; }
    int32_t DefaultValue() const { return defaultValue; }

    // Sets the permanent bonus ("StatOverride", "") of the creature's stat of the code to the
    // value; nothing when the creature lacks the stat.
    void ChangeStats(ICombatant& creature) const;
    // The same with the value first multiplied by hpMultiplier for "Hp", by atkMultiplier for
    // "Atk" (1 otherwise) and rounded half to even.
    void ChangeStats(ICombatant& creature, float hpMultiplier, float atkMultiplier) const;

private:
    std::string _statCode;
    int32_t defaultValue = 0;
};

}  // namespace cb::domain
