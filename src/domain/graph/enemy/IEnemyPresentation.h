#pragma once
// What the enemy builder asks of the battle's presentation: the enemy object template (its view
// ports), the look's animation overrides, and the scene object's name. Without a presentation
// the builder places an enemy without visuals.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/creature/CreatureView.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/IDisposable.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class Creature;

// A loaded animation override and the handle that releases it (the creature takes both).
struct EnemyAnimatorOverride {
    std::shared_ptr<void> Asset;
    std::unique_ptr<IDisposable> Handle;
};

class IEnemyPresentation {
public:
    virtual ~IEnemyPresentation() = default;
    // Whether the creature template settings name the enemy object template.
    virtual bool HasEnemyTemplate() const = 0;
    // The view of a new instance of the enemy template at the world position, under the scene
    // root; none when no instance came.
    virtual platform::async::Task<std::optional<CreatureView>> InstantiateEnemyAsync(Vector3 position, platform::async::CancellationToken ct) = 0;
    // The animation override at the reference (no asset when it could not be loaded; the handle
    // may still need releasing).
    virtual platform::async::Task<EnemyAnimatorOverride> LoadAnimatorOverrideAsync(std::string reference, platform::async::CancellationToken ct) = 0;
    // Names the creature's scene object.
    virtual void SetObjectName(Creature& creature, std::string_view name) = 0;
};

}  // namespace cb::domain
