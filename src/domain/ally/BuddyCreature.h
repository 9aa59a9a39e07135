#pragma once
// A buddy on the battlefield: a Creature that knows its Buddy definition, carries its battle
// hand state and takes its combat stats from the hero's once, when it is set up. HP, shield,
// buffs, damage path, states and death are the creature base's (nothing is overridden); the
// buddy acts in its own turn by playing cards from its own hand.
//
// Derived stats: "Hp" and "Atk" get the permanent bonus "StatOverride" = the hero's base value
// (default plus permanent bonuses, so buffs and other temporary changes never reach the buddy)
// x the row's percent / 100, rounded half to even; "CriPercent", "CriDamage", "HitRatio", "Evas",
// "ReducedDamage", "IncreasedDamage" and "Power" take the hero's base value as their default.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stat/Stat.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/BuddyHandsState.h"
#include "domain/creature/Creature.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class BuddyCreature : public Creature {
public:
    // The max HP used when none can be derived from the hero.
    static constexpr int32_t PlaceholderHp = 100;

    using Creature::Creature;
    using Creature::AsBuddy;
    BuddyCreature* AsBuddy() noexcept override { return this; }

    // Set-up after the object exists: spawn under the buddy's display name, derive the stats
    // from the hero, enter idle.
    platform::async::Task<void> InitializeBuddy(std::shared_ptr<const Buddy> buddy, Creature* player);
    // The same under a display name the caller already read from the buddy (what DisplayName gives
    // in the language of the moment).
    platform::async::Task<void> InitializeBuddy(std::shared_ptr<const Buddy> buddy, Creature* player, std::string displayName);
    void ApplyBuddyStats(Creature* player);
    static int32_t BaseMaxHp(const Buddy* buddy, const Creature* player);
    // playerStat's base value x percent / 100 in single precision (product first), rounded half
    // to even; a percent below 1 counts as 100 with a warning naming the label.
    static int32_t DeriveFromPlayer(const core::Stat* playerStat, int32_t percent, std::string_view label,
                                    std::string_view buddyCode);
    // dst's default value := src's base value, when both exist.
    static void CopyStat(const core::Stat* src, core::Stat* dst);
    void EnterIdleState();

    // A plain attack with the attack state: the first hit notification hits every living target
    // once; the end (or the buddy's death) finishes it. Nothing is pushed for no targets.
    platform::async::Task<void> AttackAsync(std::vector<Creature*> targets, float attackPercent, platform::async::CancellationToken ct);
    // One hit on every living target, in list order.
    void ApplyDamageToTargets(const std::vector<Creature*>& targets, float attackPercent);

    const std::shared_ptr<const Buddy>& GetBuddy() const { return _buddy; }
    BuddyHandsState* HandsState() const { return _handsState; }
    // The creature keeps the state.
    void SetHandsState(std::unique_ptr<BuddyHandsState> state) {
        _ownedHandsState = std::move(state);
        _handsState = _ownedHandsState.get();
    }
    // A state kept by someone else (the ally roster keeps one per buddy for each battle).
    void BindHandsState(BuddyHandsState* state) {
        _ownedHandsState.reset();
        _handsState = state;
    }

private:
    std::shared_ptr<const Buddy> _buddy;
    std::unique_ptr<BuddyHandsState> _ownedHandsState;
    BuddyHandsState* _handsState = nullptr;
};

}  // namespace cb::domain
