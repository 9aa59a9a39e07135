#pragma once
// Grants a buff of the buff table to a target group each time its trigger list fires, and with
// "isEnd" takes the granted stacks back at its end timing. For all allies it reconciles: the
// living allies meeting the conditions that do not hold its grant receive it, and allies that
// no longer qualify lose what they received. It reads no payload and can stand in any list.
//
// Take-backs remove exactly what was granted since the last end (stacks a receiver refused are
// owed nothing), so a removed relic or an ended battle leaves no stacks it did not put there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/card/CardBhCount.h"
#include "domain/relic/IRelicsDynamicBonus.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBuffGrant.h"

namespace cb::domain {

class RelicsBhBuff final : public RelicsBehavior, public IRelicsPlayerBuffSource {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhBuff() = default;

    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    std::string AuthoringError(std::string_view column) const override;
    // The buff code for the targets Player and AllAllies; empty for AllEnemy.
    std::string_view PlayerBuffCode() const override;

    // The stacks per receiver for this firing (0 without a count).
    int32_t GetCount(const CountSources& battle) const { return count_ ? count_->GetCount(battle, nullptr) : 0; }
    const std::string& BuffCode() const { return buff_; }
    RelicsTarget Target() const { return target_; }
    bool IsEnd() const { return isEnd_; }
    const RelicsGrantLedger& Granted() const { return granted_; }

protected:
    void OnResetBattleState(IBattleContext* context) override;

private:
    ::cb::platform::async::Task<bool> ReconcileAlliesAsync(Relics& relics, IBattleContext* context, Ct ct);

    std::string buff_;
    RelicsTarget target_ = RelicsTarget::Player;
    std::unique_ptr<CardBhCount> count_;
    bool isEnd_ = false;
    std::vector<BuffOverride> overrides_;
    RelicsGrantLedger granted_;
};

}  // namespace cb::domain
