/*
 * Works out where a UI element sits on its bound creature and how large it is. Apply finds the
 * anchor point, asks the battle camera for the scale there and passes both to Place, which does
 * the arithmetic without any state. Bind comes first: with no creature, or a destroyed one, Apply
 * returns false and leaves the placement untouched.
 */
#include "domain/creature/WorldUiFollower.h"

#include <algorithm>
#include <cmath>

#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/ICameraController.h"

namespace cb::domain {

namespace {
// Keeps the sign of a usable component; one nearer to zero than a millionth becomes 1, so the
// division cannot blow up.
float SafeDivisor(float component) { return std::fabs(component) < 1e-6f ? 1.0f : component; }
}  // namespace

void WorldUiFollower::Bind(Creature* creature, int32_t slotIndex, int32_t slotCount, float sizeMultiplier) {
    _creature = creature;
    _slotIndex = slotIndex;
    _slotCount = std::max(slotCount, 1);
    _sizeMultiplier = sizeMultiplier;
}

Vector3 WorldUiFollower::AnchorPoint(const Creature& creature, AnchorKind anchor) {
    Vector3 point = creature.WorldPosition();
    if (anchor == AnchorKind::Root) return point;
    const Vector2 size = creature.BoxSize();
    if (size.x * size.x + size.y * size.y <= 0.0001f) return point;
    const Vector2 offset = creature.BoxOffset();
    const float half = size.y * 0.5f;
    point.x += offset.x;
    point.y += offset.y + (anchor == AnchorKind::BoxTop ? half : -half);
    return point;
}

WorldUiFollower::Placement WorldUiFollower::Place(Vector3 anchorPoint, float s, Vector2 offset, float slotSpacing,
                                                  int32_t slotIndex, int32_t slotCount, Vector3 baseLocalScale,
                                                  float sizeMultiplier, Vector3 parentWorldScale) {
    const int32_t count = std::max(slotCount, 1);
    // Centres the row on the anchor: three slots spaced 2 apart shift by -2, 0 and 2, two slots by
    // -1 and 1.
    const float spread = slotSpacing * (static_cast<float>(slotIndex) - static_cast<float>(count - 1) * 0.5f);
    Placement placement;
    placement.WorldPosition = {anchorPoint.x + s * (offset.x + spread), anchorPoint.y + s * offset.y, anchorPoint.z};
    const float k = s * sizeMultiplier;
    placement.LocalScale = {baseLocalScale.x * k / SafeDivisor(parentWorldScale.x), baseLocalScale.y * k / SafeDivisor(parentWorldScale.y),
                            baseLocalScale.z * k / SafeDivisor(parentWorldScale.z)};
    return placement;
}

bool WorldUiFollower::Apply(Vector3 elementLocalScale, Vector3 parentWorldScale, Placement& placement) {
    if (!_creature || _creature->IsDestroyed()) return false;
    // Captured once and kept across Bind: the element later carries the scale computed here, and
    // taking that as the base would compound it every frame.
    if (!_baseCaptured) {
        _baseLocalScale = elementLocalScale;
        _baseCaptured = true;
    }
    const Vector3 point = AnchorPoint(*_creature, Anchor);
    // Stays 1 when the creature has no context or no living camera.
    float s = 1.0f;
    if (IBattleContext* context = _creature->Context()) {
        if (ICameraController* camera = context->Camera(); camera && camera->IsAlive()) s = camera->WorldUiScale(point);
    }
    placement = Place(point, s, Offset, SlotSpacing, _slotIndex, _slotCount, _baseLocalScale, _sizeMultiplier, parentWorldScale);
    return true;
}

}  // namespace cb::domain
