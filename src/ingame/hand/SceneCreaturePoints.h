#pragma once
// Where the in-game scene shows each creature: the centre of its card on the scene's creature
// canvas (a screen-space canvas, so its world units are screen pixels).

#include "ingame/hand/HandZoneView.h"

namespace cb::ingame {

class InGameSceneView;

class SceneCreaturePoints final : public ICreatureScreenPoints {
public:
    explicit SceneCreaturePoints(const InGameSceneView& scene) : scene_(scene) {}
    bool CenterOf(const domain::Creature& creature, Vector2& screen) const override;

private:
    const InGameSceneView& scene_;
};

}  // namespace cb::ingame
