#pragma once
// Collects the damage the player takes (the take-damage list) and, at its end timing, heals
// "value" percent of it (heal amplifier applied). Other payloads spend no use.

#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhTurnDamageHeal final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhTurnDamageHeal() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override { return std::holds_alternative<RelicDamageTaken>(obj); }
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    float GetValue() const { return value_; }
    float DamageTaken() const { return damageTaken_; }

private:
    void HpRecovery(float amount, IBattleContext* context);

    float value_ = 20;
    std::string effectRef_;
    float damageTaken_ = 0;
};

}  // namespace cb::domain
