#pragma once
// The UI objects that float above every screen and outlive scene changes, loaded through the
// asset service by reference and kept: single overlays (one instance per reference for the whole
// app: the long-press ring, the speech bubble) and pools (a growing list per reference, for the
// bubbles several cards show at once). Concurrent requests for one reference share one load or
// growth. Instances are never destroyed by the host; HideAll deactivates them.
//
// A reference's key is its run-time key; a reference without one is "not wired".

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cb::managers {
class IAddressableService;
}

namespace cb::ui {

class OverlayHost {
public:
    using Pooled = std::vector<platform::engine::Ref<platform::engine::GameObject>>;

    // assets may be none: every instantiation then logs and yields none.
    explicit OverlayHost(managers::IAddressableService* assets) : assets_(assets) {}

    // The loaded single overlay as T; otherwise none, after starting its load when none runs
    // (a caller that gets none asks again later).
    template <class T>
    T* Get(const platform::assets::AssetReference& reference) {
        return Component<T>(GetObject(reference));
    }
    // Loads the single overlay once; callers joining a running load share its result or error.
    template <class T>
    platform::async::Task<T*> GetAsync(platform::assets::AssetReference reference) {
        platform::engine::GameObject* go = co_await GetObjectAsync(std::move(reference));
        co_return Component<T>(go);
    }
    // Grows the reference's pool to at least count instances (each made inactive). While a
    // growth runs, the task of that growth, whatever count it aims at.
    platform::async::Task<void> EnsurePoolAsync(const platform::assets::AssetReference& reference, int count);
    // The pooled instances (destroyed ones skipped) as T.
    template <class T>
    std::vector<T*> PoolOf(const platform::assets::AssetReference& reference) const {
        std::vector<T*> out;
        for (const auto& ref : Pool(reference))
            if (T* c = Component<T>(ref.Get())) out.push_back(c);
        return out;
    }
    // The pooled objects, or the shared empty list for a reference without a pool.
    const Pooled& Pool(const platform::assets::AssetReference& reference) const;
    static const Pooled& EmptyPool();
    // Deactivates every single and pooled instance that still exists.
    void HideAll();

    // The reference's key, or none (logged when asked).
    static std::optional<std::string> TryKey(const platform::assets::AssetReference& reference, bool log);

    platform::engine::GameObject* GetObject(const platform::assets::AssetReference& reference);
    platform::async::Task<platform::engine::GameObject*> GetObjectAsync(platform::assets::AssetReference reference);

private:
    template <class T>
    static T* Component(platform::engine::GameObject* go) {
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, platform::engine::GameObject>) return go;
        else return go->GetComponent<T>();
    }
    platform::engine::GameObject* LiveSingle(const std::string& key) const;
    platform::async::Task<platform::engine::GameObject*> InstantiateAsync(platform::assets::AssetReference reference);
    platform::async::Task<void> GrowPoolAsync(platform::assets::AssetReference reference, std::string key, int count,
                                    platform::async::CompletionSource<void> done);

    managers::IAddressableService* assets_;
    std::map<std::string, platform::engine::Ref<platform::engine::GameObject>> singles_;
    std::map<std::string, platform::async::CompletionSource<platform::engine::GameObject*>> singleLoads_;
    std::map<std::string, Pooled> pools_;
    std::map<std::string, platform::async::CompletionSource<void>> poolGrows_;
};

// The references of the overlays, one configuration asset shared by every scene scope.
struct UIOverlayConfig {
    std::string Name = "UIOverlayConfig";
    platform::assets::AssetReference LongPressRef;
    platform::assets::AssetReference SpeachRef;
    platform::assets::AssetReference CardSpeachRef;
};

}  // namespace cb::ui
