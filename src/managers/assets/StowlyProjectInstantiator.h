#pragma once
// The instantiator the game plugs into the asset facade: a template that carries a Poolable is
// taken from (and given back to) the pools; any other is copied and destroyed. Every instance is
// injected with the resolver of the scene scope that made this instantiator.

#include "platform/assets/Stowly.h"

namespace cb::platform::di {
class Container;
}

namespace cb::managers {

class IPoolService;

class StowlyProjectInstantiator final : public platform::assets::IStowlyInstantiator {
public:
    StowlyProjectInstantiator(IPoolService* pool, platform::di::Container* resolver) : pool_(pool), resolver_(resolver) {}
    platform::engine::GameObject* Instantiate(platform::engine::GameObject& prefab, platform::engine::GameObject* parent, bool inWorldSpace) override;
    void Destroy(platform::engine::GameObject& instance) override;

private:
    IPoolService* pool_;
    platform::di::Container* resolver_;
    platform::assets::DefaultInstantiator copier_;
};

}  // namespace cb::managers
