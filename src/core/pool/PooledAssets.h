#pragma once
// The port through which domain code hands a scene object back to wherever it came from. The
// application binds it at start-up to its asset service's destroy operation (instances of pooled
// templates go back to their pool, other instances are released or destroyed). Unbound, the
// object is destroyed outright. Static; main thread only.
//
// An object that carries a Poolable is sent on once per hand-out: a second return before the
// pool hands it out again is ignored (with a warning), so it is never pooled twice.

#include <functional>

#include "platform/base/StaticAccessPoint.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::core {

class PooledAssets {
public:
    using DestroyFunction = std::function<void(platform::engine::GameObject& go)>;

    // Does nothing for a missing object.
    static void Destroy(platform::engine::GameObject* go);
    // Replaces the function; an empty one unbinds it.
    static void Bind(DestroyFunction destroy);

private:
    using Point = StaticAccessPoint<"PooledAssets", DestroyFunction>;
};

}  // namespace cb::core
