#include "core/pool/IconAtlas.h"

#include <utility>

namespace cb::core {

namespace {
IconAtlas::Resolver& Bound() {
    static IconAtlas::Resolver resolver;
    return resolver;
}
}  // namespace

IconSpritePtr IconAtlas::Get(std::string_view atlasKey, std::string_view spriteName) {
    const Resolver resolver = Bound();  // a copy: the resolver may rebind the port
    if (!resolver) return nullptr;
    return resolver(atlasKey, spriteName);
}

void IconAtlas::Bind(Resolver get) { Bound() = std::move(get); }

}  // namespace cb::core
