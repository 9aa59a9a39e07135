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

std::optional<std::string> OverlayHost::TryKey(const assets::AssetReference& reference, bool log) {
    if (reference.RuntimeKeyIsValid()) return reference.RuntimeKey;
    if (log)
        log::Error("[OverlayHost] An overlay's asset reference is not wired: check the fields of the overlay configuration "
                   "(UIOverlayConfig)");
    return std::nullopt;
}

engine::GameObject* OverlayHost::LiveSingle(const std::string& key) const {
    auto it = singles_.find(key);
    return it == singles_.end() ? nullptr : it->second.Get();
}

engine::GameObject* OverlayHost::GetObject(const assets::AssetReference& reference) {
    const auto key = TryKey(reference, false);
    if (!key) return nullptr;
    if (engine::GameObject* go = LiveSingle(*key)) return go;
    if (singleLoads_.count(*key)) return nullptr;
    // Even a load that finishes at once answers the next read only.
    std::move(GetObjectAsync(reference)).Forget();
    return nullptr;
}

async::Task<engine::GameObject*> OverlayHost::GetObjectAsync(assets::AssetReference reference) {
    const auto key = TryKey(reference, true);
    if (!key) co_return nullptr;
    if (engine::GameObject* go = LiveSingle(*key)) co_return go;
    if (auto it = singleLoads_.find(*key); it != singleLoads_.end()) {
        async::CompletionSource<engine::GameObject*> running = it->second;
        co_return co_await running.Task();
    }
    async::CompletionSource<engine::GameObject*> mine;
    singleLoads_.emplace(*key, mine);
    engine::GameObject* go = nullptr;
    std::exception_ptr failure;
    try {
        go = co_await InstantiateAsync(reference);
    } catch (...) {
        failure = std::current_exception();
    }
    singleLoads_.erase(*key);
    if (failure) {
        // Joined callers fail with the first caller instead of waiting for ever.
        mine.TrySetException(failure);
        std::rethrow_exception(failure);
    }
    if (go) singles_[*key] = engine::Ref<engine::GameObject>(go);
    mine.TrySetResult(go);
    co_return go;
}

async::Task<void> OverlayHost::EnsurePoolAsync(const assets::AssetReference& reference, int count) {
    if (count <= 0) return async::Task<void>::CompletedTask();
    const auto key = TryKey(reference, true);
    if (!key) return async::Task<void>::CompletedTask();
    Pooled& pool = pools_[*key];
    if (static_cast<int>(pool.size()) >= count) return async::Task<void>::CompletedTask();
    if (auto it = poolGrows_.find(*key); it != poolGrows_.end()) return it->second.Task();
    async::CompletionSource<void> done;
    poolGrows_.emplace(*key, done);
    std::move(GrowPoolAsync(reference, *key, count, done)).Forget([](std::exception_ptr) {});
    return done.Task();
}

async::Task<void> OverlayHost::GrowPoolAsync(assets::AssetReference reference, std::string key, int count,
                                             async::CompletionSource<void> done) {
    try {
        while (static_cast<int>(pools_[key].size()) < count) {
            engine::GameObject* go = co_await InstantiateAsync(reference);
            if (!go) {
                log::Error(fmt::format("[OverlayHost] 풀 확장 실패 — 인스턴스화 반환 null (guid={})", key));
                break;
            }
            go->SetActive(false);
            pools_[key].push_back(engine::Ref<engine::GameObject>(go));
        }
    } catch (...) {
        done.TrySetException(std::current_exception());
    }
    poolGrows_.erase(key);
    done.TrySetResult();
}

const OverlayHost::Pooled& OverlayHost::Pool(const assets::AssetReference& reference) const {
    const auto key = TryKey(reference, true);
    if (!key) return EmptyPool();
    auto it = pools_.find(*key);
    return it == pools_.end() ? EmptyPool() : it->second;
}

void OverlayHost::HideAll() {
    for (auto& [key, ref] : singles_)
        if (engine::GameObject* go = ref.Get()) go->SetActive(false);
    for (auto& [key, pool] : pools_)
        for (auto& ref : pool)
            if (engine::GameObject* go = ref.Get()) go->SetActive(false);
}

async::Task<engine::GameObject*> OverlayHost::InstantiateAsync(assets::AssetReference reference) {
    if (!assets_) {
        log::Error("[OverlayHost] No asset service: the host was used before the scene's injection scope was built");
        co_return nullptr;
    }
    engine::GameObject* go = co_await assets_->InstantiateAsync(std::move(reference), nullptr, false, async::CancellationToken{});
    if (!go) co_return nullptr;
    go->GetWorld().DontDestroyOnLoad(*go);
    co_return go;
}

}  // namespace cb::ui
