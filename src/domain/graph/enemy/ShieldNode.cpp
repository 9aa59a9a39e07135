/*
 * Shields the acting enemy by a share of its max HP. ShieldAmount is the one formula behind both
 * the text from GetScript and the shield added by OnExecuteAsync, so a change to it reaches both
 * together.
 */
#include "domain/graph/enemy/ShieldNode.h"

#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& ShieldNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<ShieldNode>("ShieldNode", "cb::domain::ShieldNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Value", &ShieldNode::Value)
                                                  .Build();
    return info;
}

std::string ShieldNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }
std::string ShieldNode::ActionDesc(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }
void ShieldNode::ActionNameInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(NameKey, out); }
void ShieldNode::ActionDescInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(DescKey, out); }

// Value is a percentage: 200 max HP with Value 15 gives 30. Fractions are kept.
float ShieldNode::ShieldAmount(const Creature& creature) const { return creature.MaxHp() * Value * 0.01f; }

std::string ShieldNode::GetScript(Creature& creature, IBattleContext*) const {
    // Rounding is for the text alone; execution passes on the unrounded amount.
    return std::to_string(RoundHalfEven(ShieldAmount(creature)));
}

platform::async::Task<void> ShieldNode::OnExecuteAsync(Creature& creature, IBattleContext*, platform::async::CancellationToken ct) {
    // An enemy that is already dead when its action runs gets no shield, and the task ends
    // normally.
    if (!creature.IsAlive()) co_return;
    // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
    platform::async::Task<void> adding = AwaitReported(creature.ShieldHandler().AddShieldAsync(ShieldAmount(creature), &creature, ct),
                                             "[ShieldNode] 보호막 적용 중 예외: {0}");
    co_await std::move(adding);
}

}  // namespace cb::domain
