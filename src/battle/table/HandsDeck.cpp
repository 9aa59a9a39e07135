#include "battle/table/HandsDeck.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

#include "battle/table/CardTablePorts.h"
#include "battle/table/KeptBattleLists.h"
#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"

namespace cb::battle {

HandsDeck::~HandsDeck() { KeptBattleLists<domain::Card*>::Keep(cards_); }

void HandsDeck::Reserve(std::size_t count) { KeptBattleLists<domain::Card*>::Lend(cards_, count); }

void HandsDeck::RemoveDeck(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(cards_.size()))
        throw std::out_of_range("[HandsDeck] RemoveDeck: index outside the pile");
    cards_.erase(cards_.begin() + index);
}

bool HandsDeck::RemoveDeck(domain::Card* card) {
    const auto it = std::find(cards_.begin(), cards_.end(), card);
    if (it == cards_.end()) return false;
    cards_.erase(it);
    return true;
}

domain::Card* HandsDeck::PopTop() {
    if (cards_.empty()) return nullptr;
    domain::Card* top = cards_.back();
    cards_.pop_back();
    return top;
}

domain::Card* HandsDeck::TakeFirstOfCode(std::string_view code) {
    const auto it = std::find_if(cards_.begin(), cards_.end(),
                                 [&](const domain::Card* card) { return card && card->CodeName().view() == code; });
    if (it == cards_.end()) return nullptr;
    domain::Card* found = *it;
    cards_.erase(it);
    return found;
}

void HandsDeck::DeckShuffle() {
    if (scripted_ && scripted_->IsActive()) return;
    if (!random_) throw std::logic_error("[HandsDeck] DeckShuffle: no random source was given");
    Shuffle(cards_, *random_);
}

namespace {
// The index a number of [0, 1) picks among n: the floor of number * n, held to [0, n). Below 0
// and from n up the limits decide; in between the floor of a non-negative product is its
// truncation.
int32_t IndexBelow(double number, int32_t n) {
    const double scaled = number * n;
    if (scaled < 0) return 0;
    if (scaled >= n) return n - 1;
    return static_cast<int32_t>(scaled);
}
}  // namespace

int32_t HandsDeck::NextIndex(core::IRandomSource& random, int32_t n) { return IndexBelow(random.NextDouble(), n); }

void HandsDeck::Shuffle(std::vector<domain::Card*>& cards, core::IRandomSource& random) {
    // Fisher-Yates from the back, one draw per step in CommonHelper::Shuffle's order, the draws
    // taken from the source a block at a time: a seeded source gives a block without a call per
    // draw.
    std::array<double, 32> draws;
    size_t n = cards.size();
    while (n > 1) {
        const size_t block = std::min(draws.size(), n - 1);
        random.NextDoubles(std::span<double>(draws.data(), block));
        for (size_t b = 0; b < block; ++b, --n) {
            const auto k = static_cast<size_t>(IndexBelow(draws[b], static_cast<int32_t>(n)));
            std::swap(cards[k], cards[n - 1]);
        }
    }
}

}  // namespace cb::battle
