#pragma once
// The steps the heal, shield, stat and card-use relic behaviours share: the player and its
// amplifiers, a heal or shield in percent of max HP, and an effect played from the player onto
// receivers through the battle's effect port (no effect key: nothing plays).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::core {
class Stat;
}

namespace cb::domain {

class Card;
class Creature;
class BattleSidesFacet;
class BattlePresentationFacet;
class IBattleContext;
class IPlayerCombatant;

class RelicsEffects {
public:
    static Creature* Player(const BattleSidesFacet* context);
    static IPlayerCombatant* PlayerCombatant(const BattleSidesFacet* context);
    // The creature's Hp stat (its max HP), or null.
    static core::Stat* HpStat(Creature* creature);
    // The player's stat of that code, or null.
    static core::Stat* PlayerStat(const BattleSidesFacet* context, std::string_view code);
    // Heals the creature by amount (the player's heal amplifier applied when it is the player);
    // nothing for a dead or missing creature.
    static void Heal(const BattleSidesFacet* context, Creature* creature, float amount);
    // The shield in percent of the creature's max HP (the player's shield gain applied when it
    // is the player), added with the creature as granter.
    static void PushShield(const BattleSidesFacet* context, Creature* creature, float percent, bool suppressVisual);
    // The heal effect's key: the given one, else the battle's default heal effect.
    static std::string HealKey(BattlePresentationFacet* context, std::string_view key);
    // Plays the effect from the player onto the targets with one hit and no hit action.
    static ::cb::platform::async::Task<void> Play(IBattleContext* context, std::string key, std::vector<Creature*> targets,
                                        ::cb::platform::async::CancellationToken ct);
    // The same onto one creature.
    static ::cb::platform::async::Task<void> PlayOn(IBattleContext* context, std::string key, Creature* target, ::cb::platform::async::CancellationToken ct);
    // Whether the payload is a card of exactly that code (an empty code never matches).
    static bool IsCardOf(const Card* card, std::string_view code);
};

}  // namespace cb::domain
