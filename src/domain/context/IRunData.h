#pragma once
// What card effects ask of the current run: its currencies and its deck.

#include <cstdint>
#include <string_view>

namespace cb::domain {

class Card;

class IRunData {
public:
    virtual ~IRunData() = default;
    virtual int64_t GetCurrencyCount(std::string_view code) const = 0;
    // Appends a card instance to the run's deck (it stays for the rest of the run).
    virtual void AddDeckCard(Card* card) = 0;
    virtual void NotifyCardsChanged() = 0;
};

}  // namespace cb::domain
