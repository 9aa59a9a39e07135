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

namespace cb::device {
class IScreen;
}
namespace cb::engine {
class World;
}

namespace cb::ui {

class PrefabDocumentAssets final : public managers::IAddressableService {
public:
    using Loader = std::function<std::optional<std::string>(const std::string& address)>;
    // The text shown for a label's text key (none: the document's text as it stands).
    using TextLookup = std::function<std::optional<std::string>(const std::string& key)>;

    PrefabDocumentAssets(engine::World& world, Loader load, device::IScreen* screen = nullptr, TextLookup texts = {})
        : world_(world), load_(std::move(load)), screen_(screen), texts_(std::move(texts)) {}

    using IAddressableService::InstantiateAsync;
    using IAddressableService::InstantiateAtAsync;

    async::Task<std::optional<std::string>> LoadDocumentAsync(std::string address, bool useCache, async::CancellationToken ct) override;
    async::Task<AssetPtr> LoadAssetAsync(std::string address, bool useCache, async::CancellationToken ct, uint32_t kinds) override;
    async::Task<ReferenceLoad> LoadReferenceAsync(assets::AssetReference reference, async::CancellationToken ct, uint32_t kinds) override;
    async::Task<engine::GameObject*> InstantiateAsync(std::string address, engine::GameObject* parent, bool inWorldSpace,
                                                      async::CancellationToken ct) override;
    async::Task<engine::GameObject*> InstantiateAsync(assets::AssetReference reference, engine::GameObject* parent, bool inWorldSpace,
                                                      async::CancellationToken ct) override;
    async::Task<engine::GameObject*> InstantiateAtAsync(std::string address, Vector3 position, engine::GameObject* parent,
                                                        async::CancellationToken ct) override;
    async::Task<engine::GameObject*> InstantiateAtAsync(assets::AssetReference reference, Vector3 position, engine::GameObject* parent,
                                                        async::CancellationToken ct) override;
    void Destroy(engine::GameObject* instance) override;
    AssetPtr GetCachedAsset(std::string_view, uint32_t) override { return nullptr; }
    AssetPtr PeekCachedAsset(std::string_view, uint32_t) const override { return nullptr; }
    async::Task<void> LoadByLabelAsync(std::string label, bool useCache = true, int chunkSize = 5) override;
    void ReleaseLabel(std::string_view) override {}
    void ReleaseAll() override {}

    // Every document error of the instances built so far, as "<text>" lines naming the file.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    engine::GameObject* Build(const std::string& address, engine::GameObject* parent);

    engine::World& world_;
    Loader load_;
    device::IScreen* screen_;
    TextLookup texts_;
    std::vector<std::string> errors_;
};

}  // namespace cb::ui
