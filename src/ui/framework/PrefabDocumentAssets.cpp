#include "ui/framework/PrefabDocumentAssets.h"

#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"

namespace cb::ui {

engine::GameObject* PrefabDocumentAssets::Build(const std::string& address, engine::GameObject* parent) {
    // The builder makes a placeholder for an unknown address; the service makes nothing then.
    const std::optional<std::string> text = load_ ? load_(address) : std::nullopt;
    if (!text) return nullptr;
    assets::PrefabContext context{load_, screen_, texts_};
    assets::PrefabBuild built = assets::BuildPrefabText(world_, address, *text, context, parent);
    for (const assets::PrefabError& e : built.errors) errors_.push_back(e.Text());
    return built.root;
}

async::Task<std::optional<std::string>> PrefabDocumentAssets::LoadDocumentAsync(std::string address, bool, async::CancellationToken) {
    co_return load_ ? load_(address) : std::nullopt;
}

async::Task<PrefabDocumentAssets::AssetPtr> PrefabDocumentAssets::LoadAssetAsync(std::string, bool, async::CancellationToken, uint32_t) {
    co_return nullptr;
}

async::Task<PrefabDocumentAssets::ReferenceLoad> PrefabDocumentAssets::LoadReferenceAsync(assets::AssetReference, async::CancellationToken,
                                                                                          uint32_t) {
    co_return ReferenceLoad{};
}

async::Task<engine::GameObject*> PrefabDocumentAssets::InstantiateAsync(std::string address, engine::GameObject* parent, bool,
                                                                        async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    co_return Build(address, parent);
}

async::Task<engine::GameObject*> PrefabDocumentAssets::InstantiateAsync(assets::AssetReference reference, engine::GameObject* parent,
                                                                        bool, async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    co_return Build(reference.RuntimeKey, parent);
}

async::Task<engine::GameObject*> PrefabDocumentAssets::InstantiateAtAsync(std::string address, Vector3 position, engine::GameObject* parent,
                                                                          async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    engine::GameObject* go = Build(address, parent);
    if (go) go->GetTransform().SetPosition(position);
    co_return go;
}

async::Task<engine::GameObject*> PrefabDocumentAssets::InstantiateAtAsync(assets::AssetReference reference, Vector3 position,
                                                                          engine::GameObject* parent, async::CancellationToken ct) {
    co_return co_await InstantiateAtAsync(reference.RuntimeKey, position, parent, std::move(ct));
}

void PrefabDocumentAssets::Destroy(engine::GameObject* instance) {
    if (instance) world_.Destroy(*instance);
}

async::Task<void> PrefabDocumentAssets::LoadByLabelAsync(std::string, bool, int) {
    co_return;
}

}  // namespace cb::ui
