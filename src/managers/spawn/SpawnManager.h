#pragma once
// Places and plays UI particle effects found by address or reference. See README.md.

#include <string>

#include "platform/assets/Assets.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"

namespace cb::engine {
class GameObject;
}

namespace cb::managers {

class IAddressableService;

class ISpawnService {
public:
    virtual ~ISpawnService() = default;
    virtual async::Task<void> UIParticleEffect(std::string address, Vector3 position, engine::GameObject* parent, async::CancellationToken ct) = 0;
    virtual async::Task<void> UIParticleEffect(assets::AssetReference reference, Vector3 position, engine::GameObject* parent,
                                               async::CancellationToken ct) = 0;
};

class SpawnManager final : public ISpawnService {
public:
    void Construct(IAddressableService& addressable) { addressable_ = &addressable; }
    async::Task<void> UIParticleEffect(std::string address, Vector3 position, engine::GameObject* parent, async::CancellationToken ct) override;
    async::Task<void> UIParticleEffect(assets::AssetReference reference, Vector3 position, engine::GameObject* parent,
                                       async::CancellationToken ct) override;

private:
    IAddressableService* addressable_ = nullptr;
};

}  // namespace cb::managers
