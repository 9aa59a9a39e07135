#pragma once
// Gives the player (or every ally) a shield of "value" percent of each receiver's max HP, the
// player's shield gain applied to the player; with "effectRef" the effect plays first and the
// shield's own visual is left out.

#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhShield final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhShield() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    float GetValue() const { return value_; }

private:
    float value_ = 0;
    RelicsTarget target_ = RelicsTarget::Player;
    std::string effectRef_;
};

}  // namespace cb::domain
