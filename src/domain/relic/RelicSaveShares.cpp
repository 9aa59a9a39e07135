/*
 * Fills three groups of index lists in a run's save record from a single walk over the relics'
 * behaviours. A collector clears its own lists when it is constructed and appends as the walk
 * hands it behaviours, so a run with no matching behaviour ends with empty lists.
 */
#include "domain/relic/RelicSaveShares.h"

#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/relic/RelicSaveEntries.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBhCardSurcharge.h"
#include "domain/relic/RelicsBhHands.h"
#include "domain/relic/RelicsPlayerAmplify.h"

namespace cb::domain::RelicSaveShares {

void Capture(std::span<const Relics* const> relics, const std::vector<Card*>& deck, ProceduralMapSaveData& record) {
    using namespace RelicSaveEntries;
    // Collectors pair with the template arguments by position, so both must stay in the same
    // order.
    CaptureEach<RelicsBhCardSurcharge, RelicsBhHands, RelicsPlayerAmplify>(
        relics,
        CardEntries<RelicsBhCardSurcharge>(&RelicsBhCardSurcharge::Raised, deck, record.CardSurchargeRelicIndices,
                                           record.CardSurchargeBehaviorIndices, record.CardSurchargeCardIndices),
        TallyEntries<RelicsBhHands, int32_t>(&RelicsBhHands::Added, record.HandsRaiseRelicIndices, record.HandsRaiseBehaviorIndices,
                                             record.HandsRaiseAmounts),
        TallyEntries<RelicsPlayerAmplify, float>(&RelicsPlayerAmplify::Added, record.AmplifyRaiseRelicIndices,
                                                 record.AmplifyRaiseBehaviorIndices, record.AmplifyRaiseAmounts));
}

}  // namespace cb::domain::RelicSaveShares
