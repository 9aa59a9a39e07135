/*
 * Computes the damage factor one relic entry gives a hit. GetMultiplier runs the conditions
 * against the hit, then reads the count and passes it through ScaledBonus. CurrentBonus uses the
 * same helper without the conditions, so both agree on the percent for the same count. None of
 * these methods changes the object.
 */
#include "domain/relic/RelicsBhDamageModifier.h"

#include <algorithm>

#include "domain/card/Card.h"
#include "domain/creature/DamageContext.h"
#include "domain/relic/RelicsBattleBonus.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhDamageModifier::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<RelicsBhDamageModifier>("RelicsBhDamageModifier", "cb::domain::RelicsBhDamageModifier")
            .Single(false)
            .Field("_conditions", &RelicsBhDamageModifier::conditions_)
            .Field("_multiplier", &RelicsBhDamageModifier::multiplier_)
            .Field("_count", &RelicsBhDamageModifier::count_)
            .Field("_unit", &RelicsBhDamageModifier::unit_)
            .Field("_maxMultiplier", &RelicsBhDamageModifier::maxMultiplier_)
            .Build();
    return info;
}

// With multiplier 10, count 7, unit 3 and max 15, the steps are 2, the bonus of 20 is cut to 15,
// and GetMultiplier returns 1.15.
float RelicsBhDamageModifier::ScaledBonus(float multiplier, int32_t count, int32_t unit, float max) {
    // A unit of 1 or less uses the count as it is, which also keeps a zero unit from dividing.
    const int32_t steps = unit > 1 ? count / unit : count;
    float bonus = multiplier * static_cast<float>(std::max(steps, 0));
    if (max > 0) bonus = std::min(bonus, max);
    return bonus;
}

// Unlike ScaledBonus, this does not lift a negative count to zero; CurrentSteps hands the result
// on to CapSteps.
int32_t RelicsBhDamageModifier::Steps(const CountSources& battle) const {
    const int32_t count = count_ ? count_->GetCount(battle, nullptr) : 1;
    return unit_ > 1 ? count / unit_ : count;
}

float RelicsBhDamageModifier::GetMultiplier(const DamageContext& context) const {
    if (!conditions_.empty()) {
        BehaviorConditionArgs args;
        args.SourceCard = dynamic_cast<const Card*>(context.Card);
        args.Target = context.Target;
        args.Caster = context.Attacker;
        args.Owner = &context;
        // The first failing condition ends the check before the count is read; null entries are
        // skipped.
        for (const auto& condition : conditions_)
            if (condition && !condition->IsCondition(args, context.Ctx)) return 1.0f;
    }
    const int32_t count = count_ ? count_->GetCount(context.Ctx, nullptr) : 1;
    return 1.0f + ScaledBonus(multiplier_, count, unit_, maxMultiplier_) * 0.01f;
}

bool RelicsBhDamageModifier::IsDynamic() const { return count_ && CardBhCount::IsContextResolvable(count_->Type()); }

int32_t RelicsBhDamageModifier::CurrentSteps(const CountSources& battle) const {
    return RelicsBattleBonus::CapSteps(Steps(battle), multiplier_, maxMultiplier_);
}

float RelicsBhDamageModifier::CurrentBonus(const CountSources& battle) const {
    const int32_t count = count_ ? count_->GetCount(battle, nullptr) : 1;
    return ScaledBonus(multiplier_, count, unit_, maxMultiplier_);
}

}  // namespace cb::domain
