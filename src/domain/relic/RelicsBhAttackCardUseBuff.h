#pragma once
// Grants every living enemy stacks of a buff when an attack card (by the ability of its
// current enhance level) is played; never taken back.

#include "domain/relic/RelicsCardPlayBuff.h"

namespace cb::domain {

class RelicsBhAttackCardUseBuff final : public RelicsCardPlayBuff {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhAttackCardUseBuff() = default;

protected:
    bool Matches(const Card& card) const override;
    bool ToPlayer() const override { return false; }
    std::string_view Name() const override { return "RelicsBhAttackCardUseBuff"; }
};

}  // namespace cb::domain
