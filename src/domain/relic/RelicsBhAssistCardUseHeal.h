#pragma once
// Every card that is not an attack (Skill or Fortify) heals the player "healValue" HP (heal
// amplifier applied), plays the heal effect, then pauses "waitTime" seconds. Attacks spend no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhAssistCardUseHeal final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhAssistCardUseHeal() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t GetHealValue() const { return healValue_; }

private:
    int32_t healValue_ = 1;
    float waitTime_ = 0.5f;
    std::string effectRef_;
};

}  // namespace cb::domain
