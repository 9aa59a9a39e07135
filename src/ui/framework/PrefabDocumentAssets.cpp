/*
 * Builds game objects from prefab documents whose text comes from a caller's loader function. The
 * instantiate calls, by address or by reference, with or without a position, all end in Build,
 * which reads the text, builds it into the world and appends the document's errors to one shared
 * list. The loader is called directly, so no task here waits for input.
 */
#include "ui/framework/PrefabDocumentAssets.h"

#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"

namespace cb::ui {

platform::engine::GameObject* PrefabDocumentAssets::Build(const std::string& address, platform::engine::GameObject* parent) {
    // The builder makes a placeholder for an unknown address; the service makes nothing then.
    const std::optional<std::string> text = load_ ? load_(address) : std::nullopt;
    if (!text) return nullptr;
    // The builder gets the same loader; the screen and text lookup may be null and empty, as the
    // constructor's defaults are.
    platform::assets::PrefabContext context{load_, screen_, texts_};
    platform::assets::PrefabBuild built = platform::assets::BuildPrefabText(world_, address, *text, context, parent);
    // Errors do not stop the build: the root is returned all the same. The list is not cleared
    // between builds, so building one faulty document twice lists its errors twice.
    for (const platform::assets::PrefabError& e : built.errors) errors_.push_back(e.Text());
    return built.root;
}

platform::async::Task<std::optional<std::string>> PrefabDocumentAssets::LoadDocumentAsync(std::string address, bool, platform::async::CancellationToken) {
    // Calling an empty std::function would throw, so a missing loader is treated as a missing
    // document.
    co_return load_ ? load_(address) : std::nullopt;
}

platform::async::Task<PrefabDocumentAssets::AssetPtr> PrefabDocumentAssets::LoadAssetAsync(std::string, bool, platform::async::CancellationToken, uint32_t) {
    co_return nullptr;
}

platform::async::Task<PrefabDocumentAssets::ReferenceLoad> PrefabDocumentAssets::LoadReferenceAsync(platform::assets::AssetReference, platform::async::CancellationToken,
                                                                                          uint32_t) {
    co_return ReferenceLoad{};
}

platform::async::Task<platform::engine::GameObject*> PrefabDocumentAssets::InstantiateAsync(std::string address, platform::engine::GameObject* parent, bool,
                                                                        platform::async::CancellationToken ct) {
    // Cancellation is checked once, before anything is made; Build then runs to its end.
    ct.ThrowIfCancellationRequested();
    co_return Build(address, parent);
}

platform::async::Task<platform::engine::GameObject*> PrefabDocumentAssets::InstantiateAsync(platform::assets::AssetReference reference, platform::engine::GameObject* parent,
                                                                        bool, platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    co_return Build(reference.RuntimeKey, parent);
}

platform::async::Task<platform::engine::GameObject*> PrefabDocumentAssets::InstantiateAtAsync(std::string address, Vector3 position, platform::engine::GameObject* parent,
                                                                          platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    platform::engine::GameObject* go = Build(address, parent);
    // Set after the build, so it replaces the position the document gave the root.
    if (go) go->GetTransform().SetPosition(position);
    co_return go;
}

platform::async::Task<platform::engine::GameObject*> PrefabDocumentAssets::InstantiateAtAsync(platform::assets::AssetReference reference, Vector3 position,
                                                                          platform::engine::GameObject* parent, platform::async::CancellationToken ct) {
    // The address overload checks the token, so there is no check here.
    co_return co_await InstantiateAtAsync(reference.RuntimeKey, position, parent, std::move(ct));
}

void PrefabDocumentAssets::Destroy(platform::engine::GameObject* instance) {
    // Accepts null, so the result of an instantiation that made nothing can be passed straight in.
    if (instance) world_.Destroy(*instance);
}

platform::async::Task<void> PrefabDocumentAssets::LoadByLabelAsync(std::string, bool, int) {
    co_return;
}

}  // namespace cb::ui
