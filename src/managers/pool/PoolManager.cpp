/*
 * Keeps a stack of idle objects per template and hands them out again before instantiating new
 * ones. Pop takes from the template's stack, making the pool or a fresh copy when needed; Push
 * traces an object to its pool through members_ and parks it there, inactive. Initialize has to
 * run before the first pool is made: pool roots are created under root_, and Clear finds them only
 * there.
 */
#include "managers/pool/PoolManager.h"

#include "core/pool/Poolable.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::managers {

PoolManager::~PoolManager() = default;

platform::engine::World& PoolManager::World() const {
    platform::engine::World* world = world_ ? world_ : platform::engine::World::Current();
    // Without a given or current world nothing can be created or destroyed, so this throws instead
    // of returning null.
    if (!world) throw std::logic_error("[PoolManager] No world");
    return *world;
}

void PoolManager::Initialize() {
    if (root_) return;
    platform::engine::GameObject& root = World().CreateGameObject("@Pool");
    World().DontDestroyOnLoad(root);
    root_ = root;
}

PoolManager::Pool* PoolManager::Find(const platform::engine::GameObject& original) {
    // A template destroyed and another made at its address is not the same template.
    for (const auto& pool : pools_)
        if (pool->original.Is(&original)) return pool.get();
    return nullptr;
}

PoolManager::Pool& PoolManager::Make(platform::engine::GameObject& original) {
    auto pool = std::make_unique<Pool>();
    pool->original = original;
    platform::engine::GameObject& root = World().CreateGameObject("@" + original.Name() + "_Root", root_.Get());
    pool->root = root;
    Pool& ref = *pool;
    // Pools are held by unique_ptr, so this reference and the pointers from Find stay valid when
    // pools_ grows.
    pools_.push_back(std::move(pool));
    return ref;
}

core::Poolable& PoolManager::NewObject(Pool& pool) {
    platform::engine::GameObject& copy = World().Instantiate(*pool.original, pool.root.Get());
    copy.SetName(pool.original->Name());
    core::Poolable* poolable = copy.GetComponent<core::Poolable>();
    // A template without a Poolable still works: the component is added to the copy, not to the
    // template.
    if (!poolable) poolable = &copy.AddComponent<core::Poolable>();
    // This entry is what lets Push recognize the object later; without it the object would be
    // destroyed on return.
    members_[&copy] = pool.original.Get();
    return *poolable;
}

void PoolManager::PushInto(Pool& pool, core::Poolable& poolable) {
    platform::engine::GameObject& go = poolable.GetGameObject();
    go.SetParent(pool.root.Get());
    go.SetActive(false);
    poolable.SetIsUsing(false);
    pool.stack.emplace_back(poolable);
}

// Adds count idle objects to whatever the pool already holds, so calling it twice with 3 makes 6.
void PoolManager::Create(platform::engine::GameObject& original, int count) {
    Pool& pool = Find(original) ? *Find(original) : Make(original);
    for (int i = 0; i < count; ++i) PushInto(pool, NewObject(pool));
}

void PoolManager::Push(core::Poolable* poolable) {
    if (!poolable) {
        log::Error("[PoolManager] Pool poolable Null Error");
        return;
    }
    platform::engine::GameObject& go = poolable->GetGameObject();
    const auto member = members_.find(&go);
    Pool* pool = nullptr;
    if (member != members_.end())
        for (const auto& p : pools_)
            if (p->original.Is(member->second)) pool = p.get();
    // Either no pool made the object or Clear has forgotten its pool. The entry goes before the
    // object does, as its key is the object's address.
    if (!pool) {
        members_.erase(&go);
        World().Destroy(go);
        return;
    }
    PushInto(*pool, *poolable);
}

core::Poolable* PoolManager::Pop(platform::engine::GameObject* original, platform::engine::GameObject* parent) {
    if (!original) {
        log::Error("[PoolManager] PoolManager original Null Error");
        return nullptr;
    }
    Pool* pool = Find(*original);
    if (!pool) {
        // First use makes one idle object, which the loop below takes at once, leaving the stack
        // empty.
        Create(*original, 1);
        pool = Find(*original);
    }
    core::Poolable* poolable = nullptr;
    // Last in, first out. With a live A below a destroyed B, B's entry is dropped, A is returned
    // and the stack ends empty.
    while (!pool->stack.empty() && !poolable) {
        poolable = pool->stack.back().Get();  // an idle object destroyed meanwhile is skipped
        pool->stack.pop_back();
    }
    if (!poolable) poolable = &NewObject(*pool);
    platform::engine::GameObject& go = poolable->GetGameObject();
    go.SetParent(parent ? parent : pool->root.Get());
    go.SetActive(true);
    poolable->SetIsUsing(true);
    return poolable;
}

platform::engine::GameObject* PoolManager::GetOriginal(std::string_view name) const {
    for (const auto& pool : pools_)
        if (platform::engine::GameObject* original = pool->original.Get(); original && original->Name() == name) return original;
    return nullptr;
}

// Counts stack entries, so an idle object destroyed elsewhere is included until Pop discards its
// entry.
size_t PoolManager::IdleCount(const platform::engine::GameObject& original) const {
    for (const auto& pool : pools_)
        if (pool->original.Is(&original)) return pool->stack.size();
    return 0;
}

void PoolManager::Clear() {
    // Counting down keeps the remaining indices valid if destroying a child shortens the list. The
    // root itself stays, ready for new pools.
    if (platform::engine::GameObject* root = root_.Get())
        for (int i = root->ChildCount() - 1; i >= 0; --i) World().Destroy(*root->Child(i));
    pools_.clear();
    // Objects in use are no longer tracked: returned later, they find no pool and are destroyed.
    members_.clear();
}

}  // namespace cb::managers
