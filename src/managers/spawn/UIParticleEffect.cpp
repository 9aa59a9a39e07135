/*
 * Starts the effect's emitter, creating it when the object has none yet.
 */
#include "managers/spawn/UIParticleEffect.h"

#include "platform/engine/GameObject.h"

namespace cb::managers {

platform::anim::ParticleEmitter* UIParticleEffect::Emitter() const { return GetGameObject().GetComponent<platform::anim::ParticleEmitter>(); }

void UIParticleEffect::Play() {
    ++plays_;
    // Checked at each Play, so a repeated one reuses the emitter.
    if (!Emitter()) GetGameObject().AddComponent<platform::anim::ParticleEmitter>(settings_, seed_);
    Emitter()->Play(true);
}

}  // namespace cb::managers
