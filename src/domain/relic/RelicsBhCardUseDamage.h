#pragma once
// Playing the card "card" fires a volley at every enemy that survives the damage already
// reserved: "damagePercent" percent of the player's attack split into "damageCount" strikes
// (at least one), each an ordinary hit of the player, "waitTime" spread over the pauses. Targets
// that die drop out; a strike with nobody left ends the volley.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseDamage final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseDamage() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t GetDamagePercent() const { return damagePercent_; }

private:
    ::cb::platform::async::Task<void> ExecuteAsync(IBattleContext* context, Ct ct);

    std::string card_;
    int32_t damagePercent_ = 100;
    int32_t damageCount_ = 1;
    std::string effectRef_;
    float waitTime_ = 0.5f;
};

}  // namespace cb::domain
