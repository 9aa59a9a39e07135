/*
 * Draws a world into a picture on the CPU, one output pixel at a time. Render gathers the active
 * sprites and emitters of the loaded scenes, sorts them back to front, and for each one walks the
 * pixels it may cover, blending into a float buffer that is packed to bytes only at the end.
 * Sprites are sampled backwards: a screen pixel is carried into the sprite's own frame to find its
 * texel. Plain pixels and material results are cached in the renderer, so they outlive a single
 * Render.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/anim/Camera.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/UiMaterial.h"
#include "platform/anim/Vignette.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace cb::platform::render {

namespace {

// Row 0 is the top of the picture. Colours stay floats between layers, so many faint ones add up
// without a rounding loss at each.
struct Canvas {
    int w, h;
    std::vector<float> px;  // r, g, b per pixel, opaque
    // Source over destination with straight alpha: 0.2 under 1.0 at alpha 0.25 gives 0.4. Pixels
    // outside the picture are dropped here, which lets the callers loop over bounds that hang over
    // the edge.
    void Blend(int x, int y, float r, float g, float b, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        float* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        p[0] += (r - p[0]) * a;
        p[1] += (g - p[1]) * a;
        p[2] += (b - p[2]) * a;
    }
};

// Exactly one of sprite and emitter is set. The pointers are borrowed from the world for the
// length of one Render.
struct DrawItem {
    int layer = 0;
    int order = 0;
    size_t sceneIndex = 0;
    const anim::SpriteRenderer* sprite = nullptr;
    const anim::ParticleEmitter* emitter = nullptr;
};

// Texels are packed as 0xRRGGBBAA, so shift 24 reads red and shift 0 alpha.
float Channel(uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xff) / 255.0f; }

// Clamping comes before rounding, so a colour above 1 saturates and cannot spill into the
// neighbouring channel: 1.5 gives 255, 0.5 gives 128.
uint32_t Byte(float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

uint32_t PackColor(ui::Color c) { return Byte(c.r) << 24 | Byte(c.g) << 16 | Byte(c.b) << 8 | Byte(c.a); }

uint32_t Tint(uint32_t texel, ui::Color c) {
    return PackColor({Channel(texel, 24) * c.r, Channel(texel, 16) * c.g, Channel(texel, 8) * c.b, Channel(texel, 0) * c.a});
}

}  // namespace

WorldRenderer::WorldRenderer(std::string contentDir) : contentDir_(std::move(contentDir)) {}

const anim::Image32& WorldRenderer::SpritePixels(const std::string& address) {
    auto it = sprites_.find(address);
    if (it != sprites_.end()) return it->second;
    anim::Image32 img;
    // An address that leaves the content folder is not read.
    const bool inside = !address.empty() && address.find("..") == std::string::npos && address.front() != '/';
    if (inside)
        if (auto png = LoadPng(contentDir_ + "/" + address + ".png")) img = {png->width, png->height, std::move(png->rgba)};
    if (img.width == 0) img = {32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFFu)};
    return sprites_.emplace(address, std::move(img)).first->second;
}

Pixels WorldRenderer::Render(engine::World& world, const anim::OrthographicCamera& camera, const WorldRenderOptions& options) {
    const Vector2 screen = camera.ScreenSize();
    // A fractional screen size is cut down: 640.9 becomes 640 pixels.
    Canvas canvas{static_cast<int>(screen.x), static_cast<int>(screen.y), {}};
    canvas.px.resize(static_cast<size_t>(canvas.w) * static_cast<size_t>(canvas.h) * 3);
    for (size_t i = 0; i < canvas.px.size(); i += 3) {
        canvas.px[i] = options.background.r;
        canvas.px[i + 1] = options.background.g;
        canvas.px[i + 2] = options.background.b;
    }
    // Unlisted names share one index, the list's length, and so are ordered among themselves by
    // sorting order alone.
    auto layerOf = [&](const std::string& name) {
        auto it = std::find(options.sortingLayers.begin(), options.sortingLayers.end(), name);
        return static_cast<int>(it - options.sortingLayers.begin());
    };
    std::vector<DrawItem> items;
    for (engine::Scene* scene : world.LoadedScenes())
        for (engine::GameObject* root : scene->Roots()) {
            for (anim::SpriteRenderer* s : root->GetComponentsInChildren<anim::SpriteRenderer>())
                if (s->IsActiveAndEnabled()) items.push_back({layerOf(s->SortingLayerName()), s->SortingOrder(), items.size(), s, nullptr});
            for (anim::ParticleEmitter* e : root->GetComponentsInChildren<anim::ParticleEmitter>()) {
                if (!e->IsActiveAndEnabled()) continue;
                const auto* s = e->GetGameObject().GetComponent<anim::SpriteRenderer>();
                // Particles take the layer of the sprite on their own object and sit one order
                // above it: beside a sprite of order 5 they draw at 6. Without a sprite they use
                // the first layer, order 0.
                items.push_back({s ? layerOf(s->SortingLayerName()) : 0, s ? s->SortingOrder() + 1 : 0, items.size(), nullptr, e});
            }
        }
    // Items equal in layer and order keep the order they were gathered in, so the sort must be
    // stable.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    const float ppu = camera.PixelsPerUnit();
    for (const DrawItem& item : items) {
        if (item.sprite) {
            const anim::SpriteRenderer& s = *item.sprite;
            const anim::Image32* img = &SpritePixels(s.GetSprite().address);
            // Keeps the computed image alive while img points into it, so it must be declared
            // outside the material branch.
            std::shared_ptr<const anim::Image32> effected;
            ui::Color tint = s.GetColor();
            if (const auto* m = s.GetGameObject().GetComponent<anim::UiMaterial>(); m && m->Enabled()) {
                // The effect works on the tinted sprite, so what it adds (light, a glow, an
                // edge) is not tinted again; the tint is part of the cache key.
                const uint32_t key = PackColor(tint);
                // A copy, because the cached plain pixels are shared by other sprites with other
                // tints.
                anim::Image32 tinted = *img;
                for (uint32_t& texel : tinted.rgba) texel = Tint(texel, tint);
                effected = cache_.Get(s.GetSprite().address + fmt::format("#{:08x}", key), tinted, *m);
                img = effected.get();
                tint = ui::Color::White();
            }
            const engine::Transform& t = s.GetTransform();
            const Vector3 scale = t.LossyScale();
            Vector2 size = s.Size();
            // A sprite without a usable size takes it from its image at 100 pixels to the unit: 32
            // by 32 pixels become 0.32 by 0.32 units.
            if (size.x <= 0 || size.y <= 0) size = {static_cast<float>(img->width) / 100.0f, static_cast<float>(img->height) / 100.0f};
            const float halfW = size.x * std::fabs(scale.x) * 0.5f, halfH = size.y * std::fabs(scale.y) * 0.5f;
            const float angle = t.RotationZ() * 0.017453292519943295f;
            const float ca = std::cos(angle), sa = std::sin(angle);
            const Vector2 c = camera.WorldToScreenPoint(t.Position());
            // Half the diagonal in pixels, which encloses the sprite at any rotation: half sizes
            // of 3 and 4 units at 10 pixels per unit reach 50 pixels.
            const float reach = std::sqrt(halfW * halfW + halfH * halfH) * ppu;
            // A negative x scale mirrors too, so together with FlipX the two cancel out.
            const bool flip = s.FlipX() != (scale.x < 0);
            for (int y = static_cast<int>(std::floor(c.y - reach)); y <= static_cast<int>(std::ceil(c.y + reach)); ++y)
                for (int x = static_cast<int>(std::floor(c.x - reach)); x <= static_cast<int>(std::ceil(c.x + reach)); ++x) {
                    // The pixel centre in the sprite's own frame (world units, y up).
                    const float dx = (static_cast<float>(x) + 0.5f - c.x) / ppu, dy = -(static_cast<float>(y) + 0.5f - c.y) / ppu;
                    // Turns the offset back by the sprite's angle. At 90 degrees the offset (0, 1)
                    // becomes (1, 0), a point on the sprite's right.
                    const float lx = dx * ca + dy * sa, ly = -dx * sa + dy * ca;
                    // A zero scale gives a zero half size, which fails here before the divisions
                    // below.
                    if (std::fabs(lx) >= halfW || std::fabs(ly) >= halfH) continue;
                    float u = (lx / halfW + 1) * 0.5f;
                    if (flip) u = 1 - u;
                    // Image rows run downwards while ly runs up, hence the reversal.
                    const float v = 1 - (ly / halfH + 1) * 0.5f;
                    // Takes the nearest texel without filtering. The min is needed because u can
                    // reach 1, for instance when a left edge is flipped, and would then index one
                    // past the row.
                    const int sx = std::min(img->width - 1, static_cast<int>(u * static_cast<float>(img->width)));
                    const int sy = std::min(img->height - 1, static_cast<int>(v * static_cast<float>(img->height)));
                    const uint32_t texel = img->rgba[static_cast<size_t>(sy) * static_cast<size_t>(img->width) + static_cast<size_t>(sx)];
                    canvas.Blend(x, y, Channel(texel, 24) * tint.r, Channel(texel, 16) * tint.g, Channel(texel, 8) * tint.b,
                                 Channel(texel, 0) * tint.a);
                }
        } else if (item.emitter) {
            // Only the emitter's position moves its particles; its rotation and scale are not
            // applied here.
            const Vector3 origin = item.emitter->GetTransform().Position();
            for (const anim::Particle& p : item.emitter->Particles()) {
                const Vector2 c = camera.WorldToScreenPoint({origin.x + p.position.x, origin.y + p.position.y, 0});
                // The particle's size is its diameter in world units. One narrower than a pixel is
                // widened to a pixel across.
                const float r = std::max(0.5f, p.size * ppu * 0.5f);
                for (int y = static_cast<int>(std::floor(c.y - r)); y <= static_cast<int>(std::ceil(c.y + r)); ++y)
                    for (int x = static_cast<int>(std::floor(c.x - r)); x <= static_cast<int>(std::ceil(c.x + r)); ++x) {
                        const float dx = static_cast<float>(x) + 0.5f - c.x, dy = static_cast<float>(y) + 0.5f - c.y;
                        if (dx * dx + dy * dy > r * r) continue;
                        canvas.Blend(x, y, p.color.r, p.color.g, p.color.b, p.color.a);
                    }
            }
        }
    }
    if (const anim::Vignette* v = options.vignette; v && v->Intensity() > 0) {
        const ui::Color k = v->GetColor();
        for (int y = 0; y < canvas.h; ++y)
            for (int x = 0; x < canvas.w; ++x) {
                // Sampled at pixel centres in 0 to 1 coordinates, y from the top: a picture 4 wide
                // asks at 0.125, 0.375, 0.625 and 0.875.
                const float d = v->DarknessAt((static_cast<float>(x) + 0.5f) / static_cast<float>(canvas.w),
                                              (static_cast<float>(y) + 0.5f) / static_cast<float>(canvas.h));
                canvas.Blend(x, y, k.r, k.g, k.b, d * k.a);
            }
    }
    Pixels out{canvas.w, canvas.h, std::vector<uint32_t>(static_cast<size_t>(canvas.w) * static_cast<size_t>(canvas.h))};
    for (size_t i = 0; i < out.rgba.size(); ++i) {
        out.rgba[i] = Byte(canvas.px[i * 3]) << 24 | Byte(canvas.px[i * 3 + 1]) << 16 | Byte(canvas.px[i * 3 + 2]) << 8 | 0xffu;
    }
    return out;
}

}  // namespace cb::platform::render
