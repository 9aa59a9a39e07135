#include "managers/spawn/UIParticleEffect.h"

#include "platform/engine/GameObject.h"

namespace cb::managers {

anim::ParticleEmitter* UIParticleEffect::Emitter() const { return GetGameObject().GetComponent<anim::ParticleEmitter>(); }

void UIParticleEffect::Play() {
    ++plays_;
    if (!Emitter()) GetGameObject().AddComponent<anim::ParticleEmitter>(settings_, seed_);
    Emitter()->Play(true);
}

}  // namespace cb::managers
