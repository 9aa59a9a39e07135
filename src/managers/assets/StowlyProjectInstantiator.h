#pragma once
// The instantiator the game plugs into the asset facade: a template that carries a Poolable is
// taken from (and given back to) the pools; any other is copied and destroyed. Every instance is
// injected with the resolver of the scene scope that made this instantiator.

#include "platform/assets/Stowly.h"

namespace cb::di {
class Container;
}

namespace cb::managers {

class IPoolService;

class StowlyProjectInstantiator final : public assets::IStowlyInstantiator {
public:
    StowlyProjectInstantiator(IPoolService* pool, di::Container* resolver) : pool_(pool), resolver_(resolver) {}
    engine::GameObject* Instantiate(engine::GameObject& prefab, engine::GameObject* parent, bool inWorldSpace) override;
    void Destroy(engine::GameObject& instance) override;

private:
    IPoolService* pool_;
    di::Container* resolver_;
    assets::DefaultInstantiator copier_;
};

}  // namespace cb::managers
