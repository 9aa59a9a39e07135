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

namespace {

// The action at a member port, or none (an empty port, one leading to a router).
IEnemyAction* MemberAt(const ComboNode& combo, int32_t port) {
    MoveNode* child = combo.ChildAt(port);
    return child ? child->AsAction() : nullptr;
}

// The first member action at a port from `port` on, with `port` left at its place; none past
// the last port. The one walk over the ports: intents and texts are asked every turn, so they
// walk the ports in place instead of building the member list.
IEnemyAction* MemberFrom(const ComboNode& combo, int32_t& port) {
    for (; port <= combo.MemberCount; ++port)
        if (IEnemyAction* action = MemberAt(combo, port)) return action;
    return nullptr;
}

// The combo's member actions in port order, each handed to `visit`.
template <class Visit>
void ForEachMember(const ComboNode& combo, Visit&& visit) {
    for (int32_t port = 1; IEnemyAction* action = MemberFrom(combo, port); ++port) visit(*action);
}

IEnemyAction* FirstMember(const ComboNode& combo) {
    int32_t port = 1;
    return MemberFrom(combo, port);
}

}  // namespace

std::vector<IEnemyAction*> ComboNode::ChildActions() const {
    std::vector<IEnemyAction*> members;
    ForEachMember(*this, [&members](IEnemyAction& action) { members.push_back(&action); });
    return members;
}

void ComboNode::PerformProphesy(Creature& creature, IBattleContext* context) {
    ForEachMember(*this, [&](IEnemyAction& member) { member.PerformProphesy(creature, context); });
}

void ComboNode::PerformRemoveProphesy(Creature& creature, BattleSidesFacet* sides) {
    ForEachMember(*this, [&](IEnemyAction& member) { member.PerformRemoveProphesy(creature, sides); });
}

platform::async::Task<void> ComboNode::PerformExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) {
    // Port by port as the intents are: a graph's ports stay as they are while its actions run,
    // so no member list is made for each performance.
    // A member that ends the battle (the hero falls) cancels the token, and the next member must
    // not act on the field that is left: a member that finishes without waiting never sees it.
    for (int32_t port = 1; IEnemyAction* member = MemberFrom(*this, port); ++port) {
        ct.ThrowIfCancellationRequested();
        co_await member->PerformExecuteAsync(creature, context, ct);
    }
}

void ComboNode::AppendBehaviors(std::vector<IEnemyAction*>& out) {
    ForEachMember(*this, [&out](IEnemyAction& member) { member.AppendBehaviors(out); });
}

core::IconSpritePtr ComboNode::GetIcon(IBattleContext* context) const {
    IEnemyAction* first = FirstMember(*this);
    return first ? first->GetIcon(context) : nullptr;
}

std::string ComboNode::GetDisplayScript(Creature& creature, IBattleContext* context) const {
    IEnemyAction* first = FirstMember(*this);
    return first ? first->GetDisplayScript(creature, context) : std::string();
}

std::string ComboNode::DisplayName(IBattleContext* context) const {
    IEnemyAction* first = FirstMember(*this);
    return first ? first->DisplayName(context) : std::string();
}

std::string ComboNode::Description(IBattleContext* context) const {
    IEnemyAction* first = FirstMember(*this);
    return first ? first->Description(context) : std::string();
}

}  // namespace cb::domain
