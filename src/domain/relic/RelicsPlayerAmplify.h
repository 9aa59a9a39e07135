#pragma once
// Raises one of the player's amplifiers by "value" percent at each firing and, at the end
// timing, lowers it by exactly what it raised since the last end (two firings of 30 raise it by
// 0.6 and the end takes 0.6 back), so nothing it added outlives the period.
//
// The tally is part of the run save (CaptureAdded/RestoreAdded, one list for both amplifiers,
// beside the amplifiers themselves: CaptureAmplifiers/ApplyAmplifiers):
// the raised amplifiers are saved with the player, so a resumed run must know what a run-long
// raise added, or removing the relic after the resume would keep the raise for good.

#include <span>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class IPlayerCombatant;
struct ProceduralMapSaveData;

class RelicsPlayerAmplify : public RelicsBehavior {
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    // Takes the tally back whenever it holds a raise (also a restored one, with no firing since).
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    float GetValue() const { return value_; }
    // What the firings since the last end added (a fraction).
    float Added() const { return added_; }

    // The save's share: one entry per amplifier behaviour (of either amplifier) holding a raise
    // (index of the relic in relics, ordinal of the behaviour among the relic's amplifier
    // behaviours, the fraction added). relics is the run's relic list in the order the record's
    // RelicCodeNames keeps. Replaces the record's earlier entries.
    static void CaptureAdded(std::span<const Relics* const> relics, ProceduralMapSaveData& record);
    // After a resume: the tallies become the saved ones, without touching the (restored)
    // amplifiers. relics[i] is the restored clone of the record's relic i (null when it could not
    // be restored). An entry naming a relic of another code or a missing behaviour is skipped.
    static void RestoreAdded(std::span<Relics* const> relics, const ProceduralMapSaveData& record);
    // The player's heal and shield gain amplifiers themselves (what the tallies were added to).
    // Applying a record that lacks them (an older save) leaves the player's amplifiers as they are.
    static void CaptureAmplifiers(const IPlayerCombatant& player, ProceduralMapSaveData& record);
    static void ApplyAmplifiers(IPlayerCombatant& player, const ProceduralMapSaveData& record);
    // True when the descriptor is one of the amplifier classes: what the save's entries count,
    // answered without a cast. Every class derived from this one must be listed here.
    static bool HoldsClass(const ::cb::tables::BehaviorClassInfo& info);

protected:
    explicit RelicsPlayerAmplify(float value) : value_(value) {}
    virtual float Read(const IPlayerCombatant& player) const = 0;
    virtual void Write(IPlayerCombatant& player, float value) const = 0;

    float value_;
    float added_ = 0;
};

}  // namespace cb::domain
