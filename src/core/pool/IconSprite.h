#pragma once
// An icon sprite as the sprite-atlas service hands it out. The presentation's own sprite type
// stands behind it (the managers wrap theirs); domain code only passes it on to the views that
// show it, so it needs no presentation header.

#include <memory>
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

}  // namespace cb::core
