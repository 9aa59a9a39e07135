/*
 * Loads assets through the Stowly facade and keeps the cached ones alive until they are released.
 * An address keys both the asset in cache_ and the handle that holds it in handles_; names_ maps
 * asset names from label loads to addresses, and labelKeys_ lists what each label added. Single
 * and label loads fill these maps, Lookup reads them, and Forget undoes one address. Reference
 * loads and instances bypass the maps, so their handles belong to the caller or to the instance.
 * ReleaseAll empties everything and sets released_, which loads still waiting check when they
 * resume.
 */
#include "managers/assets/AddressableManager.h"

#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

namespace cb::managers {

namespace {
// Bit n of the mask admits the kind whose value is n: a kind of value 2 needs bit 4 set, and ~0u
// admits them all.
bool Accepts(uint32_t kinds, const platform::assets::Asset& asset) { return (kinds & (1u << static_cast<int>(asset.Kind()))) != 0; }
}  // namespace

AddressableManager::~AddressableManager() = default;

// The address is tried first and the name only when no address matches. An entry of an unwanted
// kind gives null just as a miss does, and the name is not tried after it.
AddressableManager::AssetPtr AddressableManager::Lookup(std::string_view key, uint32_t kinds) const {
    auto it = cache_.find(key);
    if (it == cache_.end())
        if (const auto name = names_.find(key); name != names_.end()) it = cache_.find(name->second);
    if (it == cache_.end() || !Accepts(kinds, *it->second)) return nullptr;
    return it->second;
}

// Gives the document's text rather than the asset; a failed load, or a release during the wait,
// gives nullopt.
platform::async::Task<std::optional<std::string>> AddressableManager::LoadDocumentAsync(std::string address, bool useCache, platform::async::CancellationToken ct) {
    AssetPtr asset = co_await LoadAssetAsync(std::move(address), useCache, std::move(ct), platform::assets::KindsOf<platform::assets::TextAsset>());
    if (const auto text = std::dynamic_pointer_cast<const platform::assets::TextAsset>(asset)) co_return text->Text();
    co_return std::nullopt;
}

platform::async::Task<AddressableManager::AssetPtr> AddressableManager::LoadAssetAsync(std::string address, bool useCache, platform::async::CancellationToken ct,
                                                                             uint32_t kinds) {
    // The token is checked on entry only: a cancellation during the wait neither throws nor stops
    // the asset from being cached.
    if (ct.IsCancellationRequested()) throw platform::async::OperationCanceledException(ct);
    if (useCache)
        if (AssetPtr cached = Lookup(address, kinds)) co_return cached;
    std::unique_ptr<platform::assets::AssetHandle<platform::assets::Asset>> handle = co_await stowly_.LoadAsAsync(address, kinds);
    if (!handle || !handle->IsReady()) {
        log::Error("[AddressableManager] Failed to load: " + address);
        if (handle) handle->Dispose();
        co_return nullptr;
    }
    // ReleaseAll may have run during the wait; storing the asset now would refill the maps it has
    // just emptied.
    if (released_) {
        handle->Dispose();
        co_return nullptr;
    }
    AssetPtr asset = handle->Value();
    if (useCache) {
        // The count ensures the hit was made by address. Lookup also follows names, and an asset
        // that merely bears this address as its name must not replace the one just loaded.
        if (AssetPtr first = Lookup(address, kinds); first && cache_.count(address)) {
            // Another load of the address finished first: it keeps the entry.
            handle->Dispose();
            co_return first;
        }
        cache_[address] = asset;
        handles_[address] = std::move(handle);
    }
    // Uncached, the handle goes with this frame: the caller's pointer keeps the asset alive.
    co_return asset;
}

// Nothing is cached here: the handle travels with the asset, so the caller decides how long it is
// held. An invalid key, a failed load, or a cancellation or release during the wait gives an empty
// result.
platform::async::Task<AddressableManager::ReferenceLoad> AddressableManager::LoadReferenceAsync(platform::assets::AssetReference reference, platform::async::CancellationToken ct,
                                                                                      uint32_t kinds) {
    if (ct.IsCancellationRequested()) throw platform::async::OperationCanceledException(ct);
    if (!reference.RuntimeKeyIsValid()) co_return ReferenceLoad{};
    std::unique_ptr<platform::assets::AssetHandle<platform::assets::Asset>> handle = co_await stowly_.LoadAsAsync(reference.RuntimeKey, kinds);
    if (!ct.IsCancellationRequested() && !released_ && handle && handle->IsReady()) {
        AssetPtr asset = handle->Value();
        co_return ReferenceLoad{std::move(asset), std::move(handle)};
    }
    // A load that finished but was cancelled or overtaken by ReleaseAll is disposed without an
    // error in the log.
    if (!handle || !handle->IsReady()) log::Error("[AddressableManager] Failed to load reference: " + reference.RuntimeKey);
    if (handle) handle->Dispose();
    co_return ReferenceLoad{};
}

platform::async::Task<platform::engine::GameObject*> AddressableManager::InstantiateAsync(std::string address, platform::engine::GameObject* parent, bool inWorldSpace,
                                                                      platform::async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) throw platform::async::OperationCanceledException(ct);
    std::unique_ptr<platform::assets::InstanceHandle<platform::engine::GameObject>> handle = co_await stowly_.InstantiateAsync(address, parent, inWorldSpace, ct);
    if (!handle) co_return nullptr;
    // The instance's tag keeps the handle's identity; the handle itself lives with the instance
    // until Destroy (or the releaser of the instance's object) gives it back.
    platform::engine::GameObject* instance = handle->Value();
    // The instance pointer had to be read before this move, which leaves handle empty.
    platform::assets::HandleReleaser::Bind(*instance, std::move(handle));
    co_return instance;
}

