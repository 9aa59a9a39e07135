#pragma once
// A run relic as the combatants see it: the damage multiplier it adds to the hero's hits. The
// relic subsystem's run relics implement it; the run data lists them in acquisition order.

#include <cstdint>
#include <span>
#include <string_view>

namespace cb::domain {

struct DamageContext;

class Card;

class IRelicHooks {
public:
    virtual ~IRelicHooks() = default;
    // The product of the multipliers of the relic's damage modifiers for the context (1 without).
    virtual float GetDamageMultiplier(const DamageContext& context) const = 0;
};

// The run's data as the battle reads it.
class IRunData {
public:
    virtual ~IRunData() = default;
    // The run's relics, in acquisition order.
    virtual std::span<IRelicHooks* const> Relics() const = 0;
    // The run's amount of a currency ("Gold"); 0 for one it does not hold.
    virtual int64_t GetCurrencyCount(std::string_view /*code*/) const { return 0; }
    // Appends a card instance to the run's deck (it stays for the rest of the run).
    virtual void AddDeckCard(Card* /*card*/) {}
    virtual void NotifyCardsChanged() {}
};

}  // namespace cb::domain
