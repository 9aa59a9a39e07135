/*
 * Sends a scene object back through the bound function, or has its world destroy it when none is
 * bound.
 */
#include "core/pool/PooledAssets.h"

#include <utility>

#include "core/pool/Poolable.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::core {


void PooledAssets::Destroy(platform::engine::GameObject* go) {
    if (go == nullptr) return;
    if (auto* poolable = go->GetComponent<Poolable>()) {
        if (poolable->returned_) {
            log::Warning("[PooledAssets] \"" + go->Name() + "\" was returned already; the second return is ignored");
            return;
        }
        // Set before the function runs, so a return made from inside it stops at the check above.
        // It stays set until Poolable clears it at the next hand-out.
        poolable->returned_ = true;
    }
    // A copy: the function may rebind the port while it runs.
    if (const DestroyFunction destroy = Point::Get()) {
        destroy(*go);
    } else if (!go->IsDestroyPending()) {
        go->GetWorld().Destroy(*go);
    }
}

void PooledAssets::Bind(DestroyFunction destroy) { Point::Bind(std::move(destroy)); }

}  // namespace cb::core
