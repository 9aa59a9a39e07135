/*
 * Turns the draw lists of a world's canvases into SDL draw calls. Draw collects the canvases in
 * sorting order, lets them build their frame, then passes them one by one to DrawCanvas, which
 * converts the vertices to drawable pixels and resolves a texture for each command. Textures come
 * from caches filled on demand and kept between frames; glyphs, sprites and captions that failed
 * are cached as null, so they are not tried again. Pixel buffers are the exception: their textures
 * are dropped once a frame passes without them. Triangles go out through Geometry, which also
 * informs the recorder when one is set.
 */
#include "platform/render/UiRenderer.h"

#include "platform/anim/UiMaterial.h"

#include <SDL.h>
#include "platform/render/SdlLibraries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/assets/Assets.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/render/ColorBytes.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::render {

UiRenderer::UiRenderer(SDL_Renderer* renderer, const Fonts& fonts, std::string contentDir)
    : renderer_(renderer), fonts_(fonts), contentDir_(std::move(contentDir)) {}

// Must run while the SDL renderer still exists, since destroying a renderer frees its textures as
// well. The null checks are needed because the caches also store failures.
UiRenderer::~UiRenderer() {
    for (auto& [k, t] : glyphs_)
        if (t) Sdl().SDL_DestroyTexture(t);
    for (auto& [k, t] : sprites_)
        if (t) Sdl().SDL_DestroyTexture(t);
    for (auto& [k, t] : captions_)
        if (t) Sdl().SDL_DestroyTexture(t);
    for (auto& [k, t] : materialTextures_)
        if (t.second) Sdl().SDL_DestroyTexture(t.second);
    for (auto& [k, s] : atlasSurfaces_)
        if (s) Sdl().SDL_FreeSurface(s);
    for (auto& [k, p] : pixelTextures_)
        if (p.texture) Sdl().SDL_DestroyTexture(p.texture);
}

// Gives the streaming texture for a pixel buffer, keyed by the buffer's Id, and uploads only when
// the buffer's Version differs from the one last sent. Whoever changes the bytes must therefore
// change Version too, or the old picture stays.
SDL_Texture* UiRenderer::Pixels(const ui::PixelBuffer& pixels) {
    // The upload reads Width * 4 bytes for each of Height rows, so a buffer shorter than that is
    // refused before SDL touches it.
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Rgba.size() < size_t(pixels.Width) * size_t(pixels.Height) * 4) return nullptr;
    PixelTexture& entry = pixelTextures_[pixels.Id];
    // Keeps the entry through the next DropUnusedPixels.
    entry.used = true;
    // A texture's size and channel order are fixed when it is created, so a change in either needs
    // a new one; changed content alone is just uploaded again.
    if (entry.texture && (entry.width != pixels.Width || entry.height != pixels.Height || entry.bgra != pixels.Bgra)) {
        Sdl().SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = Sdl().SDL_CreateTexture(renderer_, pixels.Bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pixels.Width,
                                          pixels.Height);
        if (!entry.texture) return nullptr;
        Sdl().SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.width = pixels.Width;
        entry.height = pixels.Height;
        entry.bgra = pixels.Bgra;
        entry.version = pixels.Version + 1;  // never equal: the first draw uploads
    }
    if (entry.version != pixels.Version) {
        Sdl().SDL_UpdateTexture(entry.texture, nullptr, pixels.Rgba.data(), pixels.Width * 4);
        entry.version = pixels.Version;
    }
    return entry.texture;
}

