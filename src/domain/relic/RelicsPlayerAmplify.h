#pragma once
// Raises one of the player's amplifiers by "value" percent at each firing and, at the end
// timing, lowers it by exactly what it raised since the last end (two firings of 30 raise it by
// 0.6 and the end takes 0.6 back), so nothing it added outlives the period.

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class IPlayerCombatant;

class RelicsPlayerAmplify : public RelicsBehavior {
public:
    ::cb::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    float GetValue() const { return value_; }
    // What the firings since the last end added (a fraction).
    float Added() const { return added_; }

protected:
    explicit RelicsPlayerAmplify(float value) : value_(value) {}
    virtual float Read(const IPlayerCombatant& player) const = 0;
    virtual void Write(IPlayerCombatant& player, float value) const = 0;

    float value_;
    float added_ = 0;
};

}  // namespace cb::domain
