#pragma once
// The current battle's log as the combatants write to it (the battle log implements it; more
// records are added by the log's own work).

#include <cstdint>
#include <string_view>

#include "core/pool/IconSprite.h"

namespace cb::domain {

class Creature;
class IDamageCard;
class Buff;
class IRelicHooks;

class IBattleLogService {
public:
    virtual ~IBattleLogService() = default;
    virtual void RecordDeath(Creature& creature) = 0;
    virtual void RecordHeal(Creature& creature, int32_t healed) = 0;
    virtual void RecordShieldGained(Creature& creature, int32_t amount) = 0;
    // A landed, non-derived hit; damage is the target's LastTakenDamage.
    virtual void RecordDamage(Creature& attacker, Creature& target, const IDamageCard* sourceCard, int32_t damage) = 0;
    // Opens the enemy's action line, which collects the damage its hits deal.
    virtual void RecordEnemyAction(Creature& enemy, const core::IconSpritePtr& icon, std::string_view displayName,
                                   std::string_view description) {
        (void)enemy, (void)icon, (void)displayName, (void)description;
    }
    // A buff of the creature ended (the buff list writes it).
    virtual void RecordBuffEnded(Creature& /*owner*/, const Buff& /*buff*/) {}
    // A buff the target would have taken was kept off by a buff it holds.
    virtual void RecordBuffBlocked(Creature& /*target*/, const Buff& /*blocked*/, const Buff& /*blocking*/) {}
    // A behaviour of the run relic fired: one relic-triggered line naming it (the log merges a
    // repeat of the same relic into its last line).
    virtual void RecordRelicTriggered(const IRelicHooks& /*relic*/) {}
};

}  // namespace cb::domain
