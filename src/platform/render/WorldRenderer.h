#pragma once
// The world pass: sprite renderers and particle emitters seen through an orthographic camera,
// composed on the CPU into RGBA pixels (what the effect screenshots are), then the vignette
// over all of it. Draw order: sorting layer (its place in `sortingLayers`; a name not listed
// comes after all listed ones), then order in the layer, then scene order. A sprite's material
// (a UiMaterial next to it) is applied through the material cache; a sprite that is not in the
// content folder draws as a white quad, so its tint and effects still show.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/MaterialEffects.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::engine {
class World;
}
namespace cb::platform::anim {
class OrthographicCamera;
class Vignette;
}  // namespace cb::platform::anim

namespace cb::platform::render {

struct WorldRenderOptions {
    ui::Color background{0, 0, 0, 1};
    std::vector<std::string> sortingLayers{"Default"};
    const anim::Vignette* vignette = nullptr;
};

class WorldRenderer {
public:
    explicit WorldRenderer(std::string contentDir);
    // The camera's screen size is the picture's size.
    Pixels Render(engine::World& world, const anim::OrthographicCamera& camera, const WorldRenderOptions& options);
    const anim::MaterialTextureCache& Cache() const { return cache_; }

private:
    const anim::Image32& SpritePixels(const std::string& address);

    std::string contentDir_;
    std::unordered_map<std::string, anim::Image32> sprites_;
    anim::MaterialTextureCache cache_;
};

}  // namespace cb::platform::render
