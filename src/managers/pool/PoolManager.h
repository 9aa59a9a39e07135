#pragma once
// The pool service. See README.md.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "managers/pool/IPoolService.h"
#include "platform/engine/Ref.h"

namespace cb::engine {
class World;
}

namespace cb::managers {

class PoolManager final : public IPoolService {
public:
    // Objects are made in world (the current one when none).
    explicit PoolManager(engine::World* world = nullptr) : world_(world) {}
    ~PoolManager() override;

    void Initialize() override;
    void Push(core::Poolable* poolable) override;
    core::Poolable* Pop(engine::GameObject* original, engine::GameObject* parent) override;
    engine::GameObject* GetOriginal(std::string_view name) const override;
    void Clear() override;

    // Makes the template's pool with count idle objects ready.
    void Create(engine::GameObject& original, int count);

    size_t PoolCount() const { return pools_.size(); }
    // Idle objects of the template's pool (0 without a pool).
    size_t IdleCount(const engine::GameObject& original) const;
    engine::GameObject* Root() const { return root_.Get(); }

private:
    struct Pool {
        engine::Ref<engine::GameObject> original;
        engine::Ref<engine::GameObject> root;
        std::vector<engine::Ref<core::Poolable>> stack;
    };

    engine::World& World() const;
    Pool& Make(engine::GameObject& original);
    core::Poolable& NewObject(Pool& pool);
    void PushInto(Pool& pool, core::Poolable& poolable);
    Pool* Find(const engine::GameObject& original);

    engine::World* world_;
    engine::Ref<engine::GameObject> root_;
    // In creation order, found by template identity; the templates' names are only for
    // GetOriginal and the roots' names.
    std::vector<std::unique_ptr<Pool>> pools_;
    // Every object a pool made, to the pool's template.
    std::map<const engine::GameObject*, const engine::GameObject*> members_;
};

}  // namespace cb::managers