platform::async::Task<platform::engine::GameObject*> AddressableManager::InstantiateAsync(platform::assets::AssetReference reference, platform::engine::GameObject* parent,
                                                                      bool inWorldSpace, platform::async::CancellationToken ct) {
    // Checked before the token is looked at, so an invalid reference gives null even when the
    // token is already cancelled.
    if (!reference.RuntimeKeyIsValid()) {
        log::Warning("[AddressableManager] A missing or invalid reference: nothing instantiated");
        co_return nullptr;
    }
    platform::engine::GameObject* instance = co_await InstantiateAsync(reference.RuntimeKey, parent, inWorldSpace, std::move(ct));
    co_return instance;
}

platform::async::Task<platform::engine::GameObject*> AddressableManager::InstantiateAtAsync(std::string address, Vector3 position, platform::engine::GameObject* parent,
                                                                        platform::async::CancellationToken ct) {
    platform::engine::GameObject* instance = co_await InstantiateAsync(std::move(address), parent, false, std::move(ct));
    // Placed only once the instance exists, so whatever runs during instantiation does not see
    // this position yet.
    if (instance) instance->GetTransform().SetPosition(position);
    co_return instance;
}

platform::async::Task<platform::engine::GameObject*> AddressableManager::InstantiateAtAsync(platform::assets::AssetReference reference, Vector3 position,
                                                                        platform::engine::GameObject* parent, platform::async::CancellationToken ct) {
    platform::engine::GameObject* instance = co_await InstantiateAsync(std::move(reference), parent, false, std::move(ct));
    if (instance) instance->GetTransform().SetPosition(position);
    co_return instance;
}

// No map needs updating, because instance handles are bound to their objects and do not enter
// handles_.
void AddressableManager::Destroy(platform::engine::GameObject* instance) { stowly_.Destroy(instance); }

// Tolerates an address that is already gone, as happens when ReleaseLabel reaches one that Release
// dropped earlier. The address must not refer to a string inside names_, whose entries are erased
// while it is still compared.
void AddressableManager::Forget(const std::string& address) {
    if (const auto h = handles_.find(address); h != handles_.end()) {
        h->second->Dispose();
        handles_.erase(h);
    }
    cache_.erase(address);
    // names_ is keyed by name, so finding the entries of an address takes a full scan.
    for (auto it = names_.begin(); it != names_.end();) {
        if (it->second == address) it = names_.erase(it);
        else ++it;
    }
}

// Takes an address only; unlike Lookup, it does not resolve an asset name.
void AddressableManager::Release(std::string_view key) {
    if (handles_.count(key)) Forget(std::string(key));
}

AddressableManager::AssetPtr AddressableManager::GetCachedAsset(std::string_view key, uint32_t kinds) {
    AssetPtr asset = Lookup(key, kinds);
    if (!asset) log::Warning("[AddressableManager] Not cached: " + std::string(key));
    return asset;
}

platform::async::Task<void> AddressableManager::LoadByLabelAsync(std::string label, bool useCache, int chunkSize) {
    (void)chunkSize;  // one facade request loads the whole label
    // The label's entry marks it as loaded. A load that found nothing leaves no entry, so the next
    // call asks the facade again.
    if (useCache && labelKeys_.count(label)) co_return;
    platform::assets::Stowly::Handles<platform::assets::Asset> handles = co_await stowly_.LoadByLabelAsAsync(label, ~0u);
    if (handles.empty()) co_return;
    if (released_) {
        for (auto& h : handles) h->Dispose();
        co_return;
    }
    // The pointer into labelKeys_ stays valid through the loop, which neither waits nor changes
    // that map.
    std::vector<std::string>* keys = nullptr;
    if (useCache) {
        keys = &labelKeys_[label];
        keys->clear();
    }
    for (auto& handle : handles) {
        if (!handle || !handle->IsReady()) continue;
        AssetPtr asset = handle->Value();
        const std::string address = asset->Address();
        // An address already cached stays with whoever cached it and is not listed here. If label
        // A cached x and y, and label B then brings y and z, B lists only z, and releasing B
        // leaves y cached.
        if (cache_.count(address)) {
            handle->Dispose();
            continue;
        }
        if (!useCache) continue;
        const std::string name(asset->Name());
        // The first asset to take a name keeps it: with "icon" mapped to a/icon, b/icon is
        // reachable only by its full address.
        if (const auto taken = names_.find(name); taken != names_.end() && taken->second != address)
            log::Warning("[AddressableManager] Name \"" + name + "\" of label \"" + label + "\" is taken by \"" + taken->second + "\"; \"" +
                         address + "\" is cached by its address only");
        else names_[name] = address;
        cache_[address] = std::move(asset);
        handles_[address] = std::move(handle);
        keys->push_back(address);
    }
}

void AddressableManager::ReleaseLabel(std::string_view label) {
    const auto it = labelKeys_.find(label);
    if (it == labelKeys_.end()) return;
    // Forget receives references into this list, so the label's entry can be erased only after the
    // loop.
    for (const std::string& address : it->second) Forget(address);
    labelKeys_.erase(it);
}

void AddressableManager::ReleaseAll() {
    // Nothing here clears the flag again: later loads that reach the facade dispose what they get,
    // so this belongs at the manager's end.
    released_ = true;
    for (auto& [key, handle] : handles_) handle->Dispose();
    handles_.clear();
    cache_.clear();
    names_.clear();
    labelKeys_.clear();
    stowly_.ReleaseAllPrefabs();
}

}  // namespace cb::managers
