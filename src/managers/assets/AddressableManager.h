#pragma once
// The asset service over the asset facade: loads by address (cached by address on request),
// by reference (the caller owns the handle), by label (cached; see below), instantiation of
// templates, destruction, releases. Also the domain's document port: LoadDocumentAsync reads a
// Document or Resource through the same cache.
//
// Label loads cache each asset under its address, and also make it reachable by its own name
// (GetCached("Card") finds "Common/Card") when no other cached asset already took that name; a
// second asset of the same name warns and stays reachable by its address only.
//
// After ReleaseAll the service is closed: loads that finish give their asset back at once and
// yield none; instantiation, destruction and cache reads still work on what remains.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "managers/assets/IAddressableService.h"

namespace cb::managers {

class AddressableManager final : public IAddressableService {
public:
    explicit AddressableManager(platform::assets::Stowly& stowly) : stowly_(stowly) {}
    ~AddressableManager() override;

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
    void Release(std::string_view key) override;
    AssetPtr GetCachedAsset(std::string_view key, uint32_t kinds) override;
    AssetPtr PeekCachedAsset(std::string_view key, uint32_t kinds) const override { return Lookup(key, kinds); }
    platform::async::Task<void> LoadByLabelAsync(std::string label, bool useCache = true, int chunkSize = 5) override;
    void ReleaseLabel(std::string_view label) override;
    void ReleaseAll() override;

    bool IsReleased() const { return released_; }
    size_t CachedCount() const { return cache_.size(); }
    bool IsCached(std::string_view key) const { return cache_.count(key) > 0; }

private:
    AssetPtr Lookup(std::string_view key, uint32_t kinds) const;
    void Forget(const std::string& address);

    platform::assets::Stowly& stowly_;
    std::map<std::string, std::unique_ptr<platform::assets::SafeHandle>, std::less<>> handles_;
    std::map<std::string, AssetPtr, std::less<>> cache_;
    std::map<std::string, std::string, std::less<>> names_;  // an asset's own name to its address
    std::map<std::string, std::vector<std::string>, std::less<>> labelKeys_;
    bool released_ = false;
};

}  // namespace cb::managers
