#pragma once
// An icon sprite as the sprite-atlas service hands it out. The presentation's own sprite type
// stands behind it (the managers wrap theirs); domain code only passes it on to the views that
// show it, so it needs no presentation header.

#include <memory>
#include <string>
#include <string_view>

namespace cb::core {

class IIconSprite {
public:
    virtual ~IIconSprite() = default;
    virtual std::string_view Name() const = 0;
    // The address of the atlas that holds it ("Common/EnemyBehavior"); empty when not known.
    virtual std::string_view AtlasAddress() const { return {}; }
};

using IconSpritePtr = std::shared_ptr<const IIconSprite>;

// Where the renderer finds the icon: "<atlas>/<name>" when the icon knows its atlas, else its
// bare name. A view whose own atlas service has not cached the atlas yet still names the sprite
// fully, so the drawing can read it from the atlas itself.
inline std::string IconSpriteAddress(const IIconSprite& icon) {
    if (icon.AtlasAddress().empty()) return std::string(icon.Name());
    std::string address(icon.AtlasAddress());
    address += '/';
    address += icon.Name();
    return address;
}

}  // namespace cb::core
