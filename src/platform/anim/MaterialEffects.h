#pragma once
// The UI materials' effects, computed on the CPU: a sprite's pixels in, the effect's pixels out
// (same size). `MaterialTextureCache` keeps each result by sprite, effect, colour and floats
// quantized to 1/64, so an animated value only computes a new texture when it moves a step.
//   Glow          adds a tinted, blurred silhouette of the sprite's alpha (x _GlowStrength)
//   Dissolve      drops pixels whose value noise is below _Threshold; a thin edge above it
//                 takes the effect colour; _Aspect stretches the noise with the rectangle
//   Wipe          keeps pixels whose position along _Direction is within _Progress
//   GradientSweep adds a diagonal light band at _Offset, _Width wide
//   Outline       draws the effect colour around the opaque shape, _OutlineWidth pixels wide
//   Iris          clears a circle of radius _Progress (in heights) around _Center, with a
//                 soft rim from _Smooth inside to _Smooth outside; _Aspect keeps it round
//   WaveDissolve  drops the pixels below a wavy front that rises with _Progress; a thin band
//                 above the front takes the effect colour

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/anim/UiMaterial.h"

namespace cb::platform::anim {

// Row-major, top row first, 0xRRGGBBAA per pixel (straight alpha).
struct Image32 {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;
};

// The float quantization step of the cache (values are rounded to it before the effect).
inline constexpr float kMaterialStep = 1.0f / 64.0f;

Image32 ApplyMaterial(const Image32& source, const UiMaterial& material);

class MaterialTextureCache {
public:
    // The effect of `material` on `source` (known to the cache as `sprite`).
    std::shared_ptr<const Image32> Get(const std::string& sprite, const Image32& source, const UiMaterial& material);
    int Size() const { return static_cast<int>(entries_.size()); }
    int Computed() const { return computed_; }
    void Clear() { entries_.clear(); }
    // Most results kept; when a new one would pass it, the cache starts over (values that keep
    // moving, a colour animated along with the effect, cannot grow it without end).
    void SetCapacity(int entries) { capacity_ = entries < 1 ? 1 : entries; }

private:
    using Key = std::tuple<std::string, int, uint32_t, std::vector<int32_t>>;
    std::map<Key, std::shared_ptr<const Image32>> entries_;
    int computed_ = 0;
    int capacity_ = 512;
};

}  // namespace cb::platform::anim
