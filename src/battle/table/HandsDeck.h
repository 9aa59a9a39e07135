#pragma once
// The draw pile. Its top is the last element: a draw takes the last card and AddDeck puts a card
// on top. Shuffles draw from the injected random source, so equal seeds give equal orders; while
// a scripted draw order is active the order stays as it is.

#include <cstdint>
#include <string_view>
#include <vector>

#include "domain/context/IDeckZone.h"

namespace cb::core {
class IRandomSource;
}  // namespace cb::core

namespace cb::battle {

class IScriptedDrawQueue;

class HandsDeck final : public domain::IDeckZone {
public:
    void SetRandomSource(core::IRandomSource* random) { random_ = random; }
    void SetScriptedQueue(IScriptedDrawQueue* queue) { scripted_ = queue; }

    const std::vector<domain::Card*>& Cards() const override { return cards_; }
    void AddDeck(domain::Card* card) override { cards_.push_back(card); }
    HandsDeck() = default;
    HandsDeck(const HandsDeck&) = delete;
    HandsDeck& operator=(const HandsDeck&) = delete;
    // The pile's storage waits for the next battle's table.
    ~HandsDeck() override;

    // Room for count cards in all, so that adding up to that many does not grow the pile (with
    // storage kept from an earlier table when there is some).
    void Reserve(std::size_t count);
    // index must be inside the pile.
    void RemoveDeck(int32_t index) override;
    // The first occurrence; false, with nothing changed, when the card is not in the pile.
    bool RemoveDeck(domain::Card* card) override;
    // Pops the top card (none when empty).
    domain::Card* PopTop();
    // Takes out the card nearest the bottom whose code is code (none when there is none).
    domain::Card* TakeFirstOfCode(std::string_view code);
    void DeckShuffle();
    void Clear() { cards_.clear(); }
    // Trades contents with cards (the piles of the actor in front): the buffers change owners,
    // nothing is copied.
    void SwapCards(std::vector<domain::Card*>& cards) { cards_.swap(cards); }

    // A uniform index in [0, n) from the source (n above 0).
    static int32_t NextIndex(core::IRandomSource& random, int32_t n);
    // Shuffles in place over the source (Fisher-Yates from the back).
    static void Shuffle(std::vector<domain::Card*>& cards, core::IRandomSource& random);

private:
    std::vector<domain::Card*> cards_;
    core::IRandomSource* random_ = nullptr;
    IScriptedDrawQueue* scripted_ = nullptr;
};

}  // namespace cb::battle
