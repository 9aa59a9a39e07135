#pragma once
// Where the lobby's tab bar instantiates its pages from: pages built in code, each by its
// address, made under the lobby screen's page layer (a page asked for without a parent goes
// there, so it draws under the header and the bar and hides with the screen). An address
// without a builder instantiates nothing, which the bar logs as a page that did not load.

#include <functional>
#include <map>
#include <string>

#include "managers/assets/IAddressableService.h"

namespace cb::platform::engine {
class World;
}

namespace cb::lobby {

class RobbyPageAssets final : public managers::IAddressableService {
public:
    using Builder = std::function<platform::engine::GameObject*(platform::engine::World&, platform::engine::GameObject& parent)>;

    RobbyPageAssets(platform::engine::World& world, platform::engine::GameObject& pageLayer) : world_(world), pageLayer_(pageLayer) {}

    void AddPage(std::string address, Builder builder) { builders_[std::move(address)] = std::move(builder); }

    platform::async::Task<std::optional<std::string>> LoadDocumentAsync(std::string address, bool useCache,
                                                                       platform::async::CancellationToken ct) override;
    platform::async::Task<AssetPtr> LoadAssetAsync(std::string address, bool useCache, platform::async::CancellationToken ct, uint32_t kinds) override;
    platform::async::Task<ReferenceLoad> LoadReferenceAsync(platform::assets::AssetReference reference, platform::async::CancellationToken ct,
                                                            uint32_t kinds) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAsync(std::string address, platform::engine::GameObject* parent, bool inWorldSpace,
                                                                          platform::async::CancellationToken ct) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAsync(platform::assets::AssetReference reference, platform::engine::GameObject* parent,
                                                                          bool inWorldSpace, platform::async::CancellationToken ct) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAtAsync(std::string address, Vector3 position, platform::engine::GameObject* parent,
                                                                            platform::async::CancellationToken ct) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAtAsync(platform::assets::AssetReference reference, Vector3 position,
                                                                            platform::engine::GameObject* parent, platform::async::CancellationToken ct) override;
    void Destroy(platform::engine::GameObject* instance) override;
    AssetPtr GetCachedAsset(std::string_view key, uint32_t kinds) override;
    AssetPtr PeekCachedAsset(std::string_view key, uint32_t kinds) const override;
    platform::async::Task<void> LoadByLabelAsync(std::string label, bool useCache, int chunkSize) override;
    void ReleaseLabel(std::string_view label) override;
    void ReleaseAll() override;

private:
    platform::engine::GameObject* Build(const std::string& address, platform::engine::GameObject* parent);

    platform::engine::World& world_;
    platform::engine::GameObject& pageLayer_;
    std::map<std::string, Builder> builders_;
};

}  // namespace cb::lobby