// A mark and sweep over the pixel textures: entries not asked for since the last sweep are
// destroyed, the others lose their mark and must earn it again. A buffer that returns after a
// frame away gets a new texture and a full upload.
void UiRenderer::DropUnusedPixels() {
    for (auto it = pixelTextures_.begin(); it != pixelTextures_.end();) {
        if (!it->second.used) {
            if (it->second.texture) Sdl().SDL_DestroyTexture(it->second.texture);
            it = pixelTextures_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

// The key names the white source image and carries its size, which MaterialSprite reads back out
// of the text. Graphics whose sizes round to the same numbers share one source.
std::string UiRenderer::PlainSourceKey(const ui::Graphic& graphic, const anim::UiMaterial& material) {
    // The iris and the wave cut shapes across a whole screen: over the 64-pixel square their
    // rims would show its texels. They get a rectangle of the graphic's proportions, a quarter
    // of its size (the rims are soft or noisy, so the scaling does not show), at most 540 high.
    const anim::MaterialEffect effect = material.Effect();
    if (effect != anim::MaterialEffect::Iris && effect != anim::MaterialEffect::WaveDissolve) return "#plain";
    const auto* rect = graphic.GetGameObject().GetComponent<ui::RectTransform>();
    if (!rect) return "#plain";
    const Vector2 size = rect->Size();
    if (size.x < 1 || size.y < 1) return "#plain";
    // A 1080 x 2160 graphic gets min(0.25, 540 / 2160) = 0.25 and the key "#plain:270x540"; one of
    // 1080 x 2400 gets 0.225 and "#plain:243x540".
    const float scale = std::min(0.25f, 540.0f / std::max(size.x, size.y));
    const int w = std::clamp(static_cast<int>(std::lround(size.x * scale)), 16, 540);
    // The lower bound keeps thin graphics usable: 1000 x 20 scales to 250 x 5 and becomes 250 x
    // 16.
    const int h = std::clamp(static_cast<int>(std::lround(size.y * scale)), 16, 540);
    return "#plain:" + std::to_string(w) + "x" + std::to_string(h);
}

// Gives the graphic's source image with its material's effect applied, as a texture. Null means
// there is no active effect, or no source or texture to show it with; DrawCanvas then falls back
// to the plain sprite or the bare vertex colour. The work runs in three cached steps: source
// pixels, effected pixels, texture.
SDL_Texture* UiRenderer::MaterialSprite(const ui::Graphic& graphic, const std::string& address) {
    const auto* material = graphic.GetGameObject().GetComponent<anim::UiMaterial>();
    if (!material || !material->Enabled() || material->Effect() == anim::MaterialEffect::None) return nullptr;
    const std::string key = address.empty() ? PlainSourceKey(graphic, *material) : address;
    auto px = spritePixels_.find(key);
    if (px == spritePixels_.end()) {
        std::shared_ptr<const anim::Image32> image;
        // A plain-colour graphic (no sprite) takes its effect over a white square, or over a
        // white rectangle of its own shape for the shape-drawing effects (PlainSourceKey).
        if (address.empty()) {
            int w = 64, h = 64;
            // The size is parsed in the same format PlainSourceKey writes, so the two must change
            // together.
            if (key != "#plain") std::sscanf(key.c_str(), "#plain:%dx%d", &w, &h);
            image = std::make_shared<const anim::Image32>(anim::Image32{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFFFFu)});
        }
        const bool safe = address.find("..") == std::string::npos && !address.empty() && address.front() != '/';
        if (safe && !image)
            if (auto loaded = LoadPng((std::filesystem::path(contentDir_) / (address + ".png")).string()))
                image = std::make_shared<const anim::Image32>(anim::Image32{loaded->width, loaded->height, std::move(loaded->rgba)});
        // A source that could not be loaded is stored as null, so the file is not opened again on
        // every frame.
        px = spritePixels_.emplace(key, std::move(image)).first;
    }
    if (!px->second) return nullptr;
    std::shared_ptr<const anim::Image32> effected = materialCache_.Get(key, *px->second, *material);
    // Textures are found by the address of the effected image. The entry also holds a shared_ptr
    // to that image, so the address cannot be reused by another image while the entry lives.
    auto it = materialTextures_.find(effected.get());
    if (it != materialTextures_.end()) return it->second.second;
    // An animated effect can yield a new image for each step, so the map is capped. At 512 entries
    // all of them go at once, and those still in use are created again when next drawn.
    if (materialTextures_.size() >= 512) {
        for (auto& [k, t] : materialTextures_)
            if (t.second) Sdl().SDL_DestroyTexture(t.second);
        materialTextures_.clear();
    }
    SDL_Texture* texture = Sdl().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, effected->width, effected->height);
    if (texture) {
        Sdl().SDL_UpdateTexture(texture, nullptr, effected->rgba.data(), effected->width * 4);
        Sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    materialTextures_[effected.get()] = {effected, texture};
    return texture;
}

// The key uses the whole pixel size, not the float, so font sizes that PixelSize maps to the same
// number share a texture.
SDL_Texture* UiRenderer::Glyph(char32_t codepoint, float size, bool bold) {
    const int px = Fonts::PixelSize(size);
    const auto key = std::make_tuple(codepoint, px, bold);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (TTF_Font* font = fonts_.Font(size, bold)) {
        // White glyphs: the vertex colours tint them.
        if (SDL_Surface* s = Ttf().Value.TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(codepoint), SDL_Color{255, 255, 255, 255})) {
            texture = Sdl().SDL_CreateTextureFromSurface(renderer_, s);
            Sdl().SDL_FreeSurface(s);
            if (texture) Sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Stored even when null: a character the font cannot draw costs one attempt, and DrawCanvas
    // skips its quads.
    glyphs_[key] = texture;
    return texture;
}

// Tries a PNG file of the address's own first, then an entry in an atlas. When both fail the
// address is reported once, because the null stored below answers later requests before they reach
// the warning.
SDL_Texture* UiRenderer::Sprite(const std::string& address) {
    auto it = sprites_.find(address);
    if (it != sprites_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    // Addresses are content-relative: one that climbs out of the content folder is refused.
    const bool safe = address.find("..") == std::string::npos && !address.empty() && address.front() != '/';
    if (safe) {
        std::filesystem::path path = std::filesystem::path(contentDir_) / address;
        // The suffix is appended, not swapped in, so a dot in a name survives: "icons/v1.2" has
        // the extension ".2" and becomes "icons/v1.2.png".
        if (path.extension() != ".png") path += ".png";
        if (SDL_Surface* s = LoadImage(path.string().c_str())) {
            texture = Sdl().SDL_CreateTextureFromSurface(renderer_, s);
            Sdl().SDL_FreeSurface(s);
            if (texture) Sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    if (!texture && safe) texture = AtlasSprite(address);
    if (!texture) {
        missing_.push_back(address);
        if (placeholders_) log::Warning("[UiRenderer] sprite \"" + address + "\" not found; drawn as a placeholder");
        else log::Warning("[UiRenderer] sprite \"" + address + "\" not found; left out");
    }
    sprites_[address] = texture;
    return texture;
}

// Splits the address at its last slash into atlas and sprite: "ui/icons/coin" looks for "coin" in
// "ui/icons.atlas.json". The description is read and parsed on each call; the cache in Sprite
// limits that to once for an address.
SDL_Texture* UiRenderer::AtlasSprite(const std::string& address) {
    const size_t slash = address.rfind('/');
    // Both halves must be non-empty, so "coin", "/coin" and "ui/" cannot name an atlas sprite.
    if (slash == std::string::npos || slash == 0 || slash + 1 == address.size()) return nullptr;
    const std::string atlasAddress = address.substr(0, slash);
    const std::string file = atlasAddress + ".atlas.json";
    std::ifstream in(std::filesystem::path(contentDir_) / file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    auto atlas = assets::ParseAtlas(atlasAddress, file, text.str(), contentDir_);
    if (!atlas.Ok()) {
        log::Warning("[UiRenderer] " + atlas.Error);
        return nullptr;
    }
    const std::shared_ptr<const assets::AtlasSprite> sprite = atlas.Value->GetSprite(address.substr(slash + 1));
    if (!sprite) return nullptr;
    // The decoded sheet is kept for the other sprites cut from it. A sheet that failed to load is
    // kept as null.
    auto it = atlasSurfaces_.find(sprite->texture);
    if (it == atlasSurfaces_.end())
        it = atlasSurfaces_.emplace(sprite->texture, LoadImage((std::filesystem::path(contentDir_) / sprite->texture).string().c_str())).first;
    if (!it->second) return nullptr;
    // The sprite's rectangle copied out whole (no blending), so it samples as a file of its own would.
    SDL_Surface* cell = Sdl().SDL_CreateRGBSurfaceWithFormat(0, sprite->width, sprite->height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!cell) return nullptr;
    // Blending onto the transparent cell would multiply the colours by their alpha and darken soft
    // edges; with blending off, colour and alpha arrive unchanged.
    Sdl().SDL_SetSurfaceBlendMode(it->second, SDL_BLENDMODE_NONE);
    SDL_Rect from{sprite->x, sprite->y, sprite->width, sprite->height};
    Sdl().SDL_UpperBlit(it->second, &from, cell, nullptr);
    SDL_Texture* texture = Sdl().SDL_CreateTextureFromSurface(renderer_, cell);
    Sdl().SDL_FreeSurface(cell);
    if (texture) Sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* UiRenderer::Caption(const std::string& text) {
    auto it = captions_.find(text);
    if (it != captions_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (TTF_Font* font = fonts_.Font(14, false))
        if (SDL_Surface* s = Ttf().Value.TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{40, 40, 40, 255})) {
            texture = Sdl().SDL_CreateTextureFromSurface(renderer_, s);
            Sdl().SDL_FreeSurface(s);
        }
    captions_[text] = texture;
    return texture;
}

// The same lookup for callers outside the draw list. It has no graphic to take a material from, so
// effects are not applied. A Sprite reference must have its sprite set; a null result for Solid is
// no failure, since solid colour needs no texture.
SDL_Texture* UiRenderer::Texture(const ui::TextureRef& t) {
    switch (t.kind) {
        case ui::TextureRef::Kind::Glyph: return Glyph(t.codepoint, t.fontSize, t.bold);
        case ui::TextureRef::Kind::Sprite: return Sprite(t.sprite->address);
        case ui::TextureRef::Kind::Pixels: return t.pixels ? Pixels(*t.pixels) : nullptr;
        default: return nullptr;
    }
}

// Redraws a command's triangles in grey, then adds an outline and the address. It reads vertices_,
// so it works only after DrawCanvas has converted the same canvas.
void UiRenderer::Placeholder(const ui::Canvas& canvas, uint32_t firstIndex, uint32_t indexCount, const std::string& address) {
    const auto& idx = canvas.DrawIndices();
    scratch_.clear();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t i = firstIndex; i < firstIndex + indexCount; ++i) {
        SDL_Vertex v = vertices_[idx[i]];
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        // The vertex alpha is kept, so the grey box fades along with the graphic it stands for.
        v.color = SDL_Color{200, 200, 200, v.color.a};
        scratch_.push_back(v);
    }
    // Without indices the vertices are taken three at a time in order, which is how the loop above
    // stored them.
    Geometry(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0);
    const SDL_FRect box{x0, y0, x1 - x0, y1 - y0};
    Sdl().SDL_SetRenderDrawColor(renderer_, 90, 90, 90, 255);
    Sdl().SDL_RenderDrawRectF(renderer_, &box);
    if (SDL_Texture* caption = Caption(address)) {
        int w = 0, h = 0;
        Sdl().SDL_QueryTexture(caption, nullptr, nullptr, &w, &h);
        // Centred, cut to the box.
        const float cw = std::min(static_cast<float>(w), box.w), ch = std::min(static_cast<float>(h), box.h);
        // Source and destination have the same size, so a long caption is cropped, not squeezed:
        // text 300 wide in a box 100 wide shows its first 100 pixels.
        const SDL_Rect src{0, 0, static_cast<int>(cw), static_cast<int>(ch)};
        const SDL_FRect dst{box.x + (box.w - cw) * 0.5f, box.y + (box.h - ch) * 0.5f, cw, ch};
        if (cw > 0 && ch > 0) Sdl().SDL_RenderCopyF(renderer_, caption, &src, &dst);
    }
}

// Stays in force for later frames until it is set again; DrawCanvas takes its scale, offsets and
// height from it.
void UiRenderer::SetTarget(const Letterbox& target) {
    target_ = target;
    hasTarget_ = true;
}

namespace {

// The rectangle two triangles of one opaque colour exactly cover, when they do and it lies on
// whole pixels (then a fill sets the same pixels the rasterizer would: SDL fills a triangle's
// pixel centres by the top-left rule, which for a whole-pixel rectangle are its pixels).
std::optional<SDL_Rect> OpaqueRect(const SDL_Vertex* v, const int* idx, int indexCount) {
    if (!idx || indexCount != 6) return std::nullopt;
    const SDL_Color c = v[idx[0]].color;
    // The fill overwrites what lies beneath, which equals blending only at full alpha.
    if (c.a != 255) return std::nullopt;
    float x0 = v[idx[0]].position.x, x1 = x0, y0 = v[idx[0]].position.y, y1 = y0;
    for (int i = 0; i < 6; ++i) {
        const SDL_Vertex& p = v[idx[i]];
        if (p.color.r != c.r || p.color.g != c.g || p.color.b != c.b || p.color.a != c.a) return std::nullopt;
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    // Fractional edges go to the rasterizer, as does a rectangle with no width or height.
    if (x0 != std::floor(x0) || x1 != std::floor(x1) || y0 != std::floor(y0) || y1 != std::floor(y1) || x1 <= x0 || y1 <= y0)
        return std::nullopt;
    // Each triangle is three distinct corners; together they cover the rectangle when the corners
    // they leave out are opposite ones.
    int left[2];
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const SDL_FPoint& p = v[idx[t * 3 + k]].position;
            // A point anywhere but on a corner of the bounds means the shape is not this
            // rectangle.
            if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return std::nullopt;
            // Corners are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right. A
            // triangle over top left, top right and bottom right sets bits 0, 1 and 3, which is
            // 1011 in binary and leaves out corner 2.
            seen |= 1 << ((p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0));
        }
        // Fewer than three bits means a corner was repeated, and such a triangle covers nothing.
        if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) return std::nullopt;
        left[t] = __builtin_ctz(static_cast<unsigned>(~seen & 0xF));
    }
    // Opposite corners add up to 3. If one triangle leaves out 2 and the other 1, they meet along
    // a diagonal and fill the rectangle; if both leave out 2, they cover the same half and are
    // refused.
    if (left[0] != 3 - left[1]) return std::nullopt;
    return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

}  // namespace

// Draws a quad as one texture copy over its bounding box. It relies on the quad being upright and
// showing the whole texture, since neither the texture coordinates nor the corner order is looked
// at. False means nothing was drawn and the caller must use Geometry.
bool UiRenderer::BlitQuad(SDL_Texture* texture, const ui::PixelBuffer& pixels, const int* indices, int indexCount) {
    if (indexCount != 6) return false;
    const SDL_Vertex& first = vertices_[static_cast<size_t>(indices[0])];
    float x0 = first.position.x, x1 = x0, y0 = first.position.y, y1 = y0;
    for (int i = 0; i < 6; ++i) {
        const SDL_Vertex& v = vertices_[static_cast<size_t>(indices[i])];
        // The copy has a single tint for the whole texture, so a colour gradient across the
        // corners needs triangles.
        if (v.color.r != first.color.r || v.color.g != first.color.g || v.color.b != first.color.b || v.color.a != first.color.a) return false;
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    if (x1 <= x0 || y1 <= y0) return false;
    // These settings stay on the texture between calls, so all three are set again here; otherwise
    // the tint of an earlier draw would carry over.
    Sdl().SDL_SetTextureColorMod(texture, first.color.r, first.color.g, first.color.b);
    Sdl().SDL_SetTextureAlphaMod(texture, first.color.a);
    // Blending is skipped only when nothing can show through, which takes both opaque pixels and a
    // tint alpha of 255.
    Sdl().SDL_SetTextureBlendMode(texture, pixels.Opaque && first.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Whole pixels where the corners are (the common case): the unscaled copy needs no
    // rounding of its own.
    if (x0 == std::floor(x0) && y0 == std::floor(y0) && x1 == std::floor(x1) && y1 == std::floor(y1)) {
        const SDL_Rect to{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
        Sdl().SDL_RenderCopy(renderer_, texture, nullptr, &to);
    } else {
        const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
        Sdl().SDL_RenderCopyF(renderer_, texture, nullptr, &to);
    }
    ++geometryCalls_;
    return true;
}

// The common exit for triangles. An untextured opaque rectangle on whole pixels becomes a plain
// fill; everything else goes to SDL_RenderGeometry. Either way the draw counts once, and the
// recorder is told which form was used.
void UiRenderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    if (!texture)
        if (const std::optional<SDL_Rect> rect = OpaqueRect(vertices, indices, indexCount)) {
            const SDL_Color c = vertices[indices[0]].color;
            Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            Sdl().SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            Sdl().SDL_RenderFillRect(renderer_, &*rect);
            // Draw sets blending once for the whole frame, so it must be restored here or later
            // translucent shapes would overwrite what is beneath them.
            Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            ++geometryCalls_;
            if (recorder_) recorder_->Fill(*rect, c.r, c.g, c.b);
            return;
        }
    Sdl().SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount);
    ++geometryCalls_;
    if (recorder_) recorder_->Geometry(texture, vertices, vertexCount, indices, indexCount);
}

// A null clip lifts the restriction. Clip changes go through here so that the recorder sees them
// in step with the draws.
void UiRenderer::SetClip(const SDL_Rect* clip) {
    Sdl().SDL_RenderSetClipRect(renderer_, clip);
    if (recorder_) recorder_->Clip(clip);
}

// Converts the whole canvas's vertices once, then walks the commands in list order, because later
// ones paint over earlier ones. vertices_ is shared scratch space and holds only the canvas being
// drawn.
void UiRenderer::DrawCanvas(const ui::Canvas& canvas) {
    const auto& src = canvas.DrawVertices();
    vertices_.resize(src.size());
    // Canvas space is y up from the bottom; the renderer's is y down from the top. Without a
    // target the canvas fills the output at one pixel a pixel.
    const float h = hasTarget_ ? static_cast<float>(target_.referenceHeight) : static_cast<float>(outputHeight_);
    const float s = hasTarget_ ? target_.scale : 1.0f;
    const float ox = hasTarget_ ? target_.offsetX : 0.0f, oy = hasTarget_ ? target_.offsetY : 0.0f;
    for (size_t i = 0; i < src.size(); ++i) {
        const ui::UiVertex& v = src[i];
        // With a reference height of 2160, scale 0.5 and offsets 10 and 0, the point (100, 160)
        // lands at x = 10 + 50 = 60 and y = (2160 - 160) * 0.5 = 1000.
        vertices_[i] = SDL_Vertex{{ox + v.position.x * s, oy + (h - v.position.y) * s},
                                  {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                                  {v.uv.x, v.uv.y}};
    }
    // SDL wants int indices and the list is reinterpreted in place, so its elements must be 32
    // bits wide with values that fit an int.
    const int* indices = reinterpret_cast<const int*>(canvas.DrawIndices().data());
    bool clipped = false;
    for (const ui::DrawCommand& cmd : canvas.DrawList()) {
        if (cmd.indexCount == 0) continue;
        if (cmd.clip) {
            const ui::Rect& c = *cmd.clip;
            // With y flipped, the clip's upper edge yMax becomes the smaller y and so the
            // rectangle's origin.
            const SDL_Rect r{static_cast<int>(std::floor(ox + c.x * s)), static_cast<int>(std::floor(oy + (h - c.yMax()) * s)),
                             static_cast<int>(std::ceil(c.width * s)), static_cast<int>(std::ceil(c.height * s))};
            // An empty clip hides the command entirely, so it is skipped before any texture is
            // looked up.
            if (r.w <= 0 || r.h <= 0) continue;
            SetClip(&r);
            clipped = true;
        } else if (clipped) {
            // The clip is renderer state and outlives the command that set it, so the first
            // command without one has to clear it.
            SetClip(nullptr);
            clipped = false;
        }
        SDL_Texture* texture = nullptr;
        switch (cmd.texture.kind) {
            case ui::TextureRef::Kind::Solid:
                // Without an effect the texture stays null and Geometry draws the vertex colours
                // alone; with one, the vertex colours tint the effected white image.
                if (cmd.graphic) texture = MaterialSprite(*cmd.graphic, "");
                break;
            case ui::TextureRef::Kind::Glyph:
                texture = Glyph(cmd.texture.codepoint, cmd.texture.fontSize, cmd.texture.bold);
                if (!texture) continue;  // a character the font cannot draw
                break;
            case ui::TextureRef::Kind::Pixels:
                texture = cmd.texture.pixels ? Pixels(*cmd.texture.pixels) : nullptr;
                if (!texture) continue;
                // A raw image is one upright quad: a straight copy, far cheaper in software than
                // textured triangles over a full-screen picture.
                if (BlitQuad(texture, *cmd.texture.pixels, indices + cmd.firstIndex, static_cast<int>(cmd.indexCount))) continue;
                break;
            case ui::TextureRef::Kind::Sprite:
                // The effected version comes first. The plain sprite is the fallback, and only its
                // failure leads to a placeholder or to nothing being drawn.
                texture = cmd.graphic ? MaterialSprite(*cmd.graphic, cmd.texture.sprite->address) : nullptr;
                if (!texture) texture = Sprite(cmd.texture.sprite->address);
                if (!texture) {
                    if (placeholders_) Placeholder(canvas, cmd.firstIndex, cmd.indexCount, cmd.texture.sprite->address);
                    continue;
                }
                break;
        }
        // The indices count from the start of the canvas, not of the command, so the full vertex
        // array goes with each slice of them.
        Geometry(texture, vertices_.data(), static_cast<int>(vertices_.size()), indices + cmd.firstIndex, static_cast<int>(cmd.indexCount));
    }
    // Without this the last clip would also cut the next canvas.
    if (clipped) SetClip(nullptr);
}

// One frame for all canvases, in a fixed order: font metrics before Frame, Frame before drawing,
// and the sweep of pixel textures at the end.
void UiRenderer::Draw(engine::World& world) {
    geometryCalls_ = 0;
    int w = 0;
    // The output height is what DrawCanvas flips y against when no target has been set, so it is
    // read afresh for the frame.
    Sdl().SDL_GetRendererOutputSize(renderer_, &w, &outputHeight_);
    Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ui::Canvas::SortingCanvases(world, canvases_);
    // Labels lay out with the fonts they are drawn with.
    for (ui::Canvas* c : canvases_)
        if (!c->RootCanvas().Metrics()) c->RootCanvas().SetMetrics(&fonts_);
    for (ui::Canvas* c : canvases_) c->Frame();
    for (ui::Canvas* c : canvases_) DrawCanvas(*c);
    // Runs after the last canvas, so a buffer shown only there is already marked as used.
    DropUnusedPixels();
}

}  // namespace cb::platform::render
