#pragma once
// Pools of reusable scene objects, one per object template.

#include <string_view>

namespace cb::core {
class Poolable;
}

namespace cb::platform::engine {
class GameObject;
}

namespace cb::managers {

class IPoolService {
public:
    virtual ~IPoolService() = default;
    // Creates the persistent "@Pool" root when there is none.
    virtual void Initialize() = 0;
    // Returns an object to the pool that made it; an object of no pool is destroyed.
    virtual void Push(core::Poolable* poolable) = 0;
    // An object of the template's pool (made on first use), active under parent (none: the
    // pool's root); none for a missing template.
    virtual core::Poolable* Pop(platform::engine::GameObject* original, platform::engine::GameObject* parent) = 0;
    // The template of the first pool whose template has that name, or none.
    virtual platform::engine::GameObject* GetOriginal(std::string_view name) const = 0;
    // Destroys the idle objects and forgets every pool.
    virtual void Clear() = 0;
};

}  // namespace cb::managers
