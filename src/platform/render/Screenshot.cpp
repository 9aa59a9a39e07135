#include "platform/render/Screenshot.h"

#include <SDL.h>
#include "platform/render/SdlLibraries.h"

#include <algorithm>

#include "platform/render/ColorBytes.h"
#include "platform/render/Fonts.h"
#include "platform/render/FramePass.h"

namespace cb::platform::render {

namespace {


Pixels FromSurface(SDL_Surface* surface) {
    Pixels out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
    if (!s) return out;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
        std::copy(row, row + s->w, out.rgba.begin() + static_cast<ptrdiff_t>(y) * s->w);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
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
    box_ = Letterbox::Fit(width, height, referenceWidth > 0 ? referenceWidth : width, referenceHeight > 0 ? referenceHeight : height);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!surface_) {
        error_ = std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
        return;
    }
    pass_ = std::make_unique<FramePass>(renderer_, fonts, std::move(contentDir));
}

SurfaceFrame::~SurfaceFrame() {
    pass_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SurfaceFrame::Draw(engine::World& world, const FrameOptions& options) {
    if (!pass_) return;
    pass_->Draw(world, box_, options);
    SDL_RenderPresent(renderer_);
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
    result.missingSprites = frame.Pass().MissingSprites();
    result.pixels = frame.ReadPixels();
    return result;
}

bool SavePng(const Pixels& pixels, const std::string& path, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
                                                        pixels.width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = SaveSurfacePng(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

std::optional<Pixels> LoadPng(const std::string& path, std::string* error) {
    SDL_Surface* s = LoadImage(path.c_str());
    if (!s) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    Pixels p = FromSurface(s);
    SDL_FreeSurface(s);
    return p;
}

Window::Window(int width, int height, const std::string& title) : width_(width), height_(height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL_InitSubSystem: ") + SDL_GetError();
        return;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) error_ = std::string("SDL_CreateRenderer: ") + SDL_GetError();
}

Window::~Window() {
    pass_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::Draw(engine::World& world, const Fonts& fonts, const RenderOptions& options) {
    if (!renderer_) return;
    if (!pass_) pass_ = std::make_unique<FramePass>(renderer_, fonts, options.contentDir);
    pass_->Ui().SetPlaceholders(options.placeholders);
    const int rw = options.referenceWidth > 0 ? options.referenceWidth : width_;
    const int rh = options.referenceHeight > 0 ? options.referenceHeight : height_;
    pass_->Draw(world, Letterbox::Fit(width_, height_, rw, rh), Frame(options));
}

void Window::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

Pixels ReadBack(SDL_Renderer* renderer) {
    Pixels out;
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, out.rgba.data(), w * 4);
    return out;
}

Pixels Window::ReadBack() const { return render::ReadBack(renderer_); }

}  // namespace cb::platform::render
