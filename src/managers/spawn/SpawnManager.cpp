/*
 * Creates an effect instance through the asset service, checks that it carries the effect
 * component, then places and plays it. The two overloads differ only in how the prefab is named,
 * and both end in Place, which also handles a cancellation that arrives while the instance is
 * being made.
 */
#include "managers/spawn/SpawnManager.h"

#include "managers/assets/IAddressableService.h"
#include "managers/spawn/UIParticleEffect.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::managers {

namespace {

// Takes the service and the token by reference, so the caller has to stay suspended on this task,
// as both overloads do.
platform::async::Task<void> Place(IAddressableService& addressable, managers::UIParticleEffect* effect, Vector3 position, const platform::async::CancellationToken& ct) {
    if (!effect) {
        log::Warning("[SpawnManager] UIParticleEffect 프리팹에 UIParticleEffect 컴포넌트가 없습니다.");
        co_return;
    }
    if (ct.IsCancellationRequested()) {
        // Made after its caller gave up: back where it came from, not left standing unplayed.
        addressable.Destroy(&effect->GetGameObject());
        co_return;
    }
    // Moved before Play, so the effect starts at its target and not where the instance was
    // created.
    effect->GetGameObject().GetTransform().SetPosition(position);
    effect->Play();
}

}  // namespace

platform::async::Task<void> SpawnManager::UIParticleEffect(std::string address, Vector3 position, platform::engine::GameObject* parent, platform::async::CancellationToken ct) {
    if (!addressable_) throw std::logic_error("[SpawnManager] Construct was not called");
    platform::engine::GameObject* instance = co_await addressable_->InstantiateAsync(std::move(address), parent, false, ct);
    // The managers:: prefix is needed because inside this class the bare name means the member
    // function.
    managers::UIParticleEffect* effect = instance ? instance->GetComponent<managers::UIParticleEffect>() : nullptr;
    // Place receives only the component pointer, so an instance without one has to be destroyed
    // here, while it can still be reached.
    if (instance && !effect) addressable_->Destroy(instance);
    platform::async::Task<void> place = Place(*addressable_, effect, position, ct);
    co_await place;
}

platform::async::Task<void> SpawnManager::UIParticleEffect(platform::assets::AssetReference reference, Vector3 position, platform::engine::GameObject* parent,
                                                 platform::async::CancellationToken ct) {
    if (!addressable_) throw std::logic_error("[SpawnManager] Construct was not called");
    platform::engine::GameObject* instance = co_await addressable_->InstantiateAsync(std::move(reference), parent, false, ct);
    managers::UIParticleEffect* effect = instance ? instance->GetComponent<managers::UIParticleEffect>() : nullptr;
    if (instance && !effect) addressable_->Destroy(instance);
    platform::async::Task<void> place = Place(*addressable_, effect, position, ct);
    co_await place;
}

}  // namespace cb::managers
