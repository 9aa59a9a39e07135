#pragma once
// Grants every living enemy stacks of a buff when a card of the given code is played; never
// taken back.

#include "domain/relic/RelicsCardPlayBuff.h"

namespace cb::domain {

class RelicsBhCardUseBuff final : public RelicsCardPlayBuff {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseBuff() = default;

protected:
    bool Matches(const Card& card) const override;
    bool ToPlayer() const override { return false; }
    std::string_view Name() const override { return "RelicsBhCardUseBuff"; }
};

}  // namespace cb::domain
