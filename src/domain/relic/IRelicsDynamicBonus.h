#pragma once
// What descriptions and the relic bar ask of the relic bonuses that depend on the battle, and of
// the behaviours that put a buff on the player.

#include <cstdint>
#include <string_view>

namespace cb::domain {

class IBattleContext;

class IRelicsDynamicBonus {
public:
    virtual ~IRelicsDynamicBonus() = default;
    // The bonus depends on the battle state.
    virtual bool IsDynamic() const = 0;
    virtual int32_t CurrentSteps(IBattleContext* context) const = 0;
    virtual float CurrentBonus(IBattleContext* context) const = 0;
};

class IRelicsPlayerBuffSource {
public:
    virtual ~IRelicsPlayerBuffSource() = default;
    // The code of the buff the behaviour puts on the player; empty when its target is not the player.
    virtual std::string_view PlayerBuffCode() const = 0;
};

}  // namespace cb::domain
