#pragma once
// Pictures of the UI: a world drawn headless with the software renderer into RGBA pixels, PNG
// files written and read with SDL_image, and a window (the dummy video driver under tests)
// whose drawing can be read back, so both paths can be compared.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

struct SDL_Window;
struct SDL_Renderer;

namespace cb::platform::engine {
class World;
}

namespace cb::platform::render {

class Fonts;
class FramePass;

// Row-major, top row first, one 0xRRGGBBAA value a pixel.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;
    uint32_t At(int x, int y) const { return rgba[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

struct RenderOptions {
    int width = 1080;
    int height = 2160;
    ui::Color background{0, 0, 0, 1};
    std::string contentDir;
    // The reference area the canvases and the camera are laid out for, letterboxed into the
    // picture (0: the picture's own size, one pixel a pixel).
    int referenceWidth = 0;
    int referenceHeight = 0;
    // The world's sorting layers in drawing order.
    std::vector<std::string> sortingLayers{"Default"};
    // Development only: a sprite that cannot be loaded is drawn as a grey box labelled with its
    // address. Off (as shipped), it is left out; either way it is listed in missingSprites.
    bool placeholders = false;
};

struct RenderResult {
    Pixels pixels;
    std::vector<std::string> missingSprites;
    std::string error;  // empty on success
};

// Draws one frame of the world (its sprites and particles, then its canvases: the window's pass)
// into a new surface of the given size.
RenderResult RenderToPixels(engine::World& world, const Fonts& fonts, const RenderOptions& options);

// False (with a reason) when the file cannot be written.
bool SavePng(const Pixels& pixels, const std::string& path, std::string* error = nullptr);
std::optional<Pixels> LoadPng(const std::string& path, std::string* error = nullptr);

// What a renderer's output shows now (its whole output size; empty when it cannot be read).
Pixels ReadBack(SDL_Renderer* renderer);

// A window with a software renderer: drawing goes to it, ReadBack returns what it shows.
class Window {
public:
    Window(int width, int height, const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    bool Ok() const { return renderer_ != nullptr; }
    const std::string& Error() const { return error_; }

    void Draw(engine::World& world, const Fonts& fonts, const RenderOptions& options);
    void Present();
    Pixels ReadBack() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FramePass> pass_;
    std::string error_;
    int width_, height_;
};

}  // namespace cb::platform::render
