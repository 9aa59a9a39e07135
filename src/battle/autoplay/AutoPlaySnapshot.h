#pragma once
// The plain value records auto-play decides on: one snapshot of the battle as the acting ally
// sees it, and the plan the planner answers with. Copied by value; the planner never changes one.

#include <cstdint>
#include <vector>

#include "battle/autoplay/AutoPlayEnums.h"
#include "domain/card/CardEnums.h"
#include "domain/creature/AttackerStats.h"
#include "domain/creature/TargetStats.h"

namespace cb::battle {

using domain::AutoPhase;

// The acting ally.
struct PlayerSnapshot {
    domain::AttackerStats Attacker;
    int32_t Mana = 0;
    int32_t Shield = 0;
    int32_t IncomingDamage = 0;  // previewed on this ally: enemy intents and damage over time
    int32_t Hp = 0;
    int32_t MaxHp = 0;
};

// One living enemy.
struct EnemySnapshot {
    int32_t Index = 0;
    int32_t Hp = 0;
    int32_t Shield = 0;
    int32_t Threat = 0;  // damage previewed from this enemy on the whole allied side
    domain::TargetStats Stats;

    int32_t RequiredDamage() const { return Hp + Shield; }
};

// One living ally: the hero first, then the buddies.
struct AllySnapshot {
    int32_t Index = 0;
    int32_t Hp = 0;
    int32_t MaxHp = 0;
    int32_t Shield = 0;
    int32_t IncomingDamage = 0;
};

// One playable hand card in planner terms.
struct CardSnapshot {
    int32_t HandIndex = 0;  // index into the driver's candidate list, not the hand position
    int32_t Cost = 0;
    AutoPhase Phase = AutoPhase::None;
    AutoTargetKind TargetKind = AutoTargetKind::SelfOnly;
    float Effective = 0;  // one hit's damage value after the card's and relics' multipliers
    int32_t HitCount = 1;
    int32_t Continuous = 1;
    int32_t ShieldGain = 0;
    int32_t ManaGain = 0;
    int32_t PowerGain = 0;
    float TargetVulnerable = 0;  // increased-damage percent the card's debuff adds
    int32_t HealAmount = 0;
    int32_t DrawCount = 0;
    int32_t DispelStacks = 0;
    int32_t SelfDamage = 0;
    bool PurgesDeck = false;
    int32_t PreferredTarget = -1;  // enemy holding the buff the card dispels
    float TargetDotPercent = 0;    // total damage over time, in percent of attack
    bool WorksWhileHeld = false;

    CardSnapshot() = default;
    CardSnapshot(int32_t handIndex, int32_t cost, AutoPhase phase, AutoTargetKind targetKind, float effective,
                 int32_t hitCount, int32_t continuous, int32_t shieldGain, int32_t manaGain, int32_t powerGain,
                 float targetVulnerable, int32_t healAmount, int32_t drawCount, int32_t dispelStacks,
                 int32_t selfDamage, bool purgesDeck, int32_t preferredTarget, float targetDotPercent,
                 bool worksWhileHeld)
        : HandIndex(handIndex), Cost(cost), Phase(phase), TargetKind(targetKind), Effective(effective),
          HitCount(hitCount < 1 ? 1 : hitCount), Continuous(continuous < 1 ? 1 : continuous),
          ShieldGain(shieldGain), ManaGain(manaGain), PowerGain(powerGain), TargetVulnerable(targetVulnerable),
          HealAmount(healAmount), DrawCount(drawCount), DispelStacks(dispelStacks), SelfDamage(selfDamage),
          PurgesDeck(purgesDeck), PreferredTarget(preferredTarget), TargetDotPercent(targetDotPercent),
          WorksWhileHeld(worksWhileHeld) {}

    bool DealsDamage() const { return Effective > 0; }
};

struct BattleSnapshot {
    PlayerSnapshot Player;
    std::vector<EnemySnapshot> Enemies;
    std::vector<CardSnapshot> Hand;
    bool IsSeriousRoom = false;  // elite or boss room
    std::vector<AllySnapshot> Allies;
};

// What to play next: a card of the snapshot's hand and its target (an enemy index for
// single-target cards, an ally index for ally cards), and a decoy of the same kind to point at
// briefly first.
struct CardPlan {
    int32_t HandIndex = -1;
    int32_t TargetIndex = -1;
    int32_t HesitateTarget = -1;

    static constexpr CardPlan Empty() { return {}; }
    bool IsEmpty() const { return HandIndex < 0; }
    friend bool operator==(const CardPlan&, const CardPlan&) = default;
};

}  // namespace cb::battle
