#include "core/pool/IconAtlas.h"

#include <utility>

namespace cb::core {


IconSpritePtr IconAtlas::Get(std::string_view atlasKey, std::string_view spriteName) {
    const Resolver resolver = Point::Get();  // a copy: the resolver may rebind the port
    if (!resolver) return nullptr;
    return resolver(atlasKey, spriteName);
}

void IconAtlas::Bind(Resolver get) { Point::Bind(std::move(get)); }

}  // namespace cb::core
