#pragma once
// The buff grant of RelicsBhBuff fired only when a card of the given code enters the hand (the
// card-draw list, one firing per card), to the player or every living enemy. A card of another
// code spends no use. Targeting all allies is an authoring mistake, reported at load.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/card/CardBhCount.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBuffGrant.h"

namespace cb::domain {

class RelicsBhCardDrawBuff final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardDrawBuff() = default;

    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    std::string AuthoringError(std::string_view column) const override;

    int32_t GetCount(const CountSources& battle) const { return count_ ? count_->GetCount(battle, nullptr) : 0; }
    const std::string& CardCode() const { return card_; }

protected:
    void OnResetBattleState(IBattleContext*) override { granted_.Clear(); }

private:
    std::string buff_;
    RelicsTarget target_ = RelicsTarget::Player;
    std::unique_ptr<CardBhCount> count_;
    bool isEnd_ = false;
    std::vector<BuffOverride> overrides_;
    std::string card_;
    RelicsGrantLedger granted_;
};

}  // namespace cb::domain
