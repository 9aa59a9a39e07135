#pragma once
// Every card instance made during a run, and the cards inserted into the run deck for one
// battle only. The in-run controller owns one and serves the battle context's card operations
// with it (InstanceCard, DestroyCard, AddBattleInsertedCard, the card lists).
//
// Destroying a card takes it out of the hand, the draw pile and the discard pile, runs its
// end-of-battle step, disposes it and stops tracking it. Its object stays allocated until
// ReleaseDestroyedCards (or the manager's end): a job still on the battle queue may hold it.

#include <memory>
#include <vector>

namespace cb::domain {
class Card;
class BattleHandAreaFacet;
class IBattleContext;
class IRunData;
}  // namespace cb::domain

namespace cb::battle {

class CardManager {
public:
    CardManager();
    ~CardManager();
    CardManager(const CardManager&) = delete;
    CardManager& operator=(const CardManager&) = delete;

    // The tracked cards, in creation order.
    const std::vector<domain::Card*>& Cards() const { return cards_; }
    const std::vector<domain::Card*>& BattleInsertedCards() const { return battleInsertedCards_; }
    // The tracked cards whose definition authors card-executed behaviours, in creation order:
    // the only ones of Cards() that can hear a play, so a play asks these few instead of all.
    const std::vector<domain::Card*>& CardExeAuthors() const { return cardExeAuthors_; }

    // A tracked clone of the card (same row, a copy of its runtime state).
    domain::Card* InstanceCard(const domain::Card& card);
    // Logs "이미 없는 카드를 삭제하려고 함 : " with the code and changes nothing for a card it
    // does not track (one destroyed already, or made elsewhere).
    void DestroyCard(domain::Card* card, domain::IBattleContext* context);
    // Removes the card from the context's hand (its last hand card only), draw pile and
    // discard pile; nothing without a hand area.
    static void PurgeFromPlayAreas(domain::Card* card, domain::BattleHandAreaFacet* context);

    void AddBattleInsertedCard(domain::Card* card);
    // The same registration for a card already in the deck of a restored run.
    void RestoreBattleInsertedCard(domain::Card* card);
    // Last first: each battle-inserted card leaves the run deck (not reported as a removal) and
    // is destroyed; then the list is empty.
    void ClearBattleInsertedCards(domain::IRunData* runData, domain::IBattleContext* context);

    // Ends the cards destroyed so far through Card::Release (kept on this thread for the next
    // copies of their definitions, or freed); call it only while no battle job runs.
    void ReleaseDestroyedCards();
    // Frees every card, tracked or destroyed, as the manager's end does, and tracks none: the
    // state of a new manager, with the lists' storage kept. Only while no battle job runs.
    void Clear();
    size_t DestroyedCardCount() const { return destroyed_.size(); }

private:
    // Where the card stands in the list, searched from its end; the list's size when it is not there.
    static size_t IndexOfNewest(const std::vector<domain::Card*>& list, const domain::Card* card);

    // The tracked cards are this manager's own: freed by Clear (and so at its end), in their
    // making order, unless destroyed first. No list of owners beside them, which a destroyed
    // card's erase would have to shift as well.
    std::vector<domain::Card*> cards_;
    std::vector<std::unique_ptr<domain::Card>> destroyed_;  // disposed, not yet freed
    std::vector<domain::Card*> battleInsertedCards_;
    std::vector<domain::Card*> cardExeAuthors_;  // a subsequence of cards_
};

}  // namespace cb::battle
