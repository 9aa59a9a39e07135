#include "domain/graph/mystery/MysteryConditions.h"

#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/mystery/MysteryEnumNames.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& MRIfHpPercentNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<MRIfHpPercentNode>("MRIfHpPercentNode", "cb::domain::MRIfHpPercentNode")
            .Root(MRNode::StaticRoot())
            .Field("Compare", &MRIfHpPercentNode::Compare)
            .Field("Threshold", &MRIfHpPercentNode::Threshold)
            .Field("GrayOutWhenFalse", &MRConditionNode::GrayOutWhenFalse)
            .Build();
    return info;
}

float MRIfHpPercentNode::PlayerHpPercent() {
    IBattleContext* context = BattleContext::Current();
    const Creature* player = context ? context->Player() : nullptr;
    if (!player || player->MaxHp() <= 0) return 100.0f;
    return player->HpValue();
}

bool MRIfHpPercentNode::Evaluate() const { return CompareOpHelper::Compare(PlayerHpPercent(), Compare, Threshold); }

}  // namespace cb::domain
