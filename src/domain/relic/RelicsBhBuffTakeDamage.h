#pragma once
// Makes the player hit a creature that has just received the given buff (the buff lists, whose
// payload is the buff, its caster and its receiver): an ordinary hit of "damageValue" with its
// rolls, then a pause of "waitTime" seconds of game time before the list goes on. An
// application of another buff, or to a receiver that died of it, spends no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhBuffTakeDamage final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhBuffTakeDamage() = default;

    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;

    bool Accepts(const RelicTriggerPayload& obj) const override;
    int32_t GetDamageValue() const { return damageValue_; }

private:
    ::cb::platform::async::Task<void> ExecuteAsync(Creature* receiver, int32_t damage, IBattleContext* context);

    std::string targetBuff_;
    int32_t damageValue_ = 5;
    float waitTime_ = 0.3f;
};

}  // namespace cb::domain
