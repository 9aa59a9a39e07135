#include "domain/graph/mystery/MysteryConditions.h"

#include <algorithm>
#include <limits>

#include "domain/creature/Creature.h"
#include "domain/creature/IRelicHooks.h"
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

const tb::BehaviorClassInfo& MRIfGoldNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MRIfGoldNode>("MRIfGoldNode", "cb::domain::MRIfGoldNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("Compare", &MRIfGoldNode::Compare)
                                                  .Field("Threshold", &MRIfGoldNode::Threshold)
                                                  .Field("GrayOutWhenFalse", &MRConditionNode::GrayOutWhenFalse)
                                                  .Build();
    return info;
}

int64_t MRIfGoldNode::RunGold() {
    IBattleContext* context = BattleContext::Current();
    const IRunData* run = context ? context->GameUserData() : nullptr;
    return run ? run->GetCurrencyCount("Gold") : 0;
}

bool MRIfGoldNode::Evaluate() const {
    // Held amounts beyond the 32-bit range compare as its largest value.
    const int64_t gold = std::min<int64_t>(RunGold(), std::numeric_limits<int32_t>::max());
    return CompareOpHelper::Compare(static_cast<int32_t>(gold), Compare, Threshold);
}

}  // namespace cb::domain
