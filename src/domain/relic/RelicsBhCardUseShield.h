#pragma once
// Playing the card "card" shields the player "value" percent of max HP (the shield gain
// does not apply here); with "effectRef" the effect plays first and the shield's own visual is
// left out.
// A card of another code spends no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseShield final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseShield() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    float GetValue() const { return value_; }

private:
    std::string card_;
    float value_ = 0;
    std::string effectRef_;
};

}  // namespace cb::domain
