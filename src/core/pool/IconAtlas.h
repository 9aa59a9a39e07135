#pragma once
// The port through which domain code gets icon sprites by atlas key ("Currency", "Card",
// "Relic", ...) and sprite name. The application binds it at start-up to its sprite-atlas
// service's synchronous cached lookup, which never starts a load. Static; main thread only.

#include <functional>
#include <string_view>

#include "core/pool/IconSprite.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::core {

class IconAtlas {
public:
    using Resolver = std::function<IconSpritePtr(std::string_view atlasKey, std::string_view spriteName)>;

    // The bound resolver's answer; none while nothing is bound.
    static IconSpritePtr Get(std::string_view atlasKey, std::string_view spriteName);
    // Replaces the resolver; an empty one unbinds it.
    static void Bind(Resolver get);

private:
    using Point = StaticAccessPoint<"IconAtlas", Resolver>;
};

}  // namespace cb::core
