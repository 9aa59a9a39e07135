#pragma once
// The icon port over the atlases the package ships ("Common/<key>.atlas.json"): all of them are
// read once, before anything asks, and every answer after that is at once, so an icon asked for
// by a battle's first frame is there (the window draws the sprites from the same atlases). An
// icon is one object per sprite, handed out again for every ask.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/pool/IconSprite.h"
#include "platform/base/Result.h"

namespace cb::app {

class PackagedIcons {
public:
    // Every atlas in the package's Common folder; the first one that cannot be read fails it.
    static Result<std::unique_ptr<PackagedIcons>> Load(const std::filesystem::path& package);

    // The sprite of that name in the atlas "Common/<key>"; none when either is missing.
    core::IconSpritePtr Get(std::string_view key, std::string_view name) const;
    size_t AtlasCount() const { return atlases_.size(); }

    // While it lives, core::IconAtlas answers from these icons (which must outlive it).
    class Binding {
    public:
        explicit Binding(const PackagedIcons& icons);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
    };

private:
    // By atlas key, then sprite name.
    std::map<std::string, std::map<std::string, core::IconSpritePtr, std::less<>>, std::less<>> atlases_;
};

}  // namespace cb::app
