#pragma once
// The icon port over the atlases the package ships ("Common/<key>.atlas.json"): all of them are
// read once, before anything asks, and every answer after that is at once, so an icon asked for
// by a battle's first frame is there (the window draws the sprites from the same atlases). An
// icon is one object per sprite, handed out again for every ask. The same atlases serve the card
// faces' art as a sprite-atlas service whose every atlas is loaded already.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/pool/IconSprite.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/base/Result.h"

namespace cb::app {

class PackagedIcons final : public managers::IAtlasService {
public:
    // Every atlas in the package's Common folder; the first one that cannot be read fails it.
    static Result<std::unique_ptr<PackagedIcons>> Load(const std::filesystem::path& package);

    // The sprite of that name in the atlas "Common/<key>"; none when either is missing.
    core::IconSpritePtr Get(std::string_view key, std::string_view name) const;
    size_t AtlasCount() const { return atlases_.size(); }

    // The sprite-atlas service over the same atlases: loads complete at once; nothing is released.
    platform::async::Task<managers::AtlasPtr> GetAtlasAsync(std::string key, bool useCache, platform::async::CancellationToken ct) override;
    platform::async::Task<managers::SpritePtr> GetSpriteAsync(std::string key, std::string name, bool useCache,
                                                              platform::async::CancellationToken ct) override;
    void ReleaseAtlas(std::string_view) override {}
    void ReleaseAll() override {}
    managers::SpritePtr GetCachedSprite(std::string_view key, std::string_view name) override;

    // While it lives, core::IconAtlas answers from these icons (which must outlive it).
    class Binding {
    public:
        explicit Binding(const PackagedIcons& icons);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
    };

private:
    managers::AtlasPtr Atlas(std::string_view key) const;

    // By atlas key, then sprite name.
    std::map<std::string, std::map<std::string, core::IconSpritePtr, std::less<>>, std::less<>> atlases_;
    std::map<std::string, managers::AtlasPtr, std::less<>> sheets_;
};

}  // namespace cb::app
