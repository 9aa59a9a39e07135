/*
 * One path serves both ways of naming a prefab. Construct has to supply the asset service first,
 * since a spawn without it fails with std::logic_error. A spawn task ends once the effect has been
 * started and does not wait for its particles to finish.
 */
#pragma once
// Places and plays UI particle effects found by address or reference. See README.md.

#include <string>

#include "platform/assets/Assets.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::managers {

class IAddressableService;

class ISpawnService {
public:
    virtual ~ISpawnService() = default;
    virtual platform::async::Task<void> UIParticleEffect(std::string address, Vector3 position, platform::engine::GameObject* parent, platform::async::CancellationToken ct) = 0;
    virtual platform::async::Task<void> UIParticleEffect(platform::assets::AssetReference reference, Vector3 position, platform::engine::GameObject* parent,
                                               platform::async::CancellationToken ct) = 0;
};

class SpawnManager final : public ISpawnService {
public:
    // Keeps a pointer without owning it, so the service must outlive this object and its running
    // spawns.
    void Construct(IAddressableService& addressable) { addressable_ = &addressable; }
    platform::async::Task<void> UIParticleEffect(std::string address, Vector3 position, platform::engine::GameObject* parent, platform::async::CancellationToken ct) override;
    platform::async::Task<void> UIParticleEffect(platform::assets::AssetReference reference, Vector3 position, platform::engine::GameObject* parent,
                                       platform::async::CancellationToken ct) override;

private:
    // Null until Construct, which is what both overloads test first.
    IAddressableService* addressable_ = nullptr;
};

}  // namespace cb::managers
