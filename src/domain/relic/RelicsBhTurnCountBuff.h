#pragma once
// Grants a buff once a count has reached "threshold": the cards played this turn as the hand
// records them (CardUse, for the card-use list), or the cards added to the hand since the
// behaviour's last end (CardDraw, for the card-draw list). At or above the threshold every
// further firing passes again; only the gates make it one grant per window. Receivers: the
// player, every living enemy, one random living enemy, or each ally that reached the threshold
// by its own plays. Never taken back.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/relic/IRelicsDynamicBonus.h"
#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhTurnCountBuff final : public RelicsBehavior, public IRelicsPlayerBuffSource {
    CB_BEHAVIOR_CLASS()
public:
    enum class CountType : int32_t { CardUse = 0, CardDraw = 1 };
    enum class TargetType : int32_t { Player = 0, AllEnemy = 1, RandomEnemy = 2, AllAllies = 3 };

    RelicsBhTurnCountBuff() = default;

    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    // The buff code for the targets Player and AllAllies; empty for the enemy targets.
    std::string_view PlayerBuffCode() const override;

    int32_t GetCount() const { return count_; }
    int32_t TurnCounter() const { return turnCounter_; }

private:
    bool ResolveAlliesOverThreshold(Relics& relics, IBattleContext* context);
    ::cb::platform::async::Task<void> ExecuteAlliesAsync(IBattleContext* context, Ct ct);
    ::cb::platform::async::Task<void> ExecuteAsync(IBattleContext* context, Ct ct);

    CountType countType_ = CountType::CardUse;
    int32_t threshold_ = 3;
    TargetType targetType_ = TargetType::Player;
    std::string buff_;
    int32_t count_ = 1;
    std::vector<BuffOverride> overrides_;
    int32_t turnCounter_ = 0;
    AllyList allyTargets_;
};

}  // namespace cb::domain
