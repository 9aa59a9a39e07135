#pragma once
// Hand size: each firing raises the player's Hands stat by "count"; the end step lowers it by
// exactly what the firings since the last end raised. With the target AllAllies a firing with an
// end timing also makes each receiving buddy's next acting hand "count" cards larger; with no
// end timing every buddy gets "count" more hand size at each battle start instead
// (AddPermanentAllyResource).
//
// The tally is part of the run save (CaptureAdded/RestoreAdded): the raised Hands base value is
// saved with the player's stats, so a resumed run must know what the relic added, or removing
// it after the resume would leave the hand larger for good.

#include <cstdint>
#include <span>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

struct ProceduralMapSaveData;

class RelicsBhHands final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhHands() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    // Takes the tally back whenever it holds a raise (also a restored one, with no firing since).
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    void AddPermanentAllyResource(int32_t& mana, int32_t& hands) override;
    int32_t GetCount() const { return count_; }
    int32_t Added() const { return added_; }

    // The save's share: one entry per hand-size behaviour holding a raise (index of the relic in
    // relics, ordinal of the behaviour among the relic's hand-size behaviours, the sum added).
    // relics is the run's relic list in the order the record's RelicCodeNames keeps. Replaces the
    // record's earlier entries.
    static void CaptureAdded(std::span<const Relics* const> relics, ProceduralMapSaveData& record);
    // After a resume: the tallies of the relics' hand-size behaviours become the saved ones,
    // without touching the (restored) Hands stat. relics[i] is the restored clone of the record's
    // relic i (null when it could not be restored). An entry naming a relic of another code or a
    // missing behaviour is skipped.
    static void RestoreAdded(std::span<Relics* const> relics, const ProceduralMapSaveData& record);

private:
    void GrantToPlayer(BattleSidesFacet* context);

    int32_t count_ = 0;
    RelicsTarget target_ = RelicsTarget::Player;
    AllyList allies_;
    int32_t added_ = 0;
};

}  // namespace cb::domain
