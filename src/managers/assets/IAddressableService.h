#pragma once
// The game's one door to its assets, as the screens, pools, atlases and battle stage use it: the
// domain's document port grown to loads by address, reference and label with a cache of loaded
// assets by key, instantiation of object templates, and releases.
//
// The virtual members take the accepted asset kinds as a mask (assets::KindsOf<T>()); the typed
// helpers below are what callers write (LoadAsync<SpriteAtlas>("Common/Card")).

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "domain/context/IAddressableService.h"
#include "platform/assets/Handles.h"
#include "platform/assets/Stowly.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::managers {

class IAddressableService : public domain::IAddressableService {
public:
    using AssetPtr = std::shared_ptr<const platform::assets::Asset>;
    using ReferenceLoad = std::pair<AssetPtr, std::unique_ptr<platform::assets::SafeHandle>>;

    virtual platform::async::Task<AssetPtr> LoadAssetAsync(std::string address, bool useCache, platform::async::CancellationToken ct, uint32_t kinds) = 0;
    // The caller owns the returned handle; (none, none) on failure.
    virtual platform::async::Task<ReferenceLoad> LoadReferenceAsync(platform::assets::AssetReference reference, platform::async::CancellationToken ct, uint32_t kinds) = 0;
    virtual platform::async::Task<platform::engine::GameObject*> InstantiateAsync(std::string address, platform::engine::GameObject* parent, bool inWorldSpace,
                                                              platform::async::CancellationToken ct) = 0;
    virtual platform::async::Task<platform::engine::GameObject*> InstantiateAsync(platform::assets::AssetReference reference, platform::engine::GameObject* parent, bool inWorldSpace,
                                                              platform::async::CancellationToken ct) = 0;
    virtual platform::async::Task<platform::engine::GameObject*> InstantiateAtAsync(std::string address, Vector3 position, platform::engine::GameObject* parent,
                                                                platform::async::CancellationToken ct) = 0;
    virtual platform::async::Task<platform::engine::GameObject*> InstantiateAtAsync(platform::assets::AssetReference reference, Vector3 position, platform::engine::GameObject* parent,
                                                                platform::async::CancellationToken ct) = 0;
    virtual void Destroy(platform::engine::GameObject* instance) = 0;
    virtual AssetPtr GetCachedAsset(std::string_view key, uint32_t kinds) = 0;
    // The same lookup without the warning of a miss, for callers that try several keys.
    virtual AssetPtr PeekCachedAsset(std::string_view key, uint32_t kinds) const = 0;
    virtual platform::async::Task<void> LoadByLabelAsync(std::string label, bool useCache = true, int chunkSize = 5) = 0;
    virtual void ReleaseLabel(std::string_view label) = 0;
    virtual void ReleaseAll() = 0;

    template <class T>
    platform::async::Task<std::shared_ptr<const T>> LoadAsync(std::string address, bool useCache = true, platform::async::CancellationToken ct = {}) {
        AssetPtr asset = co_await LoadAssetAsync(std::move(address), useCache, std::move(ct), platform::assets::KindsOf<T>());
        co_return std::dynamic_pointer_cast<const T>(asset);
    }
    template <class T>
    std::shared_ptr<const T> GetCached(std::string_view key) {
        return std::dynamic_pointer_cast<const T>(GetCachedAsset(key, platform::assets::KindsOf<T>()));
    }
    // The instance's component of kind T (the instance itself for GameObject), or none.
    template <class T, class Key>
    platform::async::Task<T*> InstantiateAsync(Key key, platform::engine::GameObject* parent = nullptr, bool inWorldSpace = false, platform::async::CancellationToken ct = {}) {
        platform::engine::GameObject* instance = co_await InstantiateAsync(std::move(key), parent, inWorldSpace, std::move(ct));
        co_return ComponentOf<T>(instance);
    }
    template <class T, class Key>
    platform::async::Task<T*> InstantiateAtAsync(Key key, Vector3 position, platform::engine::GameObject* parent = nullptr, platform::async::CancellationToken ct = {}) {
        platform::engine::GameObject* instance = co_await InstantiateAtAsync(std::move(key), position, parent, std::move(ct));
        co_return ComponentOf<T>(instance);
    }

private:
    template <class T>
    static T* ComponentOf(platform::engine::GameObject* instance) {
        if (!instance) return nullptr;
        if constexpr (std::is_same_v<T, platform::engine::GameObject>) return instance;
        else return instance->GetComponent<T>();
    }
};

}  // namespace cb::managers
