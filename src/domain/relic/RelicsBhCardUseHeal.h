#pragma once
// Playing the card "card" heals the player "value" percent of max HP (heal amplifier
// applied), then plays the heal effect on the player.
// A card of another code spends no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseHeal final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseHeal() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    float GetValue() const { return value_; }

private:
    std::string card_;
    float value_ = 0;
    std::string effectRef_;
};

}  // namespace cb::domain
