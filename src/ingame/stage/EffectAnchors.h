#pragma once
// Where a combat effect sits on the stage: a creature's box as the stage shows it (the centre and
// size of its card, in the effect layer's reference pixels, y up), a point of that box with an
// offset (CreatureAnchorPoint), the centre of a group of targets, and the path a projectile
// takes from its launch point to its landing point.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/base/Vector.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain

namespace cb::ingame {

enum class BoxAnchor : int32_t { Center = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };
enum class EffectSpawnOrigin : int32_t { Target = 0, Source = 1 };

std::optional<BoxAnchor> BoxAnchorFromName(std::string_view name);
std::optional<EffectSpawnOrigin> EffectSpawnOriginFromName(std::string_view name);

struct StageBox {
    Vector2 Center{};
    Vector2 Size{};
};

// The boxes of the creatures the stage shows now.
class ICreatureBoxes {
public:
    virtual ~ICreatureBoxes() = default;
    // None for a creature the stage does not show.
    virtual std::optional<StageBox> BoxOf(const domain::Creature& creature) const = 0;
};

class CreatureAnchorPoint {
public:
    CreatureAnchorPoint() = default;
    CreatureAnchorPoint(BoxAnchor anchor, Vector2 offset) : anchor_(anchor), offset_(offset) {}
    BoxAnchor Anchor() const { return anchor_; }
    Vector2 Offset() const { return offset_; }
    // The anchor's point of the creature's box plus the offset; no creature (or one the stage
    // does not show) gives the zero point, as a creature without a box has none to anchor on.
    Vector2 Resolve(const domain::Creature* creature, const ICreatureBoxes& boxes) const;
    // The anchor's point of a box plus the offset.
    Vector2 Resolve(const StageBox& box) const;

private:
    BoxAnchor anchor_ = BoxAnchor::Center;
    Vector2 offset_{};
};

// The point an effect on several targets sits at: of the living targets (all of them when none
// lives), the anchor of the middle one for an odd count, the midpoint of the two middle ones'
// anchors for an even count.
Vector2 ResolveTargetCenter(const std::vector<domain::Creature*>& targets, const CreatureAnchorPoint& anchor, const ICreatureBoxes& boxes);

// How a projectile gets to its target: flying straight, thrown in an arc, or as a beam that
// stands between both points for its whole duration.
enum class ProjectileKind : int32_t { Straight = 0, Grenade = 1, Laser = 2 };
std::optional<ProjectileKind> ProjectileKindFromName(std::string_view name);

// Where a projectile of the kind is at normalized time t of its flight (t in 0..1 of the flight,
// eased by the caller): straight and laser heads move along the line (a laser's head is its far
// end, drawn from the start at once: it stands at the end from t = 0); a grenade's is on the line
// at the clamped t, raised by sin(t x pi) x arcHeight (the unclamped t feeds the sine, so an
// overshooting ease lifts or drops the arc with it).
Vector2 ProjectilePoint(ProjectileKind kind, Vector2 start, Vector2 end, float t, float arcHeight);

}  // namespace cb::ingame
