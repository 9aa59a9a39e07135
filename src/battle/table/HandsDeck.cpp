#include "battle/table/HandsDeck.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/table/CardTablePorts.h"
#include "battle/table/KeptBattleLists.h"
#include "core/common/CommonHelper.h"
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

int32_t HandsDeck::NextIndex(core::IRandomSource& random, int32_t n) {
    const auto index = static_cast<int32_t>(std::floor(random.NextDouble() * n));
    return std::clamp(index, 0, n - 1);
}

void HandsDeck::Shuffle(std::vector<domain::Card*>& cards, core::IRandomSource& random) {
    core::CommonHelper::Shuffle(cards, [&random](int32_t n) { return NextIndex(random, n); });
}

}  // namespace cb::battle
