/*
 * Draws a frame from back to front: the background, the world seen through one camera, then the
 * UI. Draw() finds the camera, has Collect() walk the scene trees into items_, sorts that list and
 * turns its items into quads. Quad() gathers neighbours of one texture into a batch that Flush()
 * hands to the UiRenderer; a change of texture, an untextured quad and the end of the world pass
 * each flush, which keeps the sorted order on screen. Sprite textures and the particle disc are
 * made on first use and kept until the destructor.
 */
#include "platform/render/FramePass.h"

#include <SDL.h>
#include "platform/render/SdlLibraries.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Camera.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/render/ColorBytes.h"

namespace cb::platform::render {

namespace {

constexpr int kDiscSize = 32;

SDL_Color Bytes(ui::Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Takes the first match in component order; a disabled one is passed over, so a later enabled one
// of the same type is still found.
template <class T>
T* EnabledComponent(const engine::GameObject& go) {
    for (int i = 0; i < go.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(&go.ComponentAt(i)); t && t->Enabled()) return t;
    return nullptr;
}

// Every scene the frame shows: the persistent one, then the loaded ones in load order.
template <class F>
void ForEachRoot(engine::World& world, F&& visit) {
    auto scan = [&](const engine::Scene& scene) {
        for (int i = 0; i < scene.RootCount(); ++i) visit(*scene.Root(i));
    };
    scan(world.PersistentScene());
    world.ForEachLoadedScene(scan);
}

// Searches depth first: an object's own camera comes before its children's, and an inactive object
// hides its whole subtree.
const anim::OrthographicCamera* FindCamera(const engine::GameObject& go) {
    if (!go.ActiveSelf()) return nullptr;
    if (const auto* c = EnabledComponent<anim::OrthographicCamera>(go)) return c;
    for (int i = 0; i < go.ChildCount(); ++i)
        if (const auto* c = FindCamera(*go.Child(i))) return c;
    return nullptr;
}

}  // namespace

// ui_ is declared before contentDir_, so it is built from the parameter before the move empties
// it. Swapping the two members would hand UiRenderer a moved-from string.
FramePass::FramePass(SDL_Renderer* renderer, const Fonts& fonts, std::string contentDir)
    : renderer_(renderer), ui_(std::make_unique<UiRenderer>(renderer, fonts, contentDir)), contentDir_(std::move(contentDir)) {}

FramePass::~FramePass() {
    for (auto& [address, texture] : sprites_)
        if (texture) Sdl().SDL_DestroyTexture(texture);
    if (disc_) Sdl().SDL_DestroyTexture(disc_);
}

// The disc is white inside and transparent outside, so the vertex colour alone tints a particle.
// When creation fails disc_ stays nullptr: the next call tries again, and particles go out as
// untextured squares meanwhile.
SDL_Texture* FramePass::DiscTexture() {
    if (!disc_) {
        disc_ = Sdl().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, kDiscSize, kDiscSize);
        if (disc_) {
            std::vector<uint32_t> px(static_cast<size_t>(kDiscSize * kDiscSize), 0u);
            const float r = kDiscSize * 0.5f;
            for (int y = 0; y < kDiscSize; ++y)
                for (int x = 0; x < kDiscSize; ++x) {
                    // Distances run from pixel centres, which keeps the disc symmetric: with r =
                    // 16, dx is -15.5 at x = 0 and 15.5 at x = 31. A corner pixel gives 480.5
                    // against 256 and stays clear.
                    const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
                    if (dx * dx + dy * dy <= r * r) px[static_cast<size_t>(y * kDiscSize + x)] = 0xFFFFFFFFu;
                }
            Sdl().SDL_UpdateTexture(disc_, nullptr, px.data(), kDiscSize * 4);
            Sdl().SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
        }
    }
    return disc_;
}

SDL_Texture* FramePass::SpriteTexture(const std::string& address) {
    auto it = sprites_.find(address);
    // The entry may hold nullptr: a sprite that failed to load is remembered as well and does not
    // go back to the disk every frame.
    if (it != sprites_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    // Addresses are content-relative: one that climbs out of the content folder is not read.
    const bool inside = !address.empty() && address.find("..") == std::string::npos && address.front() != '/';
    if (inside)
        if (SDL_Surface* s = LoadImage(((contentDir_.empty() ? std::string() : contentDir_ + "/") + address + ".png").c_str())) {
            texture = Sdl().SDL_CreateTextureFromSurface(renderer_, s);
            // The texture has its own copy of the pixels, so the surface is released here whether
            // or not the texture could be made.
            Sdl().SDL_FreeSurface(s);
            if (texture) Sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    // A sprite that is not in the content folder draws as a plain quad of its tint (no texture:
    // the vertex colour alone, as a white texture would give).
    sprites_.emplace(address, texture);
    return texture;
}

// An unlisted name makes find return end(), so the result is the list's size: with two layers
// listed it gets 2 and sorts after 0 and 1.
int FramePass::LayerOf(const std::string& name, const FrameOptions& options) const {
    const auto it = std::find(options.sortingLayers.begin(), options.sortingLayers.end(), name);
    return static_cast<int>(it - options.sortingLayers.begin());
}

void FramePass::Collect(engine::GameObject& go, const FrameOptions& options) {
    // An inactive object drops out with all its children, while a disabled component drops only
    // itself.
    if (!go.ActiveSelf()) return;
    const anim::SpriteRenderer* sprite = nullptr;
    for (int i = 0; i < go.ComponentCount(); ++i) {
        engine::Component& c = go.ComponentAt(i);
        if (!c.Enabled()) continue;
        if (const auto* s = dynamic_cast<const anim::SpriteRenderer*>(&c)) {
            if (!sprite) sprite = s;
            // The list's length before the push is the item's place in the walk. It is unique
            // within a frame because Draw() empties items_ first, and the sort relies on that.
            items_.push_back({LayerOf(s->SortingLayerName(), options), s->SortingOrder(), static_cast<int>(items_.size()), s, nullptr});
        } else if (const auto* e = dynamic_cast<const anim::ParticleEmitter*>(&c)) {
            // An emitter draws just above the sprite it sits with.
            const auto* own = sprite ? sprite : go.GetComponent<anim::SpriteRenderer>();
            // Beside a sprite of order 5 the emitter gets 6, so it covers order 5 in that layer
            // and takes its scene place among the others of order 6. With no sprite to follow it
            // sorts at layer 0, order 0.
            items_.push_back({own ? LayerOf(own->SortingLayerName(), options) : 0, own ? own->SortingOrder() + 1 : 0,
                              static_cast<int>(items_.size()), nullptr, e});
        }
    }
    // Children come after their parent's own components, so at equal layer and order a child draws
    // over its parent.
    for (int i = 0; i < go.ChildCount(); ++i) Collect(*go.Child(i), options);
}

void FramePass::Flush() {
    // With nothing pending no call is sent or counted, so callers can flush without checking
    // first.
    if (batchIndices_.empty()) return;
    ui_->Geometry(batchTexture_, batch_.data(), static_cast<int>(batch_.size()), batchIndices_.data(), static_cast<int>(batchIndices_.size()));
    ++worldCalls_;
    batch_.clear();
    batchIndices_.clear();
}

void FramePass::Quad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    // A plain quad goes out alone: an opaque one on whole pixels is then a fast fill.
    if (!texture) {
        // The quads batched so far lie beneath this one and must go out before it.
        Flush();
        batchTexture_ = nullptr;
        ui_->Geometry(nullptr, corners, 4, kQuad, 6);
        ++worldCalls_;
        return;
    }
    // Consecutive quads of one texture go out as one call.
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
    // Indices count from the start of the batch: the third quad has base 8 and adds 8, 9, 10, 8,
    // 10, 11.
    const int base = static_cast<int>(batch_.size());
    batch_.insert(batch_.end(), std::begin(corners), std::end(corners));
    for (int i : kQuad) batchIndices_.push_back(base + i);
}

void FramePass::Draw(engine::World& world, const Letterbox& box, const FrameOptions& options) {
    worldCalls_ = 0;
    ui_->SetTarget(box);
    // The bars, then the reference area.
    Sdl().SDL_RenderSetClipRect(renderer_, nullptr);
    // With blending off, a background whose alpha is below 1 replaces what was there instead of
    // mixing with it. Blending is switched on again once the area is filled.
    Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    int outW = 0, outH = 0;
    Sdl().SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Bars only where the area leaves some (a clear is a pass over every pixel).
    if (box.offsetX > 0 || box.offsetY > 0 || box.Width() < static_cast<float>(outW) || box.Height() < static_cast<float>(outH)) {
        Sdl().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        Sdl().SDL_RenderClear(renderer_);
    }
    const SDL_Color bg = Bytes(options.background);
    Sdl().SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    const SDL_FRect area{box.offsetX, box.offsetY, box.Width(), box.Height()};
    Sdl().SDL_RenderFillRectF(renderer_, &area);
    Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // The camera is looked up afresh each frame, as it may have been disabled or destroyed since.
    // The walk has no early exit, so the test inside keeps the first one found, and the persistent
    // scene's camera wins over a loaded scene's.
    camera_ = nullptr;
    ForEachRoot(world, [&](const engine::GameObject& root) {
        if (!camera_) camera_ = FindCamera(root);
    });
    if (camera_ && camera_->PixelsPerUnit() > 0 && box.scale > 0) {
        items_.clear();
        ForEachRoot(world, [&](engine::GameObject& root) { Collect(root, options); });
        // Scene order breaks ties, so the order is total and an unstable sort is deterministic.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.sceneIndex < b.sceneIndex;
        });
        const Vector2 screen = camera_->ScreenSize();
        const float ppu = camera_->PixelsPerUnit();
        // Camera pixels (top-left origin) to drawable pixels.
        const float kx = box.Width() / std::max(1.0f, screen.x), ky = box.Height() / std::max(1.0f, screen.y);
        // The axes scale separately. With a camera screen 1920 wide shown on an area 960 wide at
        // offset 100, kx is 0.5 and camera x 400 lands at 300.
        auto toDrawable = [&](float cx, float cy) { return SDL_FPoint{box.offsetX + cx * kx, box.offsetY + cy * ky}; };
        batchTexture_ = nullptr;
        for (const Item& item : items_) {
            if (item.sprite) {
                const anim::SpriteRenderer& s = *item.sprite;
                SDL_Texture* texture = SpriteTexture(s.GetSprite().address);
                const engine::Transform& t = s.GetTransform();
                const Vector3 scale = t.LossyScale();
                Vector2 size = s.Size();
                if (size.x <= 0 || size.y <= 0) {
                    // A sprite without a usable size takes its texture's, at 100 pixels a unit:
                    // 250 by 100 pixels make 2.5 by 1 units. With no texture the 32 by 32 default
                    // gives 0.32 units a side.
                    int w = 32, h = 32;
                    if (texture) Sdl().SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
                    size = {static_cast<float>(w) / 100.0f, static_cast<float>(h) / 100.0f};
                }
                // The halves stay positive whatever the sign of the scale, because the corner
                // signs below also choose the texture coordinates. A negative x scale comes back
                // through flip.
                const float halfW = size.x * std::fabs(scale.x) * 0.5f, halfH = size.y * std::fabs(scale.y) * 0.5f;
                const float angle = t.RotationZ() * 0.017453292519943295f;
                const float ca = std::cos(angle), sa = std::sin(angle);
                const Vector2 c = camera_->WorldToScreenPoint(t.Position());
                // FlipX and a negative x scale cancel out: with both, the texture is drawn
                // unmirrored.
                const bool flip = s.FlipX() != (scale.x < 0);
                const SDL_Color color = Bytes(s.GetColor());
                // Corners counter-clockwise from the top left, in the sprite's frame (y up).
                const float lx[4] = {-halfW, -halfW, halfW, halfW}, ly[4] = {halfH, -halfH, -halfH, halfH};
                // An upright sprite's edges snap to whole pixels (half a pixel at most), which
                // lets a plain opaque one be filled instead of rasterized.
                const bool upright = sa == 0.0f;
                SDL_Vertex quad[4];
                for (int i = 0; i < 4; ++i) {
                    const float wx = lx[i] * ca - ly[i] * sa, wy = lx[i] * sa + ly[i] * ca;
                    float u = lx[i] < 0 ? 0.0f : 1.0f;
                    if (flip) u = 1.0f - u;
                    // World y points up and screen y down, hence the minus: at 100 pixels per
                    // unit, a corner 0.5 units above the centre lands at c.y - 50.
                    SDL_FPoint at = toDrawable(c.x + wx * ppu, c.y - wy * ppu);
                    // Only a sine of exactly zero counts as upright. A half turn misses it by
                    // float rounding, so that sprite keeps its fractional corners.
                    if (upright) at = {std::round(at.x), std::round(at.y)};
                    quad[i] = SDL_Vertex{at, color, SDL_FPoint{u, ly[i] > 0 ? 0.0f : 1.0f}};
                }
                Quad(texture, quad);
            } else if (item.emitter) {
                SDL_Texture* disc = DiscTexture();
                const Vector3 origin = item.emitter->GetTransform().Position();
                for (const anim::Particle& p : item.emitter->Particles()) {
                    // Particle positions are offsets from the emitter's position; its rotation and
                    // scale are not applied here.
                    const Vector2 c = camera_->WorldToScreenPoint({origin.x + p.position.x, origin.y + p.position.y, 0});
                    // The size is a diameter in world units: 0.2 at 100 pixels per unit gives a
                    // radius of 10. The floor keeps a tiny particle one camera pixel across.
                    const float r = std::max(0.5f, p.size * ppu * 0.5f);
                    const SDL_Color color = Bytes(p.color);
                    const SDL_Vertex quad[4] = {{toDrawable(c.x - r, c.y - r), color, {0, 0}},
                                                {toDrawable(c.x - r, c.y + r), color, {0, 1}},
                                                {toDrawable(c.x + r, c.y + r), color, {1, 1}},
                                                {toDrawable(c.x + r, c.y - r), color, {1, 0}}};
                    Quad(disc, quad);
                }
            }
        }
        // No later texture change will push out the last batch; without this call its quads would
        // be absent from the frame.
        Flush();
    }
    // This stands outside the camera test, so the UI shows even when the world pass is skipped.
    ui_->Draw(world);
}

}  // namespace cb::platform::render
