/*
 * Loads overlay objects on demand and keeps them by reference key, in one map for singles and one
 * for pools. Two further maps hold the work in progress, so a second request joins it instead of
 * starting its own. An entry there is added before the work starts and removed when it ends,
 * whether it succeeded or not. New instances pass through InstantiateAsync, which makes them
 * survive scene changes.
 */
#include "ui/framework/OverlayHost.h"

#include <fmt/format.h>

#include "managers/assets/IAddressableService.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"

namespace cb::ui {

const OverlayHost::Pooled& OverlayHost::EmptyPool() {
    static const Pooled empty;
    return empty;
}

std::optional<std::string> OverlayHost::TryKey(const platform::assets::AssetReference& reference, bool log) {
    if (reference.RuntimeKeyIsValid()) return reference.RuntimeKey;
    if (log)
        log::Error("[OverlayHost] An overlay's asset reference is not wired: check the fields of the overlay configuration "
                   "(UIOverlayConfig)");
    return std::nullopt;
}

platform::engine::GameObject* OverlayHost::LiveSingle(const std::string& key) const {
    auto it = singles_.find(key);
    // A reference whose object was destroyed gives null here, so the next request loads a new
    // instance.
    return it == singles_.end() ? nullptr : it->second.Get();
}

platform::engine::GameObject* OverlayHost::GetObject(const platform::assets::AssetReference& reference) {
    // Not logged here, since callers may ask again and again while waiting; the async path logs an
    // unwired reference.
    const auto key = TryKey(reference, false);
    if (!key) return nullptr;
    if (platform::engine::GameObject* go = LiveSingle(*key)) return go;
    if (singleLoads_.count(*key)) return nullptr;
    // Even a load that finishes at once answers the next read only.
    std::move(GetObjectAsync(reference)).Forget();
    return nullptr;
}

platform::async::Task<platform::engine::GameObject*> OverlayHost::GetObjectAsync(platform::assets::AssetReference reference) {
    const auto key = TryKey(reference, true);
    if (!key) co_return nullptr;
    if (platform::engine::GameObject* go = LiveSingle(*key)) co_return go;
    if (auto it = singleLoads_.find(*key); it != singleLoads_.end()) {
        // A copy is held because the map entry is erased before the waiting callers are completed.
        platform::async::CompletionSource<platform::engine::GameObject*> running = it->second;
        co_return co_await running.Task();
    }
    platform::async::CompletionSource<platform::engine::GameObject*> mine;
    // Registered before the first suspension, so a request arriving during the load finds it.
    singleLoads_.emplace(*key, mine);
    platform::engine::GameObject* go = nullptr;
    std::exception_ptr failure;
    try {
        go = co_await InstantiateAsync(reference);
    } catch (...) {
        // The error is kept rather than handled here, so that the erase below runs on success and
        // failure alike and a failed key can be loaded again.
        failure = std::current_exception();
    }
    singleLoads_.erase(*key);
    if (failure) {
        // Joined callers fail with the first caller instead of waiting for ever.
        mine.TrySetException(failure);
        std::rethrow_exception(failure);
    }
    // Stored before the result is published, so a resumed caller already finds the instance. A
    // null result is not stored, and the next request tries again.
    if (go) singles_[*key] = platform::engine::Ref<platform::engine::GameObject>(go);
    mine.TrySetResult(go);
    co_return go;
}

platform::async::Task<void> OverlayHost::EnsurePoolAsync(const platform::assets::AssetReference& reference, int count) {
    if (count <= 0) return platform::async::Task<void>::CompletedTask();
    const auto key = TryKey(reference, true);
    if (!key) return platform::async::Task<void>::CompletedTask();
    Pooled& pool = pools_[*key];
    if (static_cast<int>(pool.size()) >= count) return platform::async::Task<void>::CompletedTask();
    // If a growth to 3 is running and 5 are asked for, the caller gets the task of the growth to 3
    // and must ask again afterwards to reach 5.
    if (auto it = poolGrows_.find(*key); it != poolGrows_.end()) return it->second.Task();
    platform::async::CompletionSource<void> done;
    // Must precede GrowPoolAsync: a growth that finishes at once erases this entry itself, and
    // adding it later would leave a finished growth in the map.
    poolGrows_.emplace(*key, done);
    // Load errors reach callers through done, so the forgotten task needs no handler of its own.
    std::move(GrowPoolAsync(reference, *key, count, done)).Forget([](std::exception_ptr) {});
    return done.Task();
}

platform::async::Task<void> OverlayHost::GrowPoolAsync(platform::assets::AssetReference reference, std::string key, int count,
                                             platform::async::CompletionSource<void> done) {
    try {
        // Instances are made one after another: a pool of 1 asked for 3 runs this twice.
        while (static_cast<int>(pools_[key].size()) < count) {
            platform::engine::GameObject* go = co_await InstantiateAsync(reference);
            if (!go) {
                log::Error(fmt::format("[OverlayHost] 풀 확장 실패 — 인스턴스화 반환 null (guid={})", key));
                // Stops without an exception: the instances made so far stay and the task
                // completes normally, so callers must not take the pool's size for granted.
                break;
            }
            go->SetActive(false);
            pools_[key].push_back(platform::engine::Ref<platform::engine::GameObject>(go));
        }
    } catch (...) {
        done.TrySetException(std::current_exception());
    }
    poolGrows_.erase(key);
    // Has no effect when the exception was set above, since a completion source takes only its
    // first outcome.
    done.TrySetResult();
}

const OverlayHost::Pooled& OverlayHost::Pool(const platform::assets::AssetReference& reference) const {
    const auto key = TryKey(reference, true);
    if (!key) return EmptyPool();
    auto it = pools_.find(*key);
    // This is the live list, not a copy. A growth can reallocate it, so do not keep iterators into
    // it across an await.
    return it == pools_.end() ? EmptyPool() : it->second;
}

void OverlayHost::HideAll() {
    for (auto& [key, ref] : singles_)
        if (platform::engine::GameObject* go = ref.Get()) go->SetActive(false);
    for (auto& [key, pool] : pools_)
        for (auto& ref : pool)
            if (platform::engine::GameObject* go = ref.Get()) go->SetActive(false);
}

platform::async::Task<platform::engine::GameObject*> OverlayHost::InstantiateAsync(platform::assets::AssetReference reference) {
    if (!assets_) {
        log::Error("[OverlayHost] No asset service: the host was used before the scene's injection scope was built");
        co_return nullptr;
    }
    platform::engine::GameObject* go = co_await assets_->InstantiateAsync(std::move(reference), nullptr, false, platform::async::CancellationToken{});
    if (!go) co_return nullptr;
    // Without this the object would go with its scene, although the host still holds a reference
    // to it.
    go->GetWorld().DontDestroyOnLoad(*go);
    co_return go;
}

}  // namespace cb::ui
