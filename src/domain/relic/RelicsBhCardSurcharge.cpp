/*
 * Makes the cards of the run deck dearer by lowering their discounts, and undoes it at the end
 * step. OnExecuteAsync records each raise in raised_ and OnEnd walks that list to hand the
 * discounts back, so a discount and its entry in raised_ have to change together. CaptureRaised
 * and RestoreRaised carry the list through a save as three parallel index columns.
 */
#include "domain/relic/RelicsBhCardSurcharge.h"

#include <algorithm>

#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/relic/RelicSaveEntries.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "platform/base/Log.h"

namespace cb::domain {

// The table is built on the first call and the same object is returned from then on. It binds the
// data field "_amount" to amount_.
const ::cb::tables::BehaviorClassInfo& RelicsBhCardSurcharge::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhCardSurcharge>("RelicsBhCardSurcharge").Field("_amount", &RelicsBhCardSurcharge::amount_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhCardSurcharge::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    IRunData* run = context ? context->GameUserData() : nullptr;
    const std::vector<Card*> deck = run ? run->Cards() : std::vector<Card*>{};
    if (deck.empty() || !CheckTriggerable(relics, context)) co_return false;
    // An amount of 0 or less still counts as a firing but touches no card; a negative one would
    // otherwise make cards cheaper.
    if (amount_ < 1) co_return true;
    // Deck membership is tested first, by pointer value alone, so IsDisposed is never called on a
    // card the deck no longer holds.
    std::erase_if(raised_, [&](Card* card) { return std::find(deck.begin(), deck.end(), card) == deck.end() || card->IsDisposed(); });
    for (Card* card : deck) {
        if (!card || card->IsDisposed()) continue;
        // There is no floor at zero here: a discount of 0 with amount_ 2 is set to -2.
        card->SetDiscount(card->Discount() - amount_);
        // One entry stands for one raise. If the behaviour fires twice with amount_ 2, a card is
        // listed twice, and OnEnd adds 2 back two times.
        raised_.push_back(card);
    }
    co_return true;
}

bool RelicsBhCardSurcharge::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // A card that left the deck may be gone: only cards the deck still holds are touched. Without
    // run data every raised card that is not disposed gets its cost back.
    IRunData* run = context ? context->GameUserData() : nullptr;
    const std::vector<Card*> deck = run ? run->Cards() : std::vector<Card*>{};
    for (Card* card : raised_) {
        if (run && std::find(deck.begin(), deck.end(), card) == deck.end()) continue;
        if (!card->IsDisposed()) card->SetDiscount(card->Discount() + amount_);
    }
    // Emptying the list keeps a second end step from paying the raise back again.
    raised_.clear();
    return fired;
}

std::vector<RelicsBhCardSurcharge*> RelicsBhCardSurcharge::SurchargesOf(const Relics& relics) {
    return RelicSaveEntries::BehaviorsOf<RelicsBhCardSurcharge>(relics);
}

void RelicsBhCardSurcharge::CaptureRaised(std::span<const Relics* const> relics, const std::vector<Card*>& deck, ProceduralMapSaveData& record) {
    RelicSaveEntries::CaptureEach<RelicsBhCardSurcharge>(
        relics, RelicSaveEntries::CardEntries<RelicsBhCardSurcharge>(&RelicsBhCardSurcharge::Raised, deck, record.CardSurchargeRelicIndices,
                                                                     record.CardSurchargeBehaviorIndices, record.CardSurchargeCardIndices));
}

void RelicsBhCardSurcharge::RestoreRaised(std::span<Relics* const> relics, const std::vector<Card*>& deck, const ProceduralMapSaveData& record) {
    // The record is the whole truth: applying it twice gives the same lists.
    for (Relics* relic : relics)
        if (relic)
            for (RelicsBhCardSurcharge* surcharge : SurchargesOf(*relic)) surcharge->raised_.clear();
    // Entry i is spread over three columns, so reading stops at the shortest: sizes 3, 3 and 2
    // give two entries.
    const size_t n = std::min({record.CardSurchargeRelicIndices.size(), record.CardSurchargeBehaviorIndices.size(),
                               record.CardSurchargeCardIndices.size()});
    for (size_t i = 0; i < n; ++i) {
        const int32_t r = record.CardSurchargeRelicIndices[i];
        const int32_t b = record.CardSurchargeBehaviorIndices[i];
        const int32_t c = record.CardSurchargeCardIndices[i];
        // With a deck of 5 the valid indices are 0 to 4. A null deck slot is skipped too, which
        // keeps null out of raised_, where OnEnd would dereference it.
        if (c < 0 || static_cast<size_t>(c) >= deck.size() || !deck[c]) {
            log::Warning("[RelicsBhCardSurcharge] saved raised card " + std::to_string(i) + " is outside the deck; skipped");
            continue;
        }
        // The relic and behaviour indices are not checked here; a null result from Named drops the
        // entry.
        if (auto* surcharge = RelicSaveEntries::Named<RelicsBhCardSurcharge>(relics, record, r, b, "RelicsBhCardSurcharge", i))
            surcharge->raised_.push_back(deck[c]);
    }
}

}  // namespace cb::domain
