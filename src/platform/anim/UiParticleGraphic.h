#pragma once
// Particles on a canvas: a UI graphic that draws the particles of the ParticleEmitter on its
// object as quads (the emitter's units are the canvas's pixels here, its origin the centre of
// this object's rectangle), textured with the emitter's sprite or plain. Rebuilt each late
// update while particles live; takes no pointer hits.

#include "platform/ui/Graphic.h"

namespace cb::platform::anim {

class UiParticleGraphic final : public ui::Graphic {
public:
    UiParticleGraphic() { SetRaycastTarget(false); }

protected:
    void PopulateMesh(ui::UiMesh& mesh) override;
    void LateUpdate() override;

private:
    bool hadParticles_ = false;
};

}  // namespace cb::platform::anim
