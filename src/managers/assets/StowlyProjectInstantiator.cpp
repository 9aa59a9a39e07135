/*
 * Makes and disposes of template instances, choosing between pool and copier by the same test both
 * ways: a pool service is present and the object has a Poolable.
 */
#include "managers/assets/StowlyProjectInstantiator.h"

#include "core/pool/Poolable.h"
#include "managers/pool/IPoolService.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"

namespace cb::managers {

platform::engine::GameObject* StowlyProjectInstantiator::Instantiate(platform::engine::GameObject& prefab, platform::engine::GameObject* parent, bool inWorldSpace) {
    platform::engine::GameObject* instance = nullptr;
    if (pool_ && prefab.GetComponent<core::Poolable>()) {
        // When Pop gives nothing the result stays null, with no fall back to copying. inWorldSpace
        // plays no part on this route.
        if (core::Poolable* pooled = pool_->Pop(&prefab, parent)) instance = &pooled->GetGameObject();
    } else {
        instance = copier_.Instantiate(prefab, parent, inWorldSpace);
    }
    // A pooled instance is injected on each Pop, not just the first.
    if (resolver_ && instance) resolver_->InjectGameObject(*instance);
    return instance;
}

void StowlyProjectInstantiator::Destroy(platform::engine::GameObject& instance) {
    if (core::Poolable* pooled = instance.GetComponent<core::Poolable>(); pool_ && pooled) pool_->Push(pooled);
    else copier_.Destroy(instance);
}

}  // namespace cb::managers
