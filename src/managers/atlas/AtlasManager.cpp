/*
 * Finds sprite atlases and their sprites by short key, on top of the asset service. The awaiting
 * path goes from GetSpriteAsync through GetAtlasAsync to LoadAtlasAsync, and callers that ask for
 * the same key while it loads share one load. GetCachedSprite is the immediate path and works only
 * with what is already loaded. Both paths fill the same two caches, which watch atlases through
 * weak pointers, so a cached entry counts only while its atlas is still alive.
 */
#include "managers/atlas/AtlasManager.h"

#include "managers/assets/IAddressableService.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::managers {

namespace {

// Both getters read through the sprite without a null check, so an icon must be built on a real
// sprite, as IconFor does.
class AtlasIcon final : public core::IIconSprite {
public:
    explicit AtlasIcon(SpritePtr sprite) : sprite_(std::move(sprite)) {}
    std::string_view Name() const override { return sprite_->name; }
    std::string_view AtlasAddress() const override { return sprite_->atlasAddress; }

private:
    SpritePtr sprite_;
};

}  // namespace

// One load under way, shared by the map entry, the running coroutine and each waiter.
struct AtlasManager::Load {
    platform::async::CompletionSource<AtlasPtr> done;
};

AtlasManager::~AtlasManager() = default;

// The set remembers what was reported for the manager's whole life; the release methods do not
// clear it.
void AtlasManager::WarnOnce(const std::string& what, const std::string& line) {
    if (warned_.insert(what).second) log::Warning(line);
}

// The token is looked at only on entry and is not handed to the load, since other callers may be
// waiting on the same one.
platform::async::Task<AtlasPtr> AtlasManager::GetAtlasAsync(std::string key, bool useCache, platform::async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) throw platform::async::OperationCanceledException(ct);
    if (useCache)
        if (const auto it = atlasCache_.find(key); it != atlasCache_.end())
            if (AtlasPtr live = it->second.lock()) co_return live;
    std::shared_ptr<Load> load;
    if (const auto it = loading_.find(key); it != loading_.end()) {
        load = it->second;
    } else {
        load = std::make_shared<Load>();
        // The entry goes in before the load runs: a load that finishes without suspending erases
        // it at once, and an entry added afterwards would stay behind.
        loading_.emplace(key, load);
        // The lambda captures nothing and takes its state as parameters, because a coroutine
        // copies parameters into its frame, while captures would die with the lambda object at the
        // end of this block.
        auto run = [](AtlasManager* self, std::shared_ptr<Load> l, std::string k, bool cache) -> platform::async::Task<void> {
            try {
                AtlasPtr atlas = co_await self->LoadAtlasAsync(k, cache);
                // The entry goes before the result is set, so a waiter that resumes at once no
                // longer finds this load. Comparing with l makes sure the load removes only its
                // own entry.
                if (const auto it = self->loading_.find(k); it != self->loading_.end() && it->second == l) self->loading_.erase(it);
                l->done.SetResult(std::move(atlas));
            } catch (...) {
                // Same order on failure; the exception travels through done to the waiters instead
                // of ending in the forgotten task.
                if (const auto it = self->loading_.find(k); it != self->loading_.end() && it->second == l) self->loading_.erase(it);
                l->done.SetException(std::current_exception());
            }
        };
        run(this, load, key, useCache).Forget();
    }
    platform::async::Task<AtlasPtr> wait = load->done.Task();
    AtlasPtr atlas = co_await wait;
    co_return atlas;
}

// A load that fails yields null, while a missing Construct throws. useCache governs only
// atlasCache_ here: the asset service is asked to cache in either case.
platform::async::Task<AtlasPtr> AtlasManager::LoadAtlasAsync(std::string key, bool useCache) {
    if (!addressable_) throw std::logic_error("[AtlasManager] Construct was not called");
    std::shared_ptr<const platform::assets::SpriteAtlas> atlas = co_await addressable_->LoadAsync<platform::assets::SpriteAtlas>(std::string(GROUP_PREFIX) + key, true);
    if (!atlas) {
        log::Error("[AtlasManager] Atlas Load Failed: " + key);
        co_return nullptr;
    }
    if (useCache) {
        atlasCache_[key] = atlas;
    }
    co_return atlas;
}

