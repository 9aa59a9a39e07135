#pragma once
// The stats container as the combat power reads it: a stat by code, every stat in list order,
// and the combat base HP (the HP value without the share the HP percentage added). The
// creature stats implement it; tests use a small container of their own.

#include <string_view>
#include <vector>

#include "core/stat/Stat.h"

namespace cb::domain {

class ICombatStats {
public:
    virtual ~ICombatStats() = default;
    // The stat of that code, or null.
    virtual const cb::core::Stat* Find(std::string_view code) const = 0;
    // Every stat, in the container's list order.
    virtual std::vector<const cb::core::Stat*> All() const = 0;
    virtual float CombatBaseHp() const = 0;
};

}  // namespace cb::domain
