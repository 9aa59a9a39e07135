/*
 * Reaches the player's stats and the card hand through the battle context, testing each link so
 * that a missing one gives null, 0 or no effect. Stats are handed out as pointers that
 * RaiseDefault can change, while draws and mana readings go through the hand. ShareAmongAllies
 * splits one grant between the player's callback and the buddies' pending counters.
 */
#include "domain/relic/RelicsResources.h"

#include "core/stat/Stat.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/context/CardZoneEnums.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Stats.h"

namespace cb::domain {

namespace {
Stats* PlayerStats(BattleSidesFacet* context) {
    Creature* player = context ? context->Player() : nullptr;
    return player ? player->GetStats() : nullptr;
}
}  // namespace

core::Stat* RelicsResources::Mana(BattleSidesFacet* context) {
    Stats* stats = PlayerStats(context);
    return stats ? stats->manaStat : nullptr;
}

core::Stat* RelicsResources::Hands(BattleSidesFacet* context) {
    Stats* stats = PlayerStats(context);
    return stats ? stats->handsStat : nullptr;
}

void RelicsResources::RaiseDefault(core::Stat* stat, float amount) {
    // Adds to the default value, so repeated raises accumulate and a negative amount lowers it. A
    // zero amount skips the setter altogether.
    if (stat && amount != 0) stat->SetDefaultValue(stat->DefaultValue() + amount);
}

void RelicsResources::Draw(BattleHandAreaFacet* context, int32_t count) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    IHandZone* zone = hands ? hands->HandsSort() : nullptr;
    if (zone && count > 0) zone->Draw(count, DrawOrigin::Ability);
}

int32_t RelicsResources::CurrentMana(BattleHandAreaFacet* context) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    IManaZone* mana = hands ? hands->HandsMana() : nullptr;
    return mana ? mana->CurrentMana() : 0;
}

int32_t RelicsResources::TurnPlays(BattleHandAreaFacet* context) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    return hands ? static_cast<int32_t>(hands->CurrentTurnUseCards().size()) : 0;
}

// The member pointer lets different bonuses share this loop: with a count of 2, a buddy whose
// chosen bonus stands at 1 ends with 3.
void RelicsResources::ShareAmongAllies(const std::vector<Creature*>& allies, BattleSidesFacet* context, RelicsBhEndTiming endTiming,
                                       int32_t BuddyHandsState::*buddyBonus, int32_t count, const std::function<void()>& grantPlayer) {
    for (Creature* ally : allies) {
        if (!ally) continue;
        // The player is handled before the end timing is looked at, so it gets its grant for None
        // too. grantPlayer must hold a function, as calling an empty std::function throws.
        if (context && ally == context->Player()) {
            grantPlayer();
            continue;
        }
        if (endTiming == RelicsBhEndTiming::None) continue;
        auto* buddy = dynamic_cast<BuddyCreature*>(ally);
        // An ally that is no buddy, or has no hands state, is passed over and the loop goes on
        // with the next one.
        if (BuddyHandsState* hands = buddy ? buddy->HandsState() : nullptr) hands->*buddyBonus += count;
    }
}

}  // namespace cb::domain
