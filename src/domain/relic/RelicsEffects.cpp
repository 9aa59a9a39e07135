/*
 * Null-tolerant steps through which relic behaviours heal, shield and play effects. The player's
 * amplifiers are applied here, after comparing the receiver's pointer with the battle's player, so
 * callers pass plain amounts; one amplified beforehand would be raised twice. An effect key
 * travels from HealKey to Play, and an empty one means that nothing plays.
 */
#include "domain/relic/RelicsEffects.h"

#include "core/stat/Stat.h"
#include "domain/card/Card.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IPlayerCombatant.h"
#include "domain/creature/Stats.h"

namespace cb::domain {

Creature* RelicsEffects::Player(const BattleSidesFacet* context) { return context ? context->Player() : nullptr; }

// A dynamic_cast of null yields null, so a missing context, a missing player and a player of
// another type all end in the same null result.
IPlayerCombatant* RelicsEffects::PlayerCombatant(const BattleSidesFacet* context) { return dynamic_cast<IPlayerCombatant*>(Player(context)); }

core::Stat* RelicsEffects::HpStat(Creature* creature) {
    Stats* stats = creature ? creature->GetStats() : nullptr;
    return stats ? stats->hpStat : nullptr;
}

core::Stat* RelicsEffects::PlayerStat(const BattleSidesFacet* context, std::string_view code) {
    Creature* player = Player(context);
    Stats* stats = player ? player->GetStats() : nullptr;
    return stats ? stats->GetStat(code) : nullptr;
}

// The amplifier is a fraction on top of the amount: a heal of 50 with an amplifier of 0.3 changes
// HP by 65. Receivers other than the player get the amount unchanged.
void RelicsEffects::Heal(const BattleSidesFacet* context, Creature* creature, float amount) {
    if (!AllyScope::IsAlive(creature)) return;
    if (creature == Player(context))
        if (IPlayerCombatant* player = PlayerCombatant(context)) amount *= 1.0f + player->HealAmplifier();
    creature->ChangeHp(amount);
}

void RelicsEffects::PushShield(const BattleSidesFacet* context, Creature* creature, float percent, bool suppressVisual) {
    if (!creature) return;
    // The percentage is taken of max HP, not current HP: 20 percent of 300 gives 60, and a player
    // with a shield gain of 0.5 gets 90.
    float amount = percent * 0.01f * creature->MaxHp();
    if (creature == Player(context))
        if (IPlayerCombatant* player = PlayerCombatant(context)) amount *= 1.0f + player->IncreasedShieldGain();
    creature->ShieldHandler().AddShield(amount, creature, suppressVisual);
}

// Without a given key or effect settings the result is empty, which Play accepts as nothing to
// play.
std::string RelicsEffects::HealKey(BattlePresentationFacet* context, std::string_view key) {
    if (!key.empty()) return std::string(key);
    const IInGameEffectSettings* settings = context ? context->EffectSettings() : nullptr;
    return settings ? std::string(settings->HealRef()) : std::string();
}

::cb::platform::async::Task<void> RelicsEffects::Play(IBattleContext* context, std::string key, std::vector<Creature*> targets,
                                            ::cb::platform::async::CancellationToken ct) {
    // A completed task rather than an empty one, so callers can await the result without testing
    // it.
    if (!context || key.empty()) return ::cb::platform::async::Task<void>::CompletedTask();
    return context->PlayEffectAsync(std::move(key), Player(context), targets, 1, {}, std::move(ct));
}

::cb::platform::async::Task<void> RelicsEffects::PlayOn(IBattleContext* context, std::string key, Creature* target, ::cb::platform::async::CancellationToken ct) {
    return Play(context, std::move(key), std::vector<Creature*>{target}, std::move(ct));
}

// The empty code is refused first, since it would otherwise equal the code name of a card that has
// none.
bool RelicsEffects::IsCardOf(const Card* card, std::string_view code) { return card && !code.empty() && card->CodeName() == code; }

}  // namespace cb::domain
