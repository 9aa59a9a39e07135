#pragma once
// A run relic as the combatants see it: the damage multiplier it adds to the hero's hits and
// the hooks the hero and the enemies start when they deal, take or evade damage, change HP or
// cast and receive buffs. The relic subsystem's run relics implement it; the run data lists
// them in acquisition order. Each hook runs the relic's behaviour list for that trigger point
// and completes when it is done; the callers start them without waiting.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Buff;
class Creature;
class IBattleContext;
struct DamageContext;

class Card;

class IRelicHooks {
public:
    using Ct = async::CancellationToken;
    virtual ~IRelicHooks() = default;
    // The relic's code and its shown name (for the battle log's relic lines).
    virtual std::string_view RelicCodeName() const { return {}; }
    virtual std::string RelicDisplayName() const { return {}; }
    // The product of the multipliers of the relic's damage modifiers for the context (1 without).
    virtual float GetDamageMultiplier(const DamageContext& context) const = 0;

    // The hooks; a relic without behaviours for a trigger point completes at once.
    virtual async::Task<void> ExecuteEnemyBuffApply(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecuteEnemyBuffTake(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecutePlayerBuffApply(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecutePlayerBuffTake(Buff&, Creature*, Creature*, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecuteCriticalHit(Creature* /*target*/, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecuteApplyDamage(Creature* /*takeCreature*/, float /*damageValue*/, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecuteTakeDamage(Creature* /*applyCreature*/, int32_t /*damage*/, IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecuteEvasion(IBattleContext*, Ct) { return Done(); }
    virtual async::Task<void> ExecuteChangedHp(float /*currentValue*/, IBattleContext*, Ct) { return Done(); }

private:
    static async::Task<void> Done() { return async::Task<void>::CompletedTask(); }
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
