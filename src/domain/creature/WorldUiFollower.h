#pragma once
// Keeps a world-space UI element (an HP bar, an intent marker) on its creature: anchored at the
// creature's position, the top or the bottom of its collider box, in evenly spread slots around
// that point, scaled by the battle camera's depth. The UI layer calls Apply late in every frame
// and moves the element to the result; the arithmetic is here so it runs without a window.

#include <cstdint>

#include "platform/base/Vector.h"

namespace cb::domain {

class Creature;

class WorldUiFollower {
public:
    enum class AnchorKind : int32_t { Root = 0, BoxTop = 1, BoxBottom = 2 };

    // Where the element goes: its world position and its local scale.
    struct Placement {
        Vector3 WorldPosition{};
        Vector3 LocalScale{1, 1, 1};
    };

    // Authored on the element's template.
    AnchorKind Anchor = AnchorKind::BoxBottom;
    Vector2 Offset{};
    float SlotSpacing = 0.0f;

    // A slot count below 1 counts as 1.
    void Bind(Creature* creature, int32_t slotIndex = 0, int32_t slotCount = 1, float sizeMultiplier = 1.0f);
    void Unbind() { _creature = nullptr; }
    Creature* BoundCreature() const { return _creature; }

    // The placement for an element whose local scale is elementLocalScale (remembered on the
    // first call as the base scale) under a parent of world scale parentWorldScale (a component
    // near zero divides by 1); none without a creature.
    bool Apply(Vector3 elementLocalScale, Vector3 parentWorldScale, Placement& placement);

    // The placement arithmetic on its own: the anchor point, scale s, slot spread and size.
    static Placement Place(Vector3 anchorPoint, float s, Vector2 offset, float slotSpacing, int32_t slotIndex,
                           int32_t slotCount, Vector3 baseLocalScale, float sizeMultiplier, Vector3 parentWorldScale);
    // The creature's anchor point for the kind (the position, moved to the box's top or bottom
    // when the box has a size).
    static Vector3 AnchorPoint(const Creature& creature, AnchorKind anchor);

private:
    Creature* _creature = nullptr;
    Vector3 _baseLocalScale{1, 1, 1};
    bool _baseCaptured = false;
    int32_t _slotIndex = 0;
    int32_t _slotCount = 1;
    float _sizeMultiplier = 1.0f;
};

}  // namespace cb::domain
