#pragma once
// The relics' own shares of a run save taken together: the cards the deck-wide cost raises
// raised (RelicsBhCardSurcharge::CaptureRaised), the hand-size tallies (RelicsBhHands::CaptureAdded)
// and the amplifier tallies (RelicsPlayerAmplify::CaptureAdded), list for list as those write
// them, in one walk over the relics' behaviours instead of one walk each: a run saves at every
// room, and most relics hold none of them.

#include <span>
#include <vector>

namespace cb::domain {

class Card;
class Relics;
struct ProceduralMapSaveData;

namespace RelicSaveShares {

// relics is the run's relic list in the order the record's RelicCodeNames keeps, deck the run's
// deck in the order of its CardStates. Replaces the record's earlier entries of the three shares.
void Capture(std::span<const Relics* const> relics, const std::vector<Card*>& deck, ProceduralMapSaveData& record);

}  // namespace RelicSaveShares
}  // namespace cb::domain