platform::async::Task<SpritePtr> AtlasManager::GetSpriteAsync(std::string key, std::string name, bool useCache, platform::async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) throw platform::async::OperationCanceledException(ct);
    const std::string cacheKey = key + "/" + name;
    // The sprite is held strongly but is reused only while its atlas lives; otherwise the atlas is
    // fetched again and the entry replaced.
    if (useCache)
        if (const auto it = spriteCache_.find(cacheKey); it != spriteCache_.end() && !it->second.atlas.expired()) co_return it->second.sprite;
    AtlasPtr atlas = co_await GetAtlasAsync(key, useCache, ct);
    if (!atlas) co_return nullptr;
    SpritePtr sprite = atlas->GetSprite(name);
    if (!sprite) {
        log::Warning("[AtlasManager] Sprite Not Found: " + key + " -> " + name);
        co_return nullptr;
    }
    if (useCache) spriteCache_[cacheKey] = CachedSprite{atlas, sprite};
    co_return sprite;
}

SpritePtr AtlasManager::GetCachedSprite(std::string_view key, std::string_view name) {
    const std::string cacheKey = std::string(key) + "/" + std::string(name);
    if (const auto it = spriteCache_.find(cacheKey); it != spriteCache_.end()) {
        // A sprite of an atlas that was released since is not handed out.
        if (!it->second.atlas.expired()) return it->second.sprite;
        // Dropping the stale entry lets the steps below rebuild it if the atlas has been loaded
        // again.
        spriteCache_.erase(it);
    }
    AtlasPtr atlas;
    if (const auto it = atlasCache_.find(key); it != atlasCache_.end()) atlas = it->second.lock();
    if (!atlas && addressable_) {
        // The lookup uses the bare key, without GROUP_PREFIX, so it depends on the asset service
        // knowing the atlas by its own name. Peeking leaves the report of a miss to WarnOnce.
        atlas = std::dynamic_pointer_cast<const platform::assets::SpriteAtlas>(addressable_->PeekCachedAsset(key, platform::assets::KindsOf<platform::assets::SpriteAtlas>()));
        if (!atlas) {
            WarnOnce(std::string(key), "[AtlasManager] Atlas not loaded: " + std::string(key));
            return nullptr;
        }
        atlasCache_[std::string(key)] = atlas;
    }
    // Reached with no atlas only before Construct, and then without a warning.
    if (!atlas) return nullptr;
    SpritePtr sprite = atlas->GetSprite(name);
    if (!sprite) {
        WarnOnce(cacheKey, "[AtlasManager] Sprite Not Found: " + std::string(key) + " -> " + std::string(name));
        return nullptr;
    }
    spriteCache_[cacheKey] = CachedSprite{atlas, sprite};
    return sprite;
}

core::IconSpritePtr AtlasManager::IconFor(std::string_view key, std::string_view name) {
    SpritePtr sprite = GetCachedSprite(key, name);
    return sprite ? std::make_shared<const AtlasIcon>(std::move(sprite)) : nullptr;
}

void AtlasManager::ReleaseAtlas(std::string_view key) {
    if (const auto it = atlasCache_.find(key); it != atlasCache_.end()) {
        atlasCache_.erase(it);
        if (addressable_) addressable_->Release(std::string(GROUP_PREFIX) + std::string(key));
    }
    // The slash keeps similar keys apart: releasing "Card" drops "Card/x" but leaves "Cards/x".
    const std::string prefix = std::string(key) + "/";
    for (auto it = spriteCache_.begin(); it != spriteCache_.end();) {
        if (it->first.starts_with(prefix)) it = spriteCache_.erase(it);
        else ++it;
    }
}

// Forgets only this manager's own entries; unlike ReleaseAtlas, it does not call the asset
// service.
void AtlasManager::ReleaseAll() {
    atlasCache_.clear();
    spriteCache_.clear();
}

}  // namespace cb::managers
