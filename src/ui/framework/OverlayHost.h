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
    using Pooled = std::vector<engine::Ref<engine::GameObject>>;

    // assets may be none: every instantiation then logs and yields none.
    explicit OverlayHost(managers::IAddressableService* assets) : assets_(assets) {}

    // The loaded single overlay as T; otherwise none, after starting its load when none runs
    // (a caller that gets none asks again later).
    template <class T>
    T* Get(const assets::AssetReference& reference) {
        return Component<T>(GetObject(reference));
    }
    // Loads the single overlay once; callers joining a running load share its result or error.
    template <class T>
    async::Task<T*> GetAsync(assets::AssetReference reference) {
        engine::GameObject* go = co_await GetObjectAsync(std::move(reference));
        co_return Component<T>(go);
    }
    // Grows the reference's pool to at least count instances (each made inactive). While a
    // growth runs, the task of that growth, whatever count it aims at.
    async::Task<void> EnsurePoolAsync(const assets::AssetReference& reference, int count);
    // The pooled instances (destroyed ones skipped) as T.
    template <class T>
    std::vector<T*> PoolOf(const assets::AssetReference& reference) const {
        std::vector<T*> out;
        for (const auto& ref : Pool(reference))
            if (T* c = Component<T>(ref.Get())) out.push_back(c);
        return out;
    }
    // The pooled objects, or the shared empty list for a reference without a pool.
    const Pooled& Pool(const assets::AssetReference& reference) const;
    static const Pooled& EmptyPool();
    // Deactivates every single and pooled instance that still exists.
    void HideAll();

    // The reference's key, or none (logged when asked).
    static std::optional<std::string> TryKey(const assets::AssetReference& reference, bool log);

    engine::GameObject* GetObject(const assets::AssetReference& reference);
    async::Task<engine::GameObject*> GetObjectAsync(assets::AssetReference reference);

private:
    template <class T>
    static T* Component(engine::GameObject* go) {
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) return go;
        else return go->GetComponent<T>();
    }
    engine::GameObject* LiveSingle(const std::string& key) const;
    async::Task<engine::GameObject*> InstantiateAsync(assets::AssetReference reference);
    async::Task<void> GrowPoolAsync(assets::AssetReference reference, std::string key, int count,
                                    async::CompletionSource<void> done);

    managers::IAddressableService* assets_;
    std::map<std::string, engine::Ref<engine::GameObject>> singles_;
    std::map<std::string, async::CompletionSource<engine::GameObject*>> singleLoads_;
    std::map<std::string, Pooled> pools_;
    std::map<std::string, async::CompletionSource<void>> poolGrows_;
};

// The references of the overlays, one configuration asset shared by every scene scope.
struct UIOverlayConfig {
    std::string Name = "UIOverlayConfig";
    assets::AssetReference LongPressRef;
    assets::AssetReference SpeachRef;
    assets::AssetReference CardSpeachRef;
};

}  // namespace cb::ui
