#pragma once
// What descriptions and the relic bar ask of the relic bonuses that depend on the battle, and of
// the behaviours that put a buff on the player.

#include <cstdint>
#include <string_view>

#include "domain/card/CountSources.h"

namespace cb::domain {

class IRelicsDynamicBonus {
public:
    virtual ~IRelicsDynamicBonus() = default;
    // The bonus depends on the battle state.
    virtual bool IsDynamic() const = 0;
    // Both read the battle through the bonus's count, so they take what a count reads.
    virtual int32_t CurrentSteps(const CountSources& battle) const = 0;
    virtual float CurrentBonus(const CountSources& battle) const = 0;
};

class IRelicsPlayerBuffSource {
public:
    virtual ~IRelicsPlayerBuffSource() = default;
    // The code of the buff the behaviour puts on the player; empty when its target is not the player.
    virtual std::string_view PlayerBuffCode() const = 0;
};

}  // namespace cb::domain
