#pragma once
// Grants the player stacks of a buff when a card of the given code is played; with "isEnd"
// the stacks it granted come back off at its end timing.

#include "domain/relic/RelicsCardPlayBuff.h"

namespace cb::domain {

class RelicsBhCardUsePlayerBuff final : public RelicsCardPlayBuff {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUsePlayerBuff() = default;

protected:
    bool Matches(const Card& card) const override;
    bool ToPlayer() const override { return true; }
    std::string_view Name() const override { return "RelicsBhCardUsePlayerBuff"; }
};

}  // namespace cb::domain
