/*
 * Turns the percentages authored on effect nodes into HP changes on the creatures of the battle
 * context. StaticClass describes a node's fields so that a document can fill them; ExecuteAsync
 * then applies the filled value, and GetEffectDescription words the same value, giving an empty
 * text where it would change nothing. The arithmetic of the HP cost and the maximum HP change sits
 * in static helpers that touch no creature. The work is done before the finished task is returned,
 * so the cancellation token is not consulted.
 */
#include "domain/graph/mystery/MysteryEffects.h"

#include <algorithm>

#include "core/stat/Stat.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Stats.h"
#include "domain/graph/mystery/MysteryNodeFields.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& MREffNoneNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffNoneNode>("MREffNoneNode"));
    return info;
}

const tb::BehaviorClassInfo& MREffHealNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(
        MysteryNodeClass<MREffHealNode>("MREffHealNode").Field("HealPercent", &MREffHealNode::HealPercent));
    return info;
}

platform::async::Task<bool> MREffHealNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    if (HealPercent > 0 && context) {
        // The share is taken from the maximum HP of the creature being healed, not the player's:
        // at 10 percent a maximum of 80 gains 8 and a buddy's 30 gains 3. A null creature is
        // skipped.
        auto heal = [&](Creature* creature) {
            if (creature) creature->ChangeHp(creature->MaxHp() * HealPercent * 0.01f);
        };
        heal(context->Player());
        for (Creature* buddy : context->AllyBuddies()) heal(buddy);
    }
    return platform::async::Task<bool>::FromResult(true);
}

std::string MREffHealNode::GetEffectDescription(IBattleContext*) const {
    if (HealPercent <= 0) return {};
    return ::cb::text::LocalizeFormat("Code.MysteryEffect.Heal", HealPercent);
}

const tb::BehaviorClassInfo& MREffHpCostNode::StaticClass() {
    static const tb::BehaviorClassInfo info = MysteryNodeFields::FinishEffect(
        MysteryNodeClass<MREffHpCostNode>("MREffHpCostNode").Field("HpCostPercent", &MREffHpCostNode::HpCostPercent));
    return info;
}

int32_t MREffHpCostNode::ComputeCost(int32_t currentHp, float percent) {
    if (percent <= 0) return 0;
    // Truncation favours the player: 55 HP at 10 percent costs 5, and 9 HP at 10 percent costs 0.
    return static_cast<int32_t>(static_cast<float>(currentHp) * percent / 100.0f);
}

platform::async::Task<bool> MREffHpCostNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    Creature* player = context ? context->Player() : nullptr;
    if (HpCostPercent > 0 && player) {
        const int32_t damage = ComputeCost(static_cast<int32_t>(player->CurrentHp()), HpCostPercent);
        // Has to precede TakeDamage, since it concerns the next floating text.
        player->SuppressNextFloatingText();
        // The hit may not take the last HP: a floor of at least 1 for this hit only.
        const int32_t floor = player->DamageFloor();
        // A floor already above 1 is kept. The old value is put back right after the hit, so any
        // exit added in between must restore it too, or later damage would stop at this floor.
        player->SetDamageFloor(std::max(floor, 1));
        player->TakeDamage(player, damage, false, true, DamageKind::Normal);
        player->SetDamageFloor(floor);
    }
    return platform::async::Task<bool>::FromResult(true);
}

std::string MREffHpCostNode::GetEffectDescription(IBattleContext*) const {
    if (HpCostPercent <= 0) return {};
    return ::cb::text::LocalizeFormat("Code.MysteryEffect.HpCost", HpCostPercent);
}

const tb::BehaviorClassInfo& MREffMaxHpNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        MysteryNodeFields::FinishEffect(MysteryNodeClass<MREffMaxHpNode>("MREffMaxHpNode").Field("Amount", &MREffMaxHpNode::Amount));
    return info;
}

int32_t MREffMaxHpNode::ComputeDelta(int32_t maxHp, int32_t percent) {
    // The share is a float division: an integer one would drop every percent below 100.
    const int32_t change = RoundHalfEven(static_cast<float>(percent) / 100.0f * static_cast<float>(maxHp));
    // The sum is made in 64 bits so that it cannot overflow before the clamp. For a maximum of 80
    // and -150 percent the change is -120, the new maximum is clamped from -40 to 1, and the
    // result is -79.
    const int64_t next = std::max<int64_t>(int64_t{maxHp} + change, 1);
    return static_cast<int32_t>(next - maxHp);
}

platform::async::Task<bool> MREffMaxHpNode::ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) {
    Creature* player = context ? context->Player() : nullptr;
    Stats* stats = player ? player->GetStats() : nullptr;
    core::Stat* hp = stats ? stats->hpStat : nullptr;
    if (Amount != 0 && hp) {
        const int32_t delta = ComputeDelta(static_cast<int32_t>(player->MaxHp()), Amount);
        // A small percent can round to nothing (1 percent of 40 is 0.4, so 0); then neither the
        // stat nor the run data is touched.
        if (delta != 0) {
            const core::StatKey key(BonusKey);
            // Setting replaces the value under the key, so the earlier bonus is added in: 8 from
            // one event and 4 from the next leave 12.
            hp->SetBonusValue(key, hp->GetBonusValue(key) + static_cast<float>(delta));
            // The run data receives this change alone, not the summed bonus. Without run data the
            // stat still changes.
            if (IRunData* run = context->GameUserData()) run->AddMysteryMaxHpDelta(delta);
        }
    }
    return platform::async::Task<bool>::FromResult(true);
}

std::string MREffMaxHpNode::GetEffectDescription(IBattleContext*) const {
    if (Amount == 0) return {};
    // The sign is carried by the choice of text, so -20 is shown as 20. Widening before the
    // negation keeps the lowest int32 value from overflowing.
    return Amount > 0 ? ::cb::text::LocalizeFormat("Code.MysteryEffect.MaxHpUp", Amount)
                      : ::cb::text::LocalizeFormat("Code.MysteryEffect.MaxHpDown", -int64_t{Amount});
}

}  // namespace cb::domain
