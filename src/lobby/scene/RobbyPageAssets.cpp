/*
 * Turns an address into a page by running the builder registered under it, while the loading,
 * caching and release calls of the asset interface finish at once with empty results. The
 * instantiate calls check for cancellation and then share one lookup, so an address and a
 * reference with the same runtime key give the same kind of page. A page has to be registered
 * before it is asked for. No made page is remembered: each request runs the builder again.
 */
#include "lobby/scene/RobbyPageAssets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::lobby {

platform::engine::GameObject* RobbyPageAssets::Build(const std::string& address, platform::engine::GameObject* parent) {
    // Looked up with find, since operator[] would insert an empty builder for an unknown address,
    // and calling an empty std::function throws.
    const auto it = builders_.find(address);
    if (it == builders_.end()) return nullptr;
    // Builders take their parent by reference, so a null parent has to be resolved before the
    // call. A null from the builder goes back to the caller unchanged.
    return it->second(world_, parent ? *parent : pageLayer_);
}

platform::async::Task<std::optional<std::string>> RobbyPageAssets::LoadDocumentAsync(std::string, bool, platform::async::CancellationToken) {
    co_return std::nullopt;
}

platform::async::Task<RobbyPageAssets::AssetPtr> RobbyPageAssets::LoadAssetAsync(std::string, bool, platform::async::CancellationToken, uint32_t) {
    co_return nullptr;
}

platform::async::Task<RobbyPageAssets::ReferenceLoad> RobbyPageAssets::LoadReferenceAsync(platform::assets::AssetReference, platform::async::CancellationToken,
                                                                                          uint32_t) {
    co_return ReferenceLoad{};
}

platform::async::Task<platform::engine::GameObject*> RobbyPageAssets::InstantiateAsync(std::string address, platform::engine::GameObject* parent, bool,
                                                                                       platform::async::CancellationToken ct) {
    // The token is checked once, before the build. Build runs without suspending, so a
    // cancellation that comes later does not undo a page already made.
    ct.ThrowIfCancellationRequested();
    co_return Build(address, parent);
}

platform::async::Task<platform::engine::GameObject*> RobbyPageAssets::InstantiateAsync(platform::assets::AssetReference reference,
                                                                                       platform::engine::GameObject* parent, bool,
                                                                                       platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    co_return Build(reference.RuntimeKey, parent);
}

platform::async::Task<platform::engine::GameObject*> RobbyPageAssets::InstantiateAtAsync(std::string address, Vector3 position,
                                                                                         platform::engine::GameObject* parent,
                                                                                         platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    platform::engine::GameObject* made = Build(address, parent);
    // Set after the builder has run, so this position wins over one the builder gave the page.
    if (made) made->GetTransform().SetPosition(position);
    co_return made;
}

platform::async::Task<platform::engine::GameObject*> RobbyPageAssets::InstantiateAtAsync(platform::assets::AssetReference reference, Vector3 position,
                                                                                         platform::engine::GameObject* parent,
                                                                                         platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    platform::engine::GameObject* made = Build(reference.RuntimeKey, parent);
    if (made) made->GetTransform().SetPosition(position);
    co_return made;
}

void RobbyPageAssets::Destroy(platform::engine::GameObject* instance) {
    // Null is accepted, so the result of a failed instantiate can be handed back without a check.
    if (instance) world_.Destroy(*instance);
}

// Null even for an address that has a builder, so a miss here does not mean that the page cannot
// be instantiated.
RobbyPageAssets::AssetPtr RobbyPageAssets::GetCachedAsset(std::string_view, uint32_t) { return nullptr; }
RobbyPageAssets::AssetPtr RobbyPageAssets::PeekCachedAsset(std::string_view, uint32_t) const { return nullptr; }
platform::async::Task<void> RobbyPageAssets::LoadByLabelAsync(std::string, bool, int) { co_return; }
void RobbyPageAssets::ReleaseLabel(std::string_view) {}
void RobbyPageAssets::ReleaseAll() {}

}  // namespace cb::lobby
