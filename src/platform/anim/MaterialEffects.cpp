/*
 * Turns a sprite's pixels into an effect's pixels on the CPU and caches the results. ApplyMaterial
 * copies the source, then the case of the material's effect rewrites the copy pixel by pixel.
 * Effects that look at neighbours read them from the untouched source. MaterialTextureCache::Get
 * rounds the floats to the same step as the effects do, so equal keys mean equal floats, and it
 * calls ApplyMaterial only for a new key.
 */
#include "platform/anim/MaterialEffects.h"

#include <algorithm>
#include <cmath>

namespace cb::platform::anim {

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Unpack(uint32_t v) {
    return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
            static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

// The clamp lets effects add light past 1: a channel at 1.3 packs as 255 and does not spill into
// the next one. Rounding makes Unpack followed by Pack give back the same bytes.
uint32_t Pack(Rgba c) {
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Rounds to the nearest 1/64, halves away from zero, like the lround in MaterialTextureCache::Get:
// 0.3 becomes 19/64 = 0.296875. An effect that read a float without this could differ between two
// materials that share a cache entry.
float Quantized(float v) { return std::round(v / kMaterialStep) * kMaterialStep; }

// Smooth value noise over a lattice of `cells` per unit, from an integer hash (portable).
float Hash01(int32_t x, int32_t y) {
    // Unsigned, so the multiplications wrap by definition; signed overflow would be undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // 24 bits fit a float exactly, and dividing by the largest of them makes both 0 and 1 possible
    // results.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

// Blends the hashes of the four lattice corners around the point, across x and then y. floor picks
// the cell, since a plain cast would round negative coordinates towards 0 and leave a negative
// fraction.
float ValueNoise(float x, float y) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep: the slope is 0 at the lattice lines, so neighbouring cells meet without a
    // crease; 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Hash01(ix, iy), b = Hash01(ix + 1, iy), c = Hash01(ix, iy + 1), d = Hash01(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Outside the image counts as transparent, so glow and outline can sample past the border.
float AlphaAt(const Image32& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
    return static_cast<float>(img.rgba[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] & 0xff) / 255.0f;
}

}  // namespace

// rgba must hold width x height pixels, as they are indexed without a check. An image with no area
// comes back as a plain copy.
Image32 ApplyMaterial(const Image32& src, const UiMaterial& m) {
    Image32 out = src;
    const int w = src.width, h = src.height;
    if (w <= 0 || h <= 0) return out;
    const ui::Color tint = m.EffectColor();
    auto at = [&](int x, int y) -> uint32_t& { return out.rgba[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; };
    switch (m.Effect()) {
        case MaterialEffect::None: break;
        case MaterialEffect::Glow: {
            const float strength = Quantized(m.GetFloat("_GlowStrength"));
            // The blur reaches a twelfth of the shorter side, at least 1 pixel, and samples a grid
            // in steps of half that: 64x64 gives radius 5, step 2 and 6x6 = 36 samples. The
            // growing step keeps large sprites from costing more samples per pixel.
            const int radius = std::max(1, std::min(w, h) / 12);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float sum = 0;
                    int n = 0;
                    for (int dy = -radius; dy <= radius; dy += std::max(1, radius / 2))
                        for (int dx = -radius; dx <= radius; dx += std::max(1, radius / 2)) {
                            sum += AlphaAt(src, x + dx, y + dy);
                            ++n;
                        }
                    const float glow = std::clamp(sum / static_cast<float>(n) * strength, 0.0f, 1.0f) * tint.a;
                    Rgba p = Unpack(at(x, y));
                    // Inside the shape the glow only lightens; around it, it is the glow.
                    const float inner = glow * 0.3f;
                    p.r += tint.r * inner;
                    p.g += tint.g * inner;
                    p.b += tint.b * inner;
                    if (p.a < glow) {
                        // Outside the shape the glow itself shows.
                        p.r = std::max(p.r, tint.r);
                        p.g = std::max(p.g, tint.g);
                        p.b = std::max(p.b, tint.b);
                        p.a = glow;
                    }
                    at(x, y) = Pack(p);
                }
            break;
        }
        case MaterialEffect::Dissolve: {
            const float threshold = Quantized(m.GetFloat("_Threshold"));
            const float aspect = std::max(0.01f, Quantized(m.GetFloat("_Aspect")));
            constexpr float kEdge = 0.06f;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    const float noise = ValueNoise(u * 8.0f * aspect, v * 8.0f);
                    Rgba p = Unpack(at(x, y));
                    // The noise can be exactly 1, so a full threshold is tested on its own. At 0
                    // nothing is dropped and no edge is drawn.
                    if (threshold >= 1.0f || noise < threshold) {
                        p.a = 0;
                    } else if (threshold > 0 && noise < threshold + kEdge) {
                        p = {tint.r, tint.g, tint.b, p.a};
                    }
                    at(x, y) = Pack(p);
                }
            break;
        }
        case MaterialEffect::Wipe: {
            const float progress = Quantized(m.GetFloat("_Progress"));
            const float radians = Quantized(m.GetFloat("_Direction")) * 0.017453292519943295f;
            // Pixels are kept from the side the direction points away from.
            const float dx = -std::cos(radians), dy = -std::sin(radians);
            const float span = std::fabs(dx) + std::fabs(dy);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
                    const float v = 0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    // Dividing by span puts the extreme corners at 0 and 1: at 45 degrees dx and
                    // dy are -0.707 and span is 1.414, so the top right corner gives 0 and the
                    // bottom left 1.
                    const float along = (u * dx + v * dy) / span + 0.5f;  // 0..1 across the sprite
                    if (along > progress) at(x, y) &= 0xffffff00u;
                }
            break;
        }
        case MaterialEffect::GradientSweep: {
            const float offset = Quantized(m.GetFloat("_Offset"));
            const float width = std::max(0.01f, Quantized(m.GetFloat("_Width")));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                    const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    // Runs from -1 at the bottom left corner to 1 at the top right.
                    const float t = u + v - 1.0f;
                    // Falls off linearly to 0 at _Width on either side: offset 0, width 0.25 and t
                    // 0.125 give half of tint.a. The pixel's alpha is left alone, so transparent
                    // pixels stay transparent.
                    const float light = std::max(0.0f, 1.0f - std::fabs(t - offset) / width) * tint.a;
                    if (light <= 0) continue;
                    Rgba p = Unpack(at(x, y));
                    p.r += tint.r * light;
                    p.g += tint.g * light;
                    p.b += tint.b * light;
                    at(x, y) = Pack(p);
                }
            break;
        }
        case MaterialEffect::Outline: {
            // Whole pixels only: 1.5 draws 2, and a width that rounds to 0 leaves the sprite as it
            // is.
            const int radius = static_cast<int>(std::lround(Quantized(m.GetFloat("_OutlineWidth"))));
            if (radius <= 0) break;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (AlphaAt(src, x, y) >= 0.5f) continue;
                    bool near = false;
                    // The search reads src, not out; otherwise fresh outline pixels would count as
                    // shape and the outline would spread.
                    for (int dy = -radius; dy <= radius && !near; ++dy)
                        for (int dx = -radius; dx <= radius && !near; ++dx)
                            near = dx * dx + dy * dy <= radius * radius && AlphaAt(src, x + dx, y + dy) >= 0.5f;
                    if (near) at(x, y) = Pack({tint.r, tint.g, tint.b, tint.a});
                }
            break;
        }
        case MaterialEffect::Iris: {
            // Clear inside the circle of radius _Progress (in heights) around _Center, the
            // sprite outside it, and a smooth ramp from _Smooth inside the rim to _Smooth
            // outside it.
            const float progress = Quantized(m.GetFloat("_Progress"));
            const float cx = Quantized(m.GetFloat("_Center.x")), cy = Quantized(m.GetFloat("_Center.y"));
            const float aspect = std::max(0.01f, Quantized(m.GetFloat("_Aspect")));
            const float smooth = std::max(0.0f, Quantized(m.GetFloat("_Smooth")));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                    const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    const float dx = (u - cx) * aspect, dy = v - cy;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    float cover = 1.0f;
                    // With progress 0.5 and smooth 0.125, d 0.375 gives 0, 0.5 gives 0.5 and 0.625
                    // gives 1. A smooth of 0 must stay out of the division and gives a hard rim.
                    if (smooth > 0) cover = std::clamp((d - (progress - smooth)) / (2 * smooth), 0.0f, 1.0f);
                    else cover = d >= progress ? 1.0f : 0.0f;
                    cover = cover * cover * (3 - 2 * cover);
                    if (cover >= 1.0f) continue;
                    Rgba p = Unpack(at(x, y));
                    p.a *= cover;
                    at(x, y) = Pack(p);
                }
            break;
        }
        case MaterialEffect::WaveDissolve: {
            // A front rises from the bottom edge (0) past the top (1), swaying as a wave, with
            // a little noise on its rim; below it the sprite is gone, its alpha comes back over
            // a short soft band above the front (so a scaled-up texture shows no steps), and a
            // band above that fades from the effect colour to the sprite.
            const float progress = Quantized(m.GetFloat("_Progress"));
            constexpr float kWave = 0.05f, kGrain = 0.03f, kSoft = 0.015f, kEdge = 0.05f;
            constexpr float kSpan = 1.0f + 2.0f * (kWave + kGrain) + kEdge;
            // Sway and grain shift a pixel by up to 0.08. Progress 0 puts the front at -0.13, a
            // whole edge band below the lowest pixel; progress 1 puts it at 1.08, past the
            // highest. kSpan is built from the same constants, so both ends hold when one changes.
            const float front = progress * kSpan - (kWave + kGrain + kEdge);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                    const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                    const float wave = kWave * std::sin(u * 6.2831853f * 1.5f) + kGrain * (ValueNoise(u * 12.0f, v * 12.0f) - 0.5f) * 2.0f;
                    const float above = v + wave - front;
                    if (progress <= 0.0f || above >= kEdge) continue;
                    Rgba p = Unpack(at(x, y));
                    if (progress >= 1.0f || above <= 0.0f) {
                        p.a = 0;
                    } else {
                        const float k = above / kEdge;  // 0 at the front .. 1 at the band's top
                        p = {tint.r + (p.r - tint.r) * k, tint.g + (p.g - tint.g) * k, tint.b + (p.b - tint.b) * k,
                             p.a * std::min(1.0f, above / kSoft)};
                    }
                    at(x, y) = Pack(p);
                }
            break;
        }
    }
    return out;
}

// The source's pixels are not part of the key: if they change under the same sprite name, the old
// image is returned until the entries are cleared.
std::shared_ptr<const Image32> MaterialTextureCache::Get(const std::string& sprite, const Image32& source, const UiMaterial& material) {
    std::vector<int32_t> floats;
    floats.reserve(material.Floats().size());
    // Values enter the key without their names, so it relies on materials of one effect listing
    // the same floats in the same order.
    for (const auto& [name, v] : material.Floats()) floats.push_back(static_cast<int32_t>(std::lround(v / kMaterialStep)));
    const ui::Color c = material.EffectColor();
    const uint32_t color = Pack({c.r, c.g, c.b, c.a});
    Key key{sprite, static_cast<int>(material.Effect()), color, std::move(floats)};
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;
    ++computed_;
    // Clearing drops only the cache's own references; images that callers still hold live on
    // through their shared_ptr.
    if (static_cast<int>(entries_.size()) >= capacity_) entries_.clear();
    auto image = std::make_shared<const Image32>(ApplyMaterial(source, material));
    entries_.emplace(std::move(key), image);
    return image;
}

}  // namespace cb::platform::anim
