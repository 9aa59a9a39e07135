#pragma once
// The in-run card choice screens. Each task ends when the screen is left; the token closes it.
// Implemented by the in-run screens; tests use scripted doubles.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "domain/relic/reward/CardRewardPicker.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Card;
class CardKeyword;

class ICardPicker {
public:
    using Ct = platform::async::CancellationToken;
    // Receives each card the player picks (a card of the offer, not yet the run's).
    using OnPicked = std::function<void(const Card& picked)>;
    virtual ~ICardPicker() = default;

    // count successive picks, each from an offer of three cards made with the options (the
    // screen stores each offer's pity update); ends after the last pick or when the player
    // closes it (which options.Cancelable allows).
    virtual platform::async::Task<void> Select(int32_t count, const CardPickOptions& options, OnPicked onPicked, Ct ct) = 0;
    // The same screen offering the given cards.
    virtual platform::async::Task<void> SelectFixed(std::vector<std::shared_ptr<const Card>> fixedCards, bool cancelable,
                                          OnPicked onPicked, Ct ct) = 0;
    // The player chooses a candidate and confirms; the screen raises its enhance level by one.
    // Null when cancelled.
    virtual platform::async::Task<Card*> Enhance(std::vector<Card*> candidates, Ct ct) = 0;
    // The player chooses a card; the screen removes it from the run deck. Null when cancelled.
    virtual platform::async::Task<Card*> Remove(std::vector<Card*> candidates, Ct ct) = 0;
    // The player chooses the card to give away for the shown replacement (the caller makes the
    // exchange). Null when cancelled.
    virtual platform::async::Task<Card*> Change(std::vector<Card*> candidates, std::shared_ptr<const Card> replacement, Ct ct) = 0;
    // The player picks a candidate; the screen lowers its cost by amount (decrease) or raises it.
    // Null when the player backs out.
    virtual platform::async::Task<Card*> ChangeCost(int32_t amount, bool decrease, std::vector<Card*> candidates, Ct ct) = 0;
    // The player picks a candidate; the screen gives it the keyword (add) or takes the keyword's
    // class from it. Null when the player backs out.
    virtual platform::async::Task<Card*> ChangeKeyword(std::unique_ptr<CardKeyword> keyword, bool add, std::vector<Card*> candidates, Ct ct) = 0;
};

}  // namespace cb::domain
