#pragma once
// Heals the player (or every living ally) by "value" percent of each receiver's max HP, the
// player's heal amplifier applied to the player, then plays the heal effect over them.

#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhHeal final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhHeal() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    float GetValue() const { return value_; }

private:
    float value_ = 5;
    RelicsTarget target_ = RelicsTarget::Player;
    std::string effectRef_;
};

}  // namespace cb::domain
