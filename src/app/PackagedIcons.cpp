/*
 * Turns the sprite atlases of the package's Common folder into two in-memory maps that share the
 * same atlas keys, and answers look-ups from them. Load fills both in one pass: the parsed sheets
 * serve the sprite-atlas calls, and small name-and-address objects serve the icon port through
 * Get. Nothing here writes to the maps afterwards, so the asynchronous calls have nothing to
 * await. A Binding routes core::IconAtlas to Get for as long as it lives, so it needs a loaded
 * object first.
 */
#include "app/PackagedIcons.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/pool/IconAtlas.h"
#include "platform/assets/Assets.h"

namespace cb::app {
namespace {

constexpr std::string_view kGroup = "Common";
constexpr std::string_view kAtlasSuffix = ".atlas.json";

class PackagedIcon final : public core::IIconSprite {
public:
    PackagedIcon(std::string name, std::string atlas) : name_(std::move(name)), atlas_(std::move(atlas)) {}
    std::string_view Name() const override { return name_; }
    std::string_view AtlasAddress() const override { return atlas_; }

private:
    std::string name_;
    // The full address such as "Common/UIIcon", not the bare key the maps use.
    std::string atlas_;
};

}  // namespace

Result<std::unique_ptr<PackagedIcons>> PackagedIcons::Load(const std::filesystem::path& package) {
    using R = Result<std::unique_ptr<PackagedIcons>>;
    auto icons = std::make_unique<PackagedIcons>();
    const std::filesystem::path folder = package / kGroup;
    std::error_code ec;
    // A package without the folder is no failure: the result is an empty set, and every look-up
    // then answers null.
    if (!std::filesystem::is_directory(folder, ec)) return R::Success(std::move(icons));
    // In name order, so a failure names the same file every time.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The strict size test skips a file named just ".atlas.json", which would give an empty
        // key.
        if (entry.is_regular_file() && name.size() > kAtlasSuffix.size() && name.ends_with(kAtlasSuffix)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        const std::string file = path.filename().string();
        // "UIIcon.atlas.json" has 17 characters and the suffix 11, so the key is the first 6,
        // "UIIcon", and the address "Common/UIIcon".
        const std::string key = file.substr(0, file.size() - kAtlasSuffix.size());
        const std::string address = std::string(kGroup) + "/" + key;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto atlas = platform::assets::ParseAtlas(address, std::string(kGroup) + "/" + file, text.str(), package.string());
        if (!atlas.Ok()) return R::FailureOf(atlas);
        // The atlas is well formed (its texture and every rectangle checked): its sprites' names.
        icons->sheets_[key] = atlas.Value;
        // Indexing creates the entry even when no sprite follows, so AtlasCount includes an atlas
        // without sprites.
        auto& sprites = icons->atlases_[key];
        const nlohmann::json doc = nlohmann::json::parse(text.str());
        for (const auto& [name, rect] : doc["sprites"].items())
            if (atlas.Value->GetSprite(name)) sprites.emplace(name, std::make_shared<PackagedIcon>(name, address));
    }
    return R::Success(std::move(icons));
}

core::IconSpritePtr PackagedIcons::Get(std::string_view key, std::string_view name) const {
    const auto atlas = atlases_.find(key);
    if (atlas == atlases_.end()) return nullptr;
    const auto sprite = atlas->second.find(name);
    return sprite == atlas->second.end() ? nullptr : sprite->second;
}

managers::AtlasPtr PackagedIcons::Atlas(std::string_view key) const {
    const auto it = sheets_.find(key);
    return it == sheets_.end() ? nullptr : it->second;
}

platform::async::Task<managers::AtlasPtr> PackagedIcons::GetAtlasAsync(std::string key, bool, platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    co_return Atlas(key);
}

// The flag is ignored, as in GetAtlasAsync; a cancelled token throws before the look-up.
platform::async::Task<managers::SpritePtr> PackagedIcons::GetSpriteAsync(std::string key, std::string name, bool,
                                                                         platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    co_return GetCachedSprite(key, name);
}

// Answers with the sheet's own sprite, whereas Get hands out the name-and-address object made in
// Load.
managers::SpritePtr PackagedIcons::GetCachedSprite(std::string_view key, std::string_view name) {
    const managers::AtlasPtr atlas = Atlas(key);
    return atlas ? atlas->GetSprite(name) : nullptr;
}

PackagedIcons::Binding::Binding(const PackagedIcons& icons) {
    core::IconAtlas::Bind([&icons](std::string_view key, std::string_view name) { return icons.Get(key, name); });
}

// Binds an empty function instead of restoring an earlier one, so two bindings must not overlap.
PackagedIcons::Binding::~Binding() { core::IconAtlas::Bind({}); }

}  // namespace cb::app
