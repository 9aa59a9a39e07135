#pragma once
// Draws the UI: every sorting canvas of a world, back to front, each after its frame (layout
// and draw list), through one SDL renderer (a window's, or the software renderer of a surface).
// Triangles go through SDL_RenderGeometry with their vertex colours, clipped by their rect
// masks; glyphs are textures of the package fonts, sprites PNG files under the content folder
// by address ("Ui/Frame" is content/Ui/Frame.png) or, when there is no such file, the sprite of
// that name in the atlas of the address's folder ("Common/Card/Strike" is the sprite "Strike" of
// content/Common/Card.atlas.json). A sprite that cannot be loaded is reported as an error and
// left out; with placeholders on (development only) it draws as a grey box with an outline,
// labelled with its address.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/anim/MaterialEffects.h"
#include "platform/render/Letterbox.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace cb::platform::engine {
class World;
}

namespace cb::platform::ui {
class Canvas;
struct PixelBuffer;
class Graphic;
struct TextureRef;
}  // namespace cb::platform::ui

namespace cb::platform::render {

class Fonts;

// Sees every textured-geometry call of a pass as it is made (a benchmark records a frame to
// replay it bare). The pointers are valid only during the call.
class IGeometryRecorder {
public:
    virtual ~IGeometryRecorder() = default;
    // The clip in force from now on (nullptr: none).
    virtual void Clip(const SDL_Rect* clip) = 0;
    virtual void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount) = 0;
    // An opaque rectangle filled without blending (what an untextured opaque quad on whole
    // pixels is drawn as).
    virtual void Fill(const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b) = 0;
};

class UiRenderer {
public:
    // The renderer and fonts are not owned and must outlive this object.
    UiRenderer(SDL_Renderer* renderer, const Fonts& fonts, std::string contentDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Frames and draws every sorting canvas of the world.
    void Draw(engine::World& world);
    // Where the canvases land: their reference pixels scaled and offset into the output (a
    // window's letterbox). Without one, canvas pixels are output pixels, bottom row at the
    // output's bottom.
    void SetTarget(const Letterbox& target);
    void ClearTarget() { hasTarget_ = false; }
    // Calls also go to the recorder (nullptr: none); it must outlive its use.
    void SetRecorder(IGeometryRecorder* recorder) { recorder_ = recorder; }
    // One textured-geometry call through the renderer, counted and recorded (the world pass
    // draws through it too). An untextured opaque axis-aligned quad on whole pixels is filled
    // as a rectangle instead: the same pixels, without the software rasterizer's cost per pixel.
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void SetClip(const SDL_Rect* clip);
    // Draws one sorting canvas's current draw list.
    void DrawCanvas(const ui::Canvas& canvas);

    // The texture a draw command samples (nullptr: plain colour, a missing sprite, or a glyph the
    // fonts lack), loaded on first use.
    SDL_Texture* Texture(const ui::TextureRef& texture);

    // Development only: draw a sprite that cannot be loaded as a labelled grey box.
    void SetPlaceholders(bool on) { placeholders_ = on; }
    // Sprite addresses that could not be loaded (each once, in the order met).
    const std::vector<std::string>& MissingSprites() const { return missing_; }
    // Geometry calls made since the last Draw began.
    int GeometryCalls() const { return geometryCalls_; }

private:
    SDL_Texture* Glyph(char32_t codepoint, float size, bool bold);
    // nullptr when the sprite is missing.
    SDL_Texture* Sprite(const std::string& address);
    // The sprite "<atlas>/<name>" cut from its atlas; nullptr when there is none.
    SDL_Texture* AtlasSprite(const std::string& address);
    SDL_Texture* Caption(const std::string& text);
    void Placeholder(const ui::Canvas& canvas, uint32_t firstIndex, uint32_t indexCount, const std::string& address);
    // The sprite with the graphic's material effect, or nullptr (no material: the plain one); an
    // empty address is a plain-colour graphic's white square.
    SDL_Texture* MaterialSprite(const ui::Graphic& graphic, const std::string& address);
    static std::string PlainSourceKey(const ui::Graphic& graphic, const anim::UiMaterial& material);
    // The texture of pixels made at run time, uploaded again only when their version moved.
    SDL_Texture* Pixels(const ui::PixelBuffer& pixels);
    // Copies the texture onto the upright rectangle of a one-quad run (indices into vertices_);
    // false when the run is not one.
    bool BlitQuad(SDL_Texture* texture, const ui::PixelBuffer& pixels, const int* indices, int indexCount);
    // Lets go of the textures of pixel buffers no canvas drew in the last Draw.
    void DropUnusedPixels();

    SDL_Renderer* renderer_;
    const Fonts& fonts_;
    std::string contentDir_;
    int outputHeight_ = 0;
    int geometryCalls_ = 0;
    Letterbox target_;
    bool hasTarget_ = false;
    IGeometryRecorder* recorder_ = nullptr;
    bool placeholders_ = false;
    std::map<std::tuple<char32_t, int, bool>, SDL_Texture*> glyphs_;
    std::unordered_map<std::string, SDL_Texture*> sprites_;  // nullptr: missing
    std::unordered_map<std::string, SDL_Texture*> captions_;
    std::vector<std::string> missing_;
    std::unordered_map<std::string, SDL_Surface*> atlasSurfaces_;  // by texture file; nullptr: unreadable
    std::vector<SDL_Vertex> vertices_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<ui::Canvas*> canvases_;
    // Material effects: the pixels of each sprite, the computed results, and their textures
    // (bounded like the results' cache).
    std::unordered_map<std::string, std::shared_ptr<const anim::Image32>> spritePixels_;
    anim::MaterialTextureCache materialCache_;
    std::map<const anim::Image32*, std::pair<std::shared_ptr<const anim::Image32>, SDL_Texture*>> materialTextures_;
    struct PixelTexture {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        bool bgra = false;
        bool used = false;
    };
    std::unordered_map<uint64_t, PixelTexture> pixelTextures_;  // by the buffer's id
};

}  // namespace cb::platform::render
