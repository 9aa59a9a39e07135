/*
 * Draws a world through a FramePass, either into a memory surface or into a hidden window, and
 * moves the resulting pixels to and from PNG files. Both drawing routes fit the reference area
 * with Letterbox::Fit and share the same frame options, so their pictures can be compared. Setup
 * stops at the first SDL failure and keeps the reason in error_; the later draw calls then do
 * nothing. Pixels travel as RGBA8888 throughout, which makes a pixel one 32-bit value whatever the
 * source surface held.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include "platform/render/SdlLibraries.h"

#include <algorithm>

#include "platform/render/ColorBytes.h"
#include "platform/render/Fonts.h"
#include "platform/render/FramePass.h"

namespace cb::platform::render {

namespace {


// Works on a converted copy, so the caller still owns the surface it passed. A failed conversion
// gives empty Pixels, with width and height 0.
Pixels FromSurface(SDL_Surface* surface) {
    Pixels out;
    SDL_Surface* s = Sdl().SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
    if (!s) return out;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    Sdl().SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by the surface's pitch, which may be larger than width * 4; one copy of
        // the whole block would then shear the picture.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
        std::copy(row, row + s->w, out.rgba.begin() + static_cast<ptrdiff_t>(y) * s->w);
    }
    Sdl().SDL_UnlockSurface(s);
    Sdl().SDL_FreeSurface(s);
    return out;
}

FrameOptions Frame(const RenderOptions& options) {
    FrameOptions frame;
    frame.background = options.background;
    frame.sortingLayers = options.sortingLayers;
    return frame;
}

}  // namespace

SurfaceFrame::SurfaceFrame(int width, int height, const Fonts& fonts, std::string contentDir, int referenceWidth, int referenceHeight) {
    // A reference side of 0 takes the picture's own side. With both at 0 the scale is 1 and the
    // offsets are 0.
    box_ = Letterbox::Fit(width, height, referenceWidth > 0 ? referenceWidth : width, referenceHeight > 0 ? referenceHeight : height);
    if (const auto& sdl = SdlLibrary(); !sdl.Ok()) {
        error_ = "SDL does not load: " + sdl.Error;
        return;
    }
    surface_ = Sdl().SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!surface_) {
        error_ = std::string("SDL_CreateRGBSurfaceWithFormat: ") + Sdl().SDL_GetError();
        return;
    }
    renderer_ = Sdl().SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("SDL_CreateSoftwareRenderer: ") + Sdl().SDL_GetError();
        return;
    }
    pass_ = std::make_unique<FramePass>(renderer_, fonts, std::move(contentDir));
}

SurfaceFrame::~SurfaceFrame() {
    // The pass was built on renderer_, so it goes while the renderer still exists; the surface
    // goes last because the software renderer draws into it.
    pass_.reset();
    if (renderer_) Sdl().SDL_DestroyRenderer(renderer_);
    if (surface_) Sdl().SDL_FreeSurface(surface_);
}

void SurfaceFrame::Draw(engine::World& world, const FrameOptions& options) {
    if (!pass_) return;
    pass_->Draw(world, box_, options);
    // SDL may hold draw commands in a queue. Presenting carries them out, and ReadPixels needs
    // that because it reads the surface directly, not through the renderer.
    Sdl().SDL_RenderPresent(renderer_);
}

Pixels SurfaceFrame::ReadPixels() const { return surface_ ? FromSurface(surface_) : Pixels{}; }

RenderResult RenderToPixels(engine::World& world, const Fonts& fonts, const RenderOptions& options) {
    RenderResult result;
    SurfaceFrame frame(options.width, options.height, fonts, options.contentDir, options.referenceWidth, options.referenceHeight);
    if (!frame.Ok()) {
        result.error = frame.Error();
        return result;
    }
    frame.Pass().Ui().SetPlaceholders(options.placeholders);
    frame.Draw(world, Frame(options));
    // Sprites are looked up while drawing, so the list is read only after Draw.
    result.missingSprites = frame.Pass().MissingSprites();
    result.pixels = frame.ReadPixels();
    return result;
}

bool SavePng(const Pixels& pixels, const std::string& path, std::string* error) {
    if (const auto& sdl = SdlLibrary(); !sdl.Ok()) {
        if (error) *error = "SDL does not load: " + sdl.Error;
        return false;
    }
    // The surface borrows the vector's memory, so pixels must outlive it and hold width * height
    // values. Freeing the surface leaves the vector alone.
    SDL_Surface* s = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
                                                        pixels.width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!s) {
        if (error) *error = Sdl().SDL_GetError();
        return false;
    }
    const bool ok = SaveSurfacePng(s, path.c_str()) == 0;
    // The reason is copied before the surface is freed, so that no later SDL call can replace it.
    if (!ok && error) *error = Sdl().SDL_GetError();
    Sdl().SDL_FreeSurface(s);
    return ok;
}

std::optional<Pixels> LoadPng(const std::string& path, std::string* error) {
    SDL_Surface* s = LoadImage(path.c_str());
    if (!s) {
        // When SDL did not load, SDL_GetError is itself a null pointer, so the reason comes from
        // the loader instead.
        if (error) *error = SdlLibrary().Ok() ? std::string(Sdl().SDL_GetError()) : "SDL does not load: " + SdlLibrary().Error;
        return std::nullopt;
    }
    Pixels p = FromSurface(s);
    Sdl().SDL_FreeSurface(s);
    return p;
}

Window::Window(int width, int height, const std::string& title) : width_(width), height_(height) {
    if (const auto& sdl = SdlLibrary(); !sdl.Ok()) {
        error_ = "SDL does not load: " + sdl.Error;
        return;
    }
    // Video is started only when nobody has started it yet, so a window can join a process that
    // already uses SDL.
    if (!Sdl().SDL_WasInit(SDL_INIT_VIDEO) && Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL_InitSubSystem: ") + Sdl().SDL_GetError();
        return;
    }
    window_ = Sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("SDL_CreateWindow: ") + Sdl().SDL_GetError();
        return;
    }
    renderer_ = Sdl().SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) error_ = std::string("SDL_CreateRenderer: ") + Sdl().SDL_GetError();
}

Window::~Window() {
    pass_.reset();
    if (renderer_) Sdl().SDL_DestroyRenderer(renderer_);
    if (window_) Sdl().SDL_DestroyWindow(window_);
}

void Window::Draw(engine::World& world, const Fonts& fonts, const RenderOptions& options) {
    if (!renderer_) return;
    // Made on the first draw and kept with its texture caches; fonts and contentDir are taken from
    // that first call alone.
    if (!pass_) pass_ = std::make_unique<FramePass>(renderer_, fonts, options.contentDir);
    pass_->Ui().SetPlaceholders(options.placeholders);
    const int rw = options.referenceWidth > 0 ? options.referenceWidth : width_;
    const int rh = options.referenceHeight > 0 ? options.referenceHeight : height_;
    // Drawing and presenting are separate steps here, unlike in SurfaceFrame::Draw, so the caller
    // can read the frame back before it is presented.
    pass_->Draw(world, Letterbox::Fit(width_, height_, rw, rh), Frame(options));
}

void Window::Present() {
    if (renderer_) Sdl().SDL_RenderPresent(renderer_);
}

Pixels ReadBack(SDL_Renderer* renderer) {
    Pixels out;
    int w = 0, h = 0;
    if (!renderer || Sdl().SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The row length of w * 4 bytes matches the vector exactly, with no padding between rows.
    Sdl().SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, out.rgba.data(), w * 4);
    return out;
}

Pixels Window::ReadBack() const { return render::ReadBack(renderer_); }

}  // namespace cb::platform::render
