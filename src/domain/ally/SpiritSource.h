#pragma once
// What summoned a spirit, as the spirit handler gives it back when the spirit is gone: the
// battle card of a card summon (back to the discard pile, or the draw pile after the battle),
// or the relic behaviour of a relic summon, which may summon again once its spirit is gone.

namespace cb::domain {

class Card;

// The relic behaviour side of a summon: it marks itself inactive before summoning, and the
// handler clears the mark when the spirit it summoned is gone.
class ISpiritSummoner {
public:
    virtual ~ISpiritSummoner() = default;
    virtual void SetSummonInactive(bool inactive) = 0;
};

struct SpiritSource {
    Card* SourceCard = nullptr;
    ISpiritSummoner* Summoner = nullptr;
};

}  // namespace cb::domain
