#pragma once
// The sign-in library's configuration asset: a packaged resource named "VantorelAuth" with no
// fields of its own. Nothing reads it beyond its presence.

#include <optional>

namespace cb::platform::assets {
class AssetSystem;
}

namespace cb::core {

class AuthAsset {
public:
    static constexpr const char* ResourceName = "VantorelAuth";
    // The packaged resource, or none when the content has no such resource.
    static std::optional<AuthAsset> GetAsset(platform::assets::AssetSystem& resources);
    bool IsValid() const { return true; }
};

}  // namespace cb::core
