/*
 * Keeps the player's amplifier and the tally added_ in step: a firing adds the same fraction to
 * both, and the end subtracts the tally from the amplifier. Derived classes choose the amplifier
 * through Read and Write. A save carries tallies and amplifiers separately, and both have to be
 * restored before the next end for the subtraction to fit.
 */
#include "domain/relic/RelicsPlayerAmplify.h"

#include "domain/creature/IPlayerCombatant.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/relic/RelicSaveEntries.h"
#include "domain/relic/RelicsBhHealAmplify.h"
#include "domain/relic/RelicsBhShieldGainAmplify.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

::cb::platform::async::Task<bool> RelicsPlayerAmplify::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    if (IPlayerCombatant* player = RelicsEffects::PlayerCombatant(context)) {
        // A value of 30 becomes a raise of 0.3, added to the amplifier and not multiplied with it.
        const float raise = value_ * 0.01f;
        Write(*player, Read(*player) + raise);
        // The tally grows only beside an actual write; counted without one, it would make the end
        // take back more than was given.
        added_ += raise;
    }
    // Passing the trigger check counts as fired, even when no player combatant was there to raise.
    co_return true;
}

bool RelicsPlayerAmplify::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // Whatever the tally holds goes back, also when a restore put it back with no firing since.
    if (IPlayerCombatant* player = RelicsEffects::PlayerCombatant(context); player && added_ != 0) Write(*player, Read(*player) - added_);
    // Cleared so that a second end with no firing in between subtracts nothing.
    added_ = 0;
    return fired;
}

bool RelicsPlayerAmplify::HoldsClass(const ::cb::tables::BehaviorClassInfo& info) {
    // Compares addresses instead of names, which relies on StaticClass returning the same object
    // at each call.
    return &info == &RelicsBhHealAmplify::StaticClass() || &info == &RelicsBhShieldGainAmplify::StaticClass();
}

void RelicsPlayerAmplify::CaptureAdded(std::span<const Relics* const> relics, ProceduralMapSaveData& record) {
    RelicSaveEntries::CaptureTallies(relics, &RelicsPlayerAmplify::Added, record.AmplifyRaiseRelicIndices, record.AmplifyRaiseBehaviorIndices,
                                     record.AmplifyRaiseAmounts);
}

void RelicsPlayerAmplify::RestoreAdded(std::span<Relics* const> relics, const ProceduralMapSaveData& record) {
    // Restoring goes through the member pointer to added_ and not through Write, because the
    // restored amplifiers already contain these raises and would otherwise count them twice.
    RelicSaveEntries::RestoreTallies(relics, record, &RelicsPlayerAmplify::added_, record.AmplifyRaiseRelicIndices,
                                     record.AmplifyRaiseBehaviorIndices, record.AmplifyRaiseAmounts, "RelicsPlayerAmplify");
}

void RelicsPlayerAmplify::CaptureAmplifiers(const IPlayerCombatant& player, ProceduralMapSaveData& record) {
    record.PlayerHealAmplifier = player.HealAmplifier();
    record.PlayerIncreasedShieldGain = player.IncreasedShieldGain();
}

void RelicsPlayerAmplify::ApplyAmplifiers(IPlayerCombatant& player, const ProceduralMapSaveData& record) {
    // The saved number replaces the current one instead of being added, so applying a record twice
    // gives the same result.
    if (record.PlayerHealAmplifier) player.SetHealAmplifier(*record.PlayerHealAmplifier);
    if (record.PlayerIncreasedShieldGain) player.SetIncreasedShieldGain(*record.PlayerIncreasedShieldGain);
}

}  // namespace cb::domain
