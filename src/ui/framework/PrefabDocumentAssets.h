#pragma once
// The asset service's instantiation over prefab documents, for headless programs that open
// popups without an asset catalog (`cardbattle render`, tests): an address is built from the
// document the loader reads for it, under the given parent. Nothing else is loaded: loads by
// address, reference or label yield none, and the cache stays empty.
//
// A missing document makes no object; a document with errors is still built (placeholders
// where it is wrong) and its errors are kept, with the file, for the caller to report.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "managers/assets/IAddressableService.h"

namespace cb::platform::device {
class IScreen;
}
namespace cb::platform::engine {
class World;
}

namespace cb::ui {

class PrefabDocumentAssets final : public managers::IAddressableService {
public:
    using Loader = std::function<std::optional<std::string>(const std::string& address)>;
    // The text shown for a label's text key (none: the document's text as it stands).
    using TextLookup = std::function<std::optional<std::string>(const std::string& key)>;

    PrefabDocumentAssets(platform::engine::World& world, Loader load, platform::device::IScreen* screen = nullptr, TextLookup texts = {})
        : world_(world), load_(std::move(load)), screen_(screen), texts_(std::move(texts)) {}

    using IAddressableService::InstantiateAsync;
    using IAddressableService::InstantiateAtAsync;

    platform::async::Task<std::optional<std::string>> LoadDocumentAsync(std::string address, bool useCache, platform::async::CancellationToken ct) override;
    platform::async::Task<AssetPtr> LoadAssetAsync(std::string address, bool useCache, platform::async::CancellationToken ct, uint32_t kinds) override;
    platform::async::Task<ReferenceLoad> LoadReferenceAsync(platform::assets::AssetReference reference, platform::async::CancellationToken ct, uint32_t kinds) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAsync(std::string address, platform::engine::GameObject* parent, bool inWorldSpace,
                                                      platform::async::CancellationToken ct) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAsync(platform::assets::AssetReference reference, platform::engine::GameObject* parent, bool inWorldSpace,
                                                      platform::async::CancellationToken ct) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAtAsync(std::string address, Vector3 position, platform::engine::GameObject* parent,
                                                        platform::async::CancellationToken ct) override;
    platform::async::Task<platform::engine::GameObject*> InstantiateAtAsync(platform::assets::AssetReference reference, Vector3 position, platform::engine::GameObject* parent,
                                                        platform::async::CancellationToken ct) override;
    void Destroy(platform::engine::GameObject* instance) override;
    AssetPtr GetCachedAsset(std::string_view, uint32_t) override { return nullptr; }
    AssetPtr PeekCachedAsset(std::string_view, uint32_t) const override { return nullptr; }
    platform::async::Task<void> LoadByLabelAsync(std::string label, bool useCache = true, int chunkSize = 5) override;
    void ReleaseLabel(std::string_view) override {}
    void ReleaseAll() override {}

    // Every document error of the instances built so far, as "<text>" lines naming the file.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    platform::engine::GameObject* Build(const std::string& address, platform::engine::GameObject* parent);

    platform::engine::World& world_;
    Loader load_;
    platform::device::IScreen* screen_;
    TextLookup texts_;
    std::vector<std::string> errors_;
};

}  // namespace cb::ui
