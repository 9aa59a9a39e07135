#pragma once
// The plays of one round: one entry (card, acting creature) per repeat, in play order.

#include <cstdint>
#include <vector>

namespace cb::domain {

class Card;
class Creature;

class CardUseLedger {
public:
    struct Entry {
        Card* UsedCard = nullptr;
        const Creature* Actor = nullptr;
    };

    void Add(Card* card, const Creature* actor);
    void Clear();
    void CopyFrom(const CardUseLedger& other);

    const std::vector<Entry>& Entries() const { return entries_; }
    // The cards of every entry, in entry order.
    const std::vector<Card*>& Cards() const;
    // Appends the cards played by the actor (every card when actor is null).
    void FillCardsOf(const Creature* actor, std::vector<Card*>& result) const;
    // Entries of the actor (every entry when actor is null).
    int32_t CountOf(const Creature* actor) const;

    // For an owner that keeps list storage from one battle to the next: the entries' list leaves
    // emptied, and an empty ledger takes an emptied list as its own (what it held is dropped).
    std::vector<Entry> TakeEntryStorage();
    void GiveEntryStorage(std::vector<Entry> storage);
    // The same for the list Cards() answers from.
    std::vector<Card*> TakeCardStorage();
    void GiveCardStorage(std::vector<Card*> storage);

private:
    std::vector<Entry> entries_;
    mutable std::vector<Card*> cards_;
    mutable bool cardsValid_ = true;
};

}  // namespace cb::domain
