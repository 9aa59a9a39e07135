#pragma once
// Effect objects made from their templates by key, as the battle's effect player asks for them:
// the object and the combat effect it carries (none for an object without one). The battle
// stage serves it over its asset side; without it every effect lands its hits directly.

#include <string>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::domain {

class ICombatEffect;

struct EffectInstance {
    platform::engine::GameObject* Object = nullptr;  // null when nothing could be made
    ICombatEffect* Effect = nullptr;       // the object's combat effect, or null
};

class IEffectObjectSource {
public:
    virtual ~IEffectObjectSource() = default;
    // A new instance of the template of the key, unparented; fails when cancelled.
    virtual platform::async::Task<EffectInstance> InstantiateEffectAsync(std::string key, platform::async::CancellationToken ct) = 0;
    // Gives an instance back (pooled templates go back to their pool).
    virtual void DestroyEffect(platform::engine::GameObject& object) = 0;
};

}  // namespace cb::domain
