/*
 * Turns the emitter's live particles into one tinted quad each, with LateUpdate asking for the
 * rebuild and PopulateMesh reading the emitter afresh.
 */
#include "platform/anim/UiParticleGraphic.h"

#include "platform/anim/ParticleEmitter.h"
#include "platform/engine/GameObject.h"

namespace cb::platform::anim {

void UiParticleGraphic::LateUpdate() {
    const auto* e = GetGameObject().GetComponent<ParticleEmitter>();
    const bool has = e && !e->Particles().empty();
    // The frame after the last particle dies still needs one rebuild, or its quad would stay on
    // screen.
    if (has || hadParticles_) SetVerticesDirty();
    hadParticles_ = has;
}

void UiParticleGraphic::PopulateMesh(ui::UiMesh& mesh) {
    mesh.Clear();
    auto* e = GetGameObject().GetComponent<ParticleEmitter>();
    if (!e) return;
    ui::TextureRef texture;
    if (!e->Settings().sprite.Empty()) {
        texture.kind = ui::TextureRef::Kind::Sprite;
        texture.sprite = &e->Settings().sprite;
    }
    mesh.Use(texture);
    const ui::Color tint = GetColor();
    for (const Particle& p : e->Particles()) {
        // Positions are centres and the quad starts at a corner: size 10 at (0, 0) starts at (-5,
        // -5).
        const float half = p.size * 0.5f;
        mesh.AddRectQuad({p.position.x - half, p.position.y - half, p.size, p.size}, p.color * tint);
    }
}

}  // namespace cb::platform::anim
