#pragma once
// The hero's creature: the one whose fall ends the battle. Adds the hero's heal and shield
// bonuses, the relic hooks that fire when the hero deals damage, lands a critical hit, evades,
// is hit, changes HP or casts and receives buffs, a death that a running tutorial may postpone,
// resurrection, self-damage by a percentage of maximum HP, a one-shot effect at the hero's
// centre, skin names and the application of the player's profile stats.
//
// Relic hooks go over the relics of its own battle's run data in order; each is started
// without waiting (a failure is logged), with the hero's lifetime token, so one failing relic
// never stops the others or the caller.

#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/IPlayerCombatant.h"
#include "domain/creature/StatOverride.h"

namespace cb::domain {

class Player : public Creature, public IPlayerCombatant {
public:
    explicit Player(std::unique_ptr<ICreatureBuffList> buffList = nullptr);

    // Raised after the profile stats were applied.
    Event<> OnUpdateUserStats;

    float HealAmplifier() const override { return _healAmplifier; }
    void SetHealAmplifier(float value) override { _healAmplifier = value; }
    float IncreasedShieldGain() const override { return _increasedShieldGain; }
    void SetIncreasedShieldGain(float value) override { _increasedShieldGain = value; }

    // Authored on the hero's template; applied at spawn.
    void SetStatOverrides(std::vector<StatOverride> overrides) { _statOverrides = std::move(overrides); }
    const std::vector<std::string>& CurrentSkinNames() const;
    const std::string& DefaultSkinName() const { return _defaultSkinName; }

    // The base spawn, then: the buff list emptied without end effects, the stat overrides, the
    // relic relays (buffs, evasion, HP) and the base part skins.
    platform::async::Task<void> Spawn(std::string displayName) override;
    // The base resolution, then unless derived: the critical-hit hooks (after a critical hit),
    // then the damage-dealt hooks (also after a miss or evasion).
    void ApplyDamage(Creature* takeCreature, float damageValue, const IDamageCard* sourceCard = nullptr, bool derived = false,
                     DamageKind kind = DamageKind::Normal) override;
    // The base intake and a camera shake; unless indirect: the damage-taken hooks, every battle
    // card's reaction and the PlayerTakeDamage trigger, with the damage that came in.
    void TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind) override;
    // Raises the dying trigger first; a tutorial may postpone the death while it runs (DeferDeath).
    void Death() override;

    void OnApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature);
    void OnTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature);
    // Heard from the own list once spawned.
    void HearListApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) override { OnApplyBuff(buff, useCreature, takeCreature); }
    void HearListTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) override { OnTakeBuff(buff, useCreature, takeCreature); }
    void HandleEvade();
    void OnChangedHp(float previous, float current);

    void DeferDeath() { _deathDeferred = true; }
    bool IsDeathDeferred() const { return _deathDeferred; }
    // Finishes a postponed death when HP is still below 1.
    void ResolveDeferredDeath();
    // HP = targetHp clamped to 1..max(1, whole maximum HP); clears the dying mark.
    void Resurrect(int32_t targetHp);
    // An indirect hit of value % of the taker's maximum HP (truncated), from applyCreature.
    static void HpDecrease(Creature* applyCreature, Creature* takeCreature, float value);
    // A one-shot effect at the hero's centre at the hero's visual scale; nothing for an empty key.
    platform::async::Task<void> CenterEffect(std::string effectKey);
    void SetSkinNames(std::vector<std::string> names) {
        _currentSkinNames = std::move(names);
        _baseSkins = false;
    }
    void ChangeSkins(std::vector<std::string> names);
    // Applies the player's profile stats, then raises OnUpdateUserStats.
    void UpdateUserData();

protected:
    bool IsPlayerCreature() const override { return true; }
    void HearEvadeFirst() override { HandleEvade(); }
    void HearHpChangedFirst(float previous, float current) override { OnChangedHp(previous, current); }
    using Creature::AsPlayer;
    Player* AsPlayer() noexcept override { return this; }

private:
    void DefeatAfterDeath();
    // Shows the base part skins: the one shared list, not a copy per hero spawned.
    void ChangeToBaseSkins();

    float _healAmplifier = 0;
    float _increasedShieldGain = 0;
    std::vector<StatOverride> _statOverrides;
    // The hero's own skin names; unread while it shows the base ones (_baseSkins).
    std::vector<std::string> _currentSkinNames;
    bool _baseSkins = false;
    std::string _defaultSkinName = "default";
    bool _deathDeferred = false;
    Subscription _evadeRelay, _hpRelicRelay;
};

}  // namespace cb::domain
