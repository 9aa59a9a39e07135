#include "domain/creature/DamageResolution.h"

#include "domain/creature/Creature.h"
#include "domain/creature/CreatureDamageCalculator.h"
#include "domain/creature/DamageMath.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IDamageCard.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/MultiplierMath.h"

namespace cb::domain {

float DamageResolution::ResolveEffective(const DamageContext& context) {
    float value = context.DamageValue;
    if (context.Card)
        value = MultiplierMath::ApplyCard(value, context.Card->DamageMultiplier(), context.Card->GetConditionalMultiplier(context));
    if (context.Attacker && context.Attacker->IsPlayerCreature() && context.Ctx) {
        if (IRunData* run = context.Ctx->GameUserData()) {
            for (IRelicHooks* relic : run->Relics())
                if (relic) value = MultiplierMath::Accumulate(value, relic->GetDamageMultiplier(context));
        }
    }
    return value;
}

int32_t DamageResolution::Resolve(const DamageContext& context) {
    if (!context.Attacker) return 0;
    return DamageMath::Attack(CreatureDamageCalculator::ReadAttacker(*context.Attacker), ResolveEffective(context));
}

}  // namespace cb::domain
