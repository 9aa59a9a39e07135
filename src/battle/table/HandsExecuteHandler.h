#pragma once
// The play pipeline: a play request checks the card's keywords and use conditions, asks for
// chosen hand cards when the card needs them, and the play spends the mana, lets the relics
// react, records the play (one ledger entry per repeat), starts the card's execution on the
// battle job queue, moves the card to the discard pile and raises the play's triggers and
// events. It keeps this round's and the previous round's ledgers and the round's zero-cost play
// count, and decides whether the turn-end button ends the turn.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "domain/card/CardUseLedger.h"
#include "platform/base/Event.h"

namespace cb::domain {
class Card;
class Creature;
class IBattleQueue;
}  // namespace cb::domain

namespace cb::battle {

class HandCard;
class HandsCemetery;
class HandsMana;
class HandsSort;
class ICardTableHost;
class UICardHands;

enum class TurnEndAction : int32_t { WaitForJobs = 0, EndImmediately = 1, Cancel = 2, Blocked = 3 };
std::string_view ToString(TurnEndAction action);
std::optional<TurnEndAction> TurnEndActionFromName(std::string_view name);

class HandsExecuteHandler {
public:
    static constexpr std::string_view DaggerCardCode = "Ass_Dagger_Dagger";
    using PlayEvent = Event<domain::Card*, std::span<domain::Creature* const>>;

    explicit HandsExecuteHandler(UICardHands& table);
    HandsExecuteHandler(const HandsExecuteHandler&) = delete;
    HandsExecuteHandler& operator=(const HandsExecuteHandler&) = delete;
    // The plays' card list's storage waits for the next battle's table.
    ~HandsExecuteHandler();

    // Room for the battle's cards in the list a play walks (at least the deck's).
    void Reserve(std::size_t cards);

    void Initialize();
    // Back to a new handler's state: no plays recorded, no listener (the storage stays).
    void StartOver();
    // Round start: this round's plays become the previous round's.
    void SwapUseCards();
    // Battle end: both ledgers and the zero-cost count emptied.
    void ClearTurnUseState();

    const std::vector<domain::Card*>& CurrentTurnUseCards() const { return currentUses_.Cards(); }
    const std::vector<domain::Card*>& PreviousTurnUseCards() const { return previousUses_.Cards(); }
    void FillUseCardsOf(const domain::Creature* actor, bool previousRound, std::vector<domain::Card*>& result) const;
    int32_t UseCountOf(const domain::Creature* actor) const { return currentUses_.CountOf(actor); }
    int32_t TurnZeroCostUseCount() const { return turnZeroCostUseCount_; }
    const domain::CardUseLedger& CurrentUses() const { return currentUses_; }

    // A play request; false when refused. A card that needs chosen hand cards opens the hand
    // selection and gives true; it plays when the choice is confirmed.
    bool Execute(HandCard& handCard, std::span<domain::Creature* const> targets, HandsMana& mana, HandsCemetery& cemetery,
                 HandsSort& sort);
    // The play itself; false (nothing changed) when the mana does not cover the cost.
    bool ConsumeAndExecute(HandCard& handCard, std::span<domain::Creature* const> targets, HandsMana& mana,
                           HandsCemetery& cemetery, HandsSort& sort);
    // Ends the turn while the battle is in a manual ally turn and the button is on.
    TurnEndAction OnClickTurnEnd(const domain::IBattleQueue* battleHandler, ICardTableHost* host, bool isButtonOn) const;

    // (card, targets) once per play, and once per repeat of a play.
    PlayEvent& OnHandsExecute() { return handsExecute_; }
    PlayEvent& OnHandsLogicalExecute() { return handsLogicalExecute_; }

private:
    void EmitZeroCostUseChanged() const;
    void Trigger(int32_t type, domain::Card* card) const;

    UICardHands* table_;
    domain::CardUseLedger currentUses_;
    std::vector<domain::Card*> spareCards_;  // the battle's cards as a play walks them
    bool walkingCards_ = false;              // a play's walk over spareCards_ is under way
    domain::CardUseLedger previousUses_;
    int32_t turnZeroCostUseCount_ = 0;
    PlayEvent handsExecute_;
    PlayEvent handsLogicalExecute_;
};

}  // namespace cb::battle
