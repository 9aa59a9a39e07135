#pragma once
// The one draw pass of a frame, shared by the window and the pictures: the letterbox bars in
// black, the reference area in the background colour, then the world (sprite renderers and
// particle emitters through the world's orthographic camera, by sorting layer, order in the
// layer, scene order), then every UI canvas by sorting order (`UiRenderer`). All of it goes
// through one SDL renderer as textured geometry; in steady state (the same sprites and glyphs
// as before) a frame allocates nothing: the vertex buffers and the list of what is drawn are
// kept, and textures are cached by address.
//
// The world pass draws sprites plain (tinted, flipped, rotated, scaled); their material
// effects show in the CPU composition of `WorldRenderer`, which the effect pictures use.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Letterbox.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/UiTypes.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::anim {
class OrthographicCamera;
class ParticleEmitter;
class SpriteRenderer;
}  // namespace cb::platform::anim

namespace cb::platform::render {

class Fonts;

struct FrameOptions {
    ui::Color background{0, 0, 0, 1};
    // The world's sorting layers in drawing order; a name not listed comes after all listed ones.
    std::vector<std::string> sortingLayers{"Default"};
};

class FramePass {
public:
    // The renderer and fonts are not owned and must outlive this object.
    FramePass(SDL_Renderer* renderer, const Fonts& fonts, std::string contentDir);
    ~FramePass();
    FramePass(const FramePass&) = delete;
    FramePass& operator=(const FramePass&) = delete;

    // Draws one frame of the world into the renderer's output, the reference area where the
    // letterbox puts it. The world's camera is the first enabled orthographic camera on an
    // active object (none: no world layer); its screen is stretched over the reference area.
    void Draw(engine::World& world, const Letterbox& box, const FrameOptions& options);

    UiRenderer& Ui() { return *ui_; }
    // Calls also go to the recorder (nullptr: none).
    void SetRecorder(IGeometryRecorder* recorder) { ui_->SetRecorder(recorder); }
    // Geometry calls of the last Draw: the world's, and the world's and the UI's together.
    int WorldGeometryCalls() const { return worldCalls_; }
    int GeometryCalls() const { return worldCalls_ + ui_->GeometryCalls(); }
    // Sprite addresses of the UI that could not be loaded (each once, in the order met).
    const std::vector<std::string>& MissingSprites() const { return ui_->MissingSprites(); }

private:
    struct Item {
        int layer = 0;
        int order = 0;
        int sceneIndex = 0;
        const anim::SpriteRenderer* sprite = nullptr;
        const anim::ParticleEmitter* emitter = nullptr;
    };
    void Collect(engine::GameObject& go, const FrameOptions& options);
    int LayerOf(const std::string& name, const FrameOptions& options) const;
    SDL_Texture* SpriteTexture(const std::string& address);
    SDL_Texture* DiscTexture();
    void Quad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);
    void Flush();

    SDL_Renderer* renderer_;
    std::unique_ptr<UiRenderer> ui_;
    std::string contentDir_;
    int worldCalls_ = 0;
    const anim::OrthographicCamera* camera_ = nullptr;
    std::vector<Item> items_;
    std::vector<SDL_Vertex> batch_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> sprites_;  // nullptr: missing, drawn in its tint
    SDL_Texture* disc_ = nullptr;
};

// A software surface with its renderer and pass, kept for frame after frame (benchmarks, and
// pictures of a running scene); `RenderToPixels` is one frame of it. The reference area is the
// surface's own size unless given.
class SurfaceFrame {
public:
    SurfaceFrame(int width, int height, const Fonts& fonts, std::string contentDir, int referenceWidth = 0, int referenceHeight = 0);
    ~SurfaceFrame();
    SurfaceFrame(const SurfaceFrame&) = delete;
    SurfaceFrame& operator=(const SurfaceFrame&) = delete;
    bool Ok() const { return pass_ != nullptr; }
    const std::string& Error() const { return error_; }

    // One frame of the world; a no-op when not Ok(). Without options: a black background and the
    // one "Default" sorting layer.
    void Draw(engine::World& world, const FrameOptions& options);
    void Draw(engine::World& world) { Draw(world, defaults_); }
    Pixels ReadPixels() const;
    FramePass& Pass() { return *pass_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    const Letterbox& Box() const { return box_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FramePass> pass_;
    Letterbox box_;
    std::string error_;
    FrameOptions defaults_;
};

}  // namespace cb::platform::render
