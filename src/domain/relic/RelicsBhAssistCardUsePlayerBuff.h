#pragma once
// Grants the player stacks of a buff when a card that is not an attack (Skill or Fortify, by
// the ability of its current enhance level) is played; with "isEnd" the stacks it granted come
// back off at its end timing.

#include "domain/relic/RelicsCardPlayBuff.h"

namespace cb::domain {

class RelicsBhAssistCardUsePlayerBuff final : public RelicsCardPlayBuff {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhAssistCardUsePlayerBuff() = default;

protected:
    bool Matches(const Card& card) const override;
    bool ToPlayer() const override { return true; }
    std::string_view Name() const override { return "RelicsBhAssistCardUsePlayerBuff"; }
};

}  // namespace cb::domain
