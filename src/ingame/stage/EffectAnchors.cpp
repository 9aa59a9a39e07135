/*
 * Turns effect settings into enum values and stage points. The name readers match exact,
 * case-sensitive spelling and give nullopt for anything else, which lets the document parser
 * report an unknown value. Nothing here keeps state: creature boxes are asked for on each call, so
 * a moved card gives a new point.
 */
#include "ingame/stage/EffectAnchors.h"

#include <algorithm>
#include <cmath>

#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"

namespace cb::ingame {

std::optional<BoxAnchor> BoxAnchorFromName(std::string_view name) {
    if (name == "Center") return BoxAnchor::Center;
    if (name == "Left") return BoxAnchor::Left;
    if (name == "Right") return BoxAnchor::Right;
    if (name == "Top") return BoxAnchor::Top;
    if (name == "Bottom") return BoxAnchor::Bottom;
    return std::nullopt;
}

std::optional<EffectSpawnOrigin> EffectSpawnOriginFromName(std::string_view name) {
    if (name == "Target") return EffectSpawnOrigin::Target;
    if (name == "Source") return EffectSpawnOrigin::Source;
    return std::nullopt;
}

std::optional<ProjectileKind> ProjectileKindFromName(std::string_view name) {
    if (name == "Straight") return ProjectileKind::Straight;
    if (name == "Grenade") return ProjectileKind::Grenade;
    if (name == "Laser") return ProjectileKind::Laser;
    return std::nullopt;
}

// Y runs up, so Top adds half the height. A box centred at (100, 200) and sized 40 x 60, with Top
// and offset (0, 5), gives (100, 235).
Vector2 CreatureAnchorPoint::Resolve(const StageBox& box) const {
    Vector2 p = box.Center;
    switch (anchor_) {
        case BoxAnchor::Center: break;
        case BoxAnchor::Left: p.x -= box.Size.x * 0.5f; break;
        case BoxAnchor::Right: p.x += box.Size.x * 0.5f; break;
        case BoxAnchor::Top: p.y += box.Size.y * 0.5f; break;
        case BoxAnchor::Bottom: p.y -= box.Size.y * 0.5f; break;
    }
    return {p.x + offset_.x, p.y + offset_.y};
}

Vector2 CreatureAnchorPoint::Resolve(const domain::Creature* creature, const ICreatureBoxes& boxes) const {
    if (!creature) return {};
    const std::optional<StageBox> box = boxes.BoxOf(*creature);
    if (!box) return {};
    return Resolve(*box);
}

// List order decides which targets are in the middle: three living targets use index 1, four use
// the midpoint of indexes 1 and 2.
Vector2 ResolveTargetCenter(const std::vector<domain::Creature*>& targets, const CreatureAnchorPoint& anchor, const ICreatureBoxes& boxes) {
    std::vector<domain::Creature*> alive = domain::EffectHits::CollectAlive(targets);
    const std::vector<domain::Creature*>& group = alive.empty() ? targets : alive;
    const size_t n = group.size();
    if (n == 0) return {};
    if (n % 2 == 1) return anchor.Resolve(group[n / 2], boxes);
    const Vector2 a = anchor.Resolve(group[n / 2 - 1], boxes);
    const Vector2 b = anchor.Resolve(group[n / 2], boxes);
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

Vector2 ProjectilePoint(ProjectileKind kind, Vector2 start, Vector2 end, float t, float arcHeight) {
    if (kind == ProjectileKind::Laser) return end;
    // Straight keeps t as it comes, so an overshooting ease carries it past the end. A grenade at
    // t = 0.5 with height 160 is halfway along, raised by 160.
    const float along = kind == ProjectileKind::Grenade ? std::clamp(t, 0.0f, 1.0f) : t;
    Vector2 p{start.x + (end.x - start.x) * along, start.y + (end.y - start.y) * along};
    if (kind == ProjectileKind::Grenade) p.y += static_cast<float>(std::sin(static_cast<double>(t) * 3.14159265358979)) * arcHeight;
    return p;
}

}  // namespace cb::ingame
