#pragma once
// Acquired: every card of the run deck costs "amount" more (its Discount goes down); the end
// step (the relic's removal) gives the raise back to every raised card still in the deck. Cards
// added later are not raised. It stands only in the acquire list.
//
// The raised cards are part of the run save (CaptureRaised/RestoreRaised): the cards' discounts
// are saved with the deck, so a resumed run must know which cards carry the raise, or removing
// the relic after the resume would leave the deck dearer for good.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

struct ProceduralMapSaveData;

class RelicsBhCardSurcharge final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardSurcharge() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    // Gives the raise back whenever cards carry it (also when they were put back by a restore,
    // with no firing since), then forgets them.
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    std::string_view OnlySlotColumn() const override { return "AcquireBehaviors"; }
    int32_t GetAmount() const { return amount_; }
    const std::vector<Card*>& Raised() const { return raised_; }

    // The save's share: for every raised card still in the deck one entry (index of the relic in
    // relics, ordinal of the behaviour among the relic's surcharges, index of the card in deck).
    // relics is the run's relic list in the order the record's RelicCodeNames keeps, deck the
    // run deck in the order of its CardCodeNames. Replaces the record's earlier entries.
    static void CaptureRaised(std::span<const Relics* const> relics, const std::vector<Card*>& deck, ProceduralMapSaveData& record);
    // After a resume: the raised lists of the relics' surcharges become the saved ones, without
    // changing the cards' (restored) discounts. relics[i] is the restored clone of the record's relic i (null when it could not
    // be restored). An entry naming a relic of another code, a missing behaviour or a card
    // outside the deck is skipped.
    static void RestoreRaised(std::span<Relics* const> relics, const std::vector<Card*>& deck, const ProceduralMapSaveData& record);

private:
    static std::vector<RelicsBhCardSurcharge*> SurchargesOf(const Relics& relics);

    int32_t amount_ = 1;
    std::vector<Card*> raised_;
};

}  // namespace cb::domain
