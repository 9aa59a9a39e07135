#pragma once
// An enemy action that puts Count new battle-only copies of a card into the player's hand, deck
// or discard pile (Target) with the hand's insertion presentation.

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/context/CardZoneEnums.h"
#include "domain/graph/enemy/ActionNode.h"

namespace cb::domain {

class InsertCardNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.InsertCard.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.InsertCard.Desc";
    static constexpr const char* DescFallbackKey = "Code.EnemyAction.InsertCard.DescFallback";

    std::string InsertCard;
    int32_t Count = 1;
    CardInsertTarget Target = CardInsertTarget::Hand;

    // The pile's localized name.
    std::string TargetText() const;

protected:
    std::string_view IconName() const override { return "Revelation"; }
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    std::string GetScript(Creature& creature, IBattleContext* context) const override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
};

}  // namespace cb::domain
