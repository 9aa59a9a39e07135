#pragma once
// A pooled UI particle effect: it wraps one particle system (platform/anim). The effect keeps
// the system's settings and seed, so a template copies (and pools) with its effect; Play starts
// the emitter on its object, made from those settings at the first Play, and every emitter
// already below it.

#include <cstdint>

#include "core/pool/Poolable.h"
#include "platform/anim/ParticleEmitter.h"

namespace cb::managers {

class UIParticleEffect final : public platform::engine::CloneableComponent<UIParticleEffect, core::Poolable> {
public:
    explicit UIParticleEffect(platform::anim::ParticleSettings settings = {}, uint32_t seed = 1) : settings_(std::move(settings)), seed_(seed) {}
    UIParticleEffect(const UIParticleEffect& other) : CloneableComponent(other), settings_(other.settings_), seed_(other.seed_) {}
    void Play();
    int PlayCount() const { return plays_; }
    // The emitter of this effect's own object (none before the first Play).
    platform::anim::ParticleEmitter* Emitter() const;

private:
    platform::anim::ParticleSettings settings_;
    uint32_t seed_;
    int plays_ = 0;
};

}  // namespace cb::managers
