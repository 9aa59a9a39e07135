#pragma once
// An enemy action that brings up to SpawnCount enemies of SummonCode into the room, while the
// room holds fewer than MaxSummonCount living enemies (the summoner included), WaitTime seconds
// apart; then waits WaitTime. In a full room (or without a code) it only yields one frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/graph/enemy/ActionNode.h"

namespace cb::domain {

class SummonNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Summon.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Summon.Desc";

    std::string SummonCode;
    int32_t SpawnCount = 1;
    int32_t MaxSummonCount = 3;
    float WaitTime = 0.5f;

protected:
    std::string_view IconName() const override { return "summon"; }
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    void ActionNameInto(IBattleContext* context, std::string& out) const override;
    void ActionDescInto(IBattleContext* context, std::string& out) const override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
};

}  // namespace cb::domain
