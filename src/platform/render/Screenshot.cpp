#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/render/ColorBytes.h"
#include "platform/render/Fonts.h"
#include "platform/render/UiRenderer.h"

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

void Clear(SDL_Renderer* r, const ui::Color& c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(r);
}

}  // namespace

RenderResult RenderToPixels(engine::World& world, const Fonts& fonts, const RenderOptions& options) {
    RenderResult result;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        result.error = std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
        return result;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        result.error = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return result;
    }
    Clear(renderer, options.background);
    {
        UiRenderer ui(renderer, fonts, options.contentDir);
        ui.SetPlaceholders(options.placeholders);
        ui.Draw(world);
        result.missingSprites = ui.MissingSprites();
    }
    SDL_RenderPresent(renderer);
    result.pixels = FromSurface(surface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return result;
}

bool SavePng(const Pixels& pixels, const std::string& path, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
                                                        pixels.width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

std::optional<Pixels> LoadPng(const std::string& path, std::string* error) {
    SDL_Surface* s = IMG_Load(path.c_str());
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
    ui_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::Draw(engine::World& world, const Fonts& fonts, const RenderOptions& options) {
    if (!renderer_) return;
    if (!ui_) ui_ = std::make_unique<UiRenderer>(renderer_, fonts, options.contentDir);
    ui_->SetPlaceholders(options.placeholders);
    Clear(renderer_, options.background);
    ui_->Draw(world);
}

void Window::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

Pixels Window::ReadBack() const {
    Pixels out;
    if (!renderer_) return out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, out.rgba.data(), width_ * 4);
    return out;
}

}  // namespace cb::platform::render
