#pragma once
// Builds the effects sampler scene from its document (content/effects/EffectsSampler.json; the
// format is in README.md): a camera, sprites with their animator states and materials, seeded
// particle emitters and the vignette, so one document shows every effect at once. A failure
// names the file and the JSON path; nothing is built then.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/UiMaterial.h"
#include "platform/base/Result.h"

namespace cb::platform::engine {
class World;
class GameObject;
}  // namespace cb::platform::engine

namespace cb::platform::anim {

class OrthographicCamera;
class Vignette;

struct EffectsSamplerScene {
    engine::GameObject* root = nullptr;
    OrthographicCamera* camera = nullptr;
    Vignette* vignette = nullptr;  // owned by the root's PostProcessVolume
    std::vector<std::string> sortingLayers;
};

Result<EffectsSamplerScene> BuildEffectsSampler(engine::World& world, std::string_view json, std::string_view file);

// What prefab documents take from this format too: an emitter's "settings" object
// from its JSON text (a failure names the JSON path below path, or none for an empty path), and a material effect by name.
Result<ParticleSettings> ParseParticleSettings(std::string_view json, std::string_view path);
Result<MaterialEffect> MaterialEffectNamed(std::string_view name);

}  // namespace cb::platform::anim
