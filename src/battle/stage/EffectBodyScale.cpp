/*
 * Sizes an effect object by a creature's multiplier, through a component on the object that
 * remembers its base scale.
 */
#include "battle/stage/EffectBodyScale.h"

#include "domain/creature/Creature.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace cb::battle {

void EffectBodyScale::Apply(platform::engine::GameObject* effectObject, const domain::Creature* reference) {
    if (!effectObject) return;
    // Without a creature, 1 still goes through Set, returning a reused object to its base size.
    const float multiplier = reference ? reference->VisualScaleMultiplier() : 1.0f;
    EffectBodyScale* scale = effectObject->GetComponent<EffectBodyScale>();
    if (!scale) scale = &effectObject->AddComponent<EffectBodyScale>();
    scale->Set(multiplier);
}

void EffectBodyScale::Set(float multiplier) {
    // With base 2, multipliers 1.5 then 0.5 give 3, then 1.
    if (!baseCaptured_) {
        baseScale_ = GetTransform().LocalScale();
        baseCaptured_ = true;
    }
    GetTransform().SetLocalScale(Vector3{baseScale_.x * multiplier, baseScale_.y * multiplier, baseScale_.z * multiplier});
}

}  // namespace cb::battle
