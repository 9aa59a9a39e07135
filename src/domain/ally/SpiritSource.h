#pragma once
// What summoned a spirit, as the spirit handler gives it back when the spirit is gone: the
// battle card of a card summon (back to the discard pile, or the draw pile after the battle),
// or the relic behaviour of a relic summon, which may summon again once its spirit is gone.

#include <memory>

namespace cb::domain {

class Card;

// The relic behaviour side of a summon: it marks itself inactive before summoning, and the
// handler clears the mark when the spirit it summoned is gone.
class ISpiritSummoner {
public:
    ISpiritSummoner() = default;
    // A copy is a summoner of its own: spirits of the original do not reach it.
    ISpiritSummoner(const ISpiritSummoner&) {}
    ISpiritSummoner& operator=(const ISpiritSummoner&) { return *this; }
    virtual ~ISpiritSummoner() = default;
    virtual void SetSummonInactive(bool inactive) = 0;

private:
    friend class SpiritSummonerRef;
    // Owns nothing; its weak handles empty when this summoner is destroyed.
    std::shared_ptr<ISpiritSummoner> alive_{this, [](ISpiritSummoner*) {}};
};

// A summoner as its spirit remembers it. A spirit may outlive the relic behaviour that
// summoned it (a spirit kept for the whole dungeon, a relic removed or a run torn down first),
// so the handle gives null once the summoner is gone instead of a dangling pointer.
class SpiritSummonerRef {
public:
    SpiritSummonerRef() = default;
    SpiritSummonerRef(ISpiritSummoner* summoner) : ref_(summoner ? summoner->alive_ : nullptr) {}  // NOLINT: implicit by design
    // The summoner while it exists, else null. Use it at once; do not keep it.
    ISpiritSummoner* Get() const { return ref_.lock().get(); }
    explicit operator bool() const { return !ref_.expired(); }

private:
    std::weak_ptr<ISpiritSummoner> ref_;
};

struct SpiritSource {
    Card* SourceCard = nullptr;
    SpiritSummonerRef Summoner;
};

}  // namespace cb::domain
