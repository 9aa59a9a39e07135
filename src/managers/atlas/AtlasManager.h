/*
 * Declares the atlas service that callers use and its one implementation, which sits between them
 * and the asset service. Construct has to come before the first load, as it supplies the asset
 * service that loads go through. The implementation shares its caches and its table of running
 * loads between the awaiting and the immediate lookups, with no locking of its own.
 */
#pragma once
// Sprite atlases by short key. See README.md.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/pool/IconSprite.h"
#include "platform/assets/Assets.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::managers {

class IAddressableService;

using AtlasPtr = std::shared_ptr<const platform::assets::SpriteAtlas>;
using SpritePtr = std::shared_ptr<const platform::assets::AtlasSprite>;

class IAtlasService {
public:
    virtual ~IAtlasService() = default;
    // Throws OperationCanceledException if ct is already cancelled; a failed load yields null.
    virtual platform::async::Task<AtlasPtr> GetAtlasAsync(std::string key, bool useCache = true, platform::async::CancellationToken ct = {}) = 0;
    virtual platform::async::Task<SpritePtr> GetSpriteAsync(std::string key, std::string name, bool useCache = true, platform::async::CancellationToken ct = {}) = 0;
    virtual void ReleaseAtlas(std::string_view key) = 0;
    virtual void ReleaseAll() = 0;
    // Never starts a load: the answer is null when the atlas is not loaded or has no such sprite.
    virtual SpritePtr GetCachedSprite(std::string_view key, std::string_view name) = 0;
};

class AtlasManager final : public IAtlasService {
public:
    static constexpr std::string_view GROUP_PREFIX = "Common/";

    AtlasManager() = default;
    ~AtlasManager() override;
    // Injection: the asset service.
    void Construct(IAddressableService& addressable) { addressable_ = &addressable; }

    platform::async::Task<AtlasPtr> GetAtlasAsync(std::string key, bool useCache = true, platform::async::CancellationToken ct = {}) override;
    platform::async::Task<SpritePtr> GetSpriteAsync(std::string key, std::string name, bool useCache = true, platform::async::CancellationToken ct = {}) override;
    // The enumeration member's name as the sprite name ("GradeBg" sprites by Grade).
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    platform::async::Task<SpritePtr> GetSpriteAsync(std::string key, E value, std::string_view (*nameOf)(E), bool useCache = true,
                                          platform::async::CancellationToken ct = {}) {
        std::string name(nameOf(value));
        SpritePtr sprite = co_await GetSpriteAsync(std::move(key), std::move(name), useCache, std::move(ct));
        co_return sprite;
    }
    void ReleaseAtlas(std::string_view key) override;
    void ReleaseAll() override;
    SpritePtr GetCachedSprite(std::string_view key, std::string_view name) override;
    // GetCachedSprite as the icon port sees it.
    core::IconSpritePtr IconFor(std::string_view key, std::string_view name);

    // True from the start of a load until just before its waiters get the outcome.
    bool IsLoading(std::string_view key) const { return loading_.count(key) > 0; }

private:
    struct Load;
    // The weak atlas tells whether the sprite may still be handed out; the strong sprite alone
    // would not show that its atlas is gone.
    struct CachedSprite {
        std::weak_ptr<const platform::assets::SpriteAtlas> atlas;
        SpritePtr sprite;
    };

    platform::async::Task<AtlasPtr> LoadAtlasAsync(std::string key, bool useCache);
    void WarnOnce(const std::string& what, const std::string& line);

    // Null until Construct; not owned, so the service must outlive its use here.
    IAddressableService* addressable_ = nullptr;
    // Weak, so an entry does not keep its atlas in memory and may outlast it; lock it before use.
    std::map<std::string, std::weak_ptr<const platform::assets::SpriteAtlas>, std::less<>> atlasCache_;
    std::map<std::string, CachedSprite, std::less<>> spriteCache_;
    std::map<std::string, std::shared_ptr<Load>, std::less<>> loading_;
    // Holds atlas keys as well as "key/name" texts, so a missing atlas and each missing sprite are
    // reported separately.
    std::set<std::string, std::less<>> warned_;
};

}  // namespace cb::managers
