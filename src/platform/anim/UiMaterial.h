#pragma once
// The material of a UI graphic or world sprite: an effect and its named floats. The effects are
// computed on the CPU (MaterialEffects.h) into textures cached per sprite and quantized value:
//   Glow          "_GlowStrength" (0..1), tinted by the colour "_GlowColor"
//   Dissolve      "_Threshold" (0 whole .. 1 gone), "_Aspect" (width / height of the noise)
//   Wipe          "_Progress" (0 hidden .. 1 shown), "_Direction" (degrees; 180 wipes from the left)
//   GradientSweep "_Offset" (-1..1 position of the light band), "_Width"
//   Outline       "_OutlineWidth" (pixels), coloured by "_OutlineColor"
//   Iris          "_Progress" (radius of the opening in units of the rectangle's height),
//                 "_Center" (a vector: the opening's centre, 0..1 from the lower left),
//                 "_Aspect" (width / height), "_Smooth" (half the width of the soft edge)
//   WaveDissolve  "_Progress" (0 whole .. 1 gone): a wavy front rising from the bottom
// A vector property is two floats, its name with ".x" and ".y" (SetVector, GetVector).
// A float the effect does not have is not a property of the material: HasFloat is false and
// SetFloat is ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::anim {

enum class MaterialEffect { None = 0, Glow = 1, Dissolve = 2, Wipe = 3, GradientSweep = 4, Outline = 5, Iris = 6, WaveDissolve = 7 };

class UiMaterial final : public engine::CloneableComponent<UiMaterial> {
public:
    explicit UiMaterial(MaterialEffect effect = MaterialEffect::None);

    MaterialEffect Effect() const { return effect_; }
    // Another effect, with its floats at their starting values (no change for the same one).
    void SetEffect(MaterialEffect effect);
    bool HasFloat(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    bool HasVector(std::string_view name) const;
    Vector2 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, Vector2 value);
    ui::Color EffectColor() const { return color_; }
    void SetEffectColor(ui::Color c);
    // Counts changes, so a renderer knows when to look up its texture again.
    uint64_t Version() const { return version_; }
    const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

private:
    MaterialEffect effect_;
    std::vector<std::pair<std::string, float>> floats_;
    ui::Color color_ = ui::Color::White();
    uint64_t version_ = 0;
};

}  // namespace cb::platform::anim
