#include "domain/graph/mystery/MysteryEffects.h"

#include <algorithm>

#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/mystery/MysteryEnumNames.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& MREffNoneNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MREffNoneNode>("MREffNoneNode", "cb::domain::MREffNoneNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("ScriptKey", &MREffectNode::ScriptKey)
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& MREffHealNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MREffHealNode>("MREffHealNode", "cb::domain::MREffHealNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("HealPercent", &MREffHealNode::HealPercent)
                                                  .Field("ScriptKey", &MREffectNode::ScriptKey)
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

async::Task<bool> MREffHealNode::ExecuteAsync(async::CancellationToken) {
    IBattleContext* context = BattleContext::Current();
    if (HealPercent > 0 && context) {
        auto heal = [&](Creature* creature) {
            if (creature) creature->ChangeHp(creature->MaxHp() * HealPercent * 0.01f);
        };
        heal(context->Player());
        for (Creature* buddy : context->AllyBuddies()) heal(buddy);
    }
    return async::Task<bool>::FromResult(true);
}

std::string MREffHealNode::GetEffectDescription() const {
    if (HealPercent <= 0) return {};
    return ::cb::text::LocalizeFormat("Code.MysteryEffect.Heal", HealPercent);
}

const tb::BehaviorClassInfo& MREffHpCostNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MREffHpCostNode>("MREffHpCostNode", "cb::domain::MREffHpCostNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("HpCostPercent", &MREffHpCostNode::HpCostPercent)
                                                  .Field("ScriptKey", &MREffectNode::ScriptKey)
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

int32_t MREffHpCostNode::ComputeCost(int32_t currentHp, float percent) {
    if (percent <= 0) return 0;
    return static_cast<int32_t>(static_cast<float>(currentHp) * percent / 100.0f);
}

async::Task<bool> MREffHpCostNode::ExecuteAsync(async::CancellationToken) {
    IBattleContext* context = BattleContext::Current();
    Creature* player = context ? context->Player() : nullptr;
    if (HpCostPercent > 0 && player) {
        const int32_t damage = ComputeCost(static_cast<int32_t>(player->CurrentHp()), HpCostPercent);
        player->SuppressNextFloatingText();
        // The hit may not take the last HP: a floor of at least 1 for this hit only.
        const int32_t floor = player->DamageFloor();
        player->SetDamageFloor(std::max(floor, 1));
        player->TakeDamage(player, damage, false, true, DamageKind::Normal);
        player->SetDamageFloor(floor);
    }
    return async::Task<bool>::FromResult(true);
}

std::string MREffHpCostNode::GetEffectDescription() const {
    if (HpCostPercent <= 0) return {};
    return ::cb::text::LocalizeFormat("Code.MysteryEffect.HpCost", HpCostPercent);
}

}  // namespace cb::domain
