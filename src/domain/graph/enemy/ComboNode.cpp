#include "domain/graph/enemy/ComboNode.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& ComboNode::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = ::cb::tables::BehaviorClassBuilder<ComboNode>("ComboNode", "cb::domain::ComboNode")
                                                            .Root(MoveNode::StaticRoot())
                                                            .Field("MemberCount", &ComboNode::MemberCount)
                                                            .Build();
    return info;
}

std::vector<IEnemyAction*> ComboNode::ChildActions() const {
    std::vector<IEnemyAction*> members;
    for (int32_t port = 1; port <= MemberCount; ++port)
        if (MoveNode* child = ChildAt(port))
            if (IEnemyAction* action = child->AsAction()) members.push_back(action);
    return members;
}

void ComboNode::PerformProphesy(Creature& creature, IBattleContext* context) {
    for (IEnemyAction* member : ChildActions()) member->PerformProphesy(creature, context);
}

void ComboNode::PerformRemoveProphesy(Creature& creature, IBattleContext* context) {
    for (IEnemyAction* member : ChildActions()) member->PerformRemoveProphesy(creature, context);
}

async::Task<void> ComboNode::PerformExecuteAsync(Creature& creature, IBattleContext* context, async::CancellationToken ct) {
    const std::vector<IEnemyAction*> members = ChildActions();
    for (IEnemyAction* member : members) co_await member->PerformExecuteAsync(creature, context, ct);
}

void ComboNode::AppendBehaviors(std::vector<IEnemyAction*>& out) {
    for (IEnemyAction* member : ChildActions()) member->AppendBehaviors(out);
}

core::IconSpritePtr ComboNode::GetIcon(IBattleContext* context) const {
    const auto members = ChildActions();
    return members.empty() ? nullptr : members.front()->GetIcon(context);
}

std::string ComboNode::GetDisplayScript(Creature& creature, IBattleContext* context) const {
    const auto members = ChildActions();
    return members.empty() ? std::string() : members.front()->GetDisplayScript(creature, context);
}

std::string ComboNode::DisplayName() const {
    const auto members = ChildActions();
    return members.empty() ? std::string() : members.front()->DisplayName();
}

std::string ComboNode::Description() const {
    const auto members = ChildActions();
    return members.empty() ? std::string() : members.front()->Description();
}

}  // namespace cb::domain
