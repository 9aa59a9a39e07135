#pragma once
// Sets a keyed bonus of "value" on the player's stat "statCode" (set, not added: firing again
// keeps one bonus), under "RelicsBhStatBonus_" + relic code + "_" + stat code, which the run
// save keeps; every end step (its end timing, battle end, the relic's removal) removes the key,
// also when the bonus was put back by a restored save rather than by a firing since, so a
// battle-only bonus never outlives its battle across a save and load.

#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhStatBonus final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* KeyPrefix = "RelicsBhStatBonus_";

    RelicsBhStatBonus() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    std::string GetBonusKey(const Relics& relics) const;
    float GetValue() const { return value_; }

private:
    std::string statCode_;
    float value_ = 0;
    std::string effectRef_;
};

}  // namespace cb::domain
