#pragma once
// The pool service. See README.md.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "managers/pool/IPoolService.h"
#include "platform/engine/Ref.h"

namespace cb::platform::engine {
class World;
}

namespace cb::managers {

class PoolManager final : public IPoolService {
public:
    // Objects are made in world (the current one when none).
    explicit PoolManager(platform::engine::World* world = nullptr) : world_(world) {}
    ~PoolManager() override;

    void Initialize() override;
    void Push(core::Poolable* poolable) override;
    core::Poolable* Pop(platform::engine::GameObject* original, platform::engine::GameObject* parent) override;
    platform::engine::GameObject* GetOriginal(std::string_view name) const override;
    void Clear() override;

    // Makes the template's pool with count idle objects ready.
    void Create(platform::engine::GameObject& original, int count);

    size_t PoolCount() const { return pools_.size(); }
    // Idle objects of the template's pool (0 without a pool).
    size_t IdleCount(const platform::engine::GameObject& original) const;
    platform::engine::GameObject* Root() const { return root_.Get(); }

private:
    struct Pool {
        platform::engine::Ref<platform::engine::GameObject> original;
        platform::engine::Ref<platform::engine::GameObject> root;
        std::vector<platform::engine::Ref<core::Poolable>> stack;
    };

    platform::engine::World& World() const;
    Pool& Make(platform::engine::GameObject& original);
    core::Poolable& NewObject(Pool& pool);
    void PushInto(Pool& pool, core::Poolable& poolable);
    Pool* Find(const platform::engine::GameObject& original);

    platform::engine::World* world_;
    platform::engine::Ref<platform::engine::GameObject> root_;
    // In creation order, found by template identity; the templates' names are only for
    // GetOriginal and the roots' names.
    std::vector<std::unique_ptr<Pool>> pools_;
    // Every object a pool made, to the pool's template.
    std::map<const platform::engine::GameObject*, const platform::engine::GameObject*> members_;
};

}  // namespace cb::managers
