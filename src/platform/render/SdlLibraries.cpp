/*
 * Opens the three SDL libraries on first use, each into a function-local static, and wraps the two
 * image calls so that a missing library looks like an ordinary SDL failure.
 */
#include "platform/render/SdlLibraries.h"

namespace cb::platform::render {

const Result<SdlFunctions>& SdlLibrary() {
    // The list macro that declares the table's members is expanded again here to bind them, so a
    // function added to the list reaches both places.
    static const Result<SdlFunctions> loaded = LoadSharedFunctions<SdlFunctions>(
        {"libSDL2-2.0.so.0"}, [](SharedFunctions& from, SdlFunctions& to) { CB_SDL_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });
    return loaded;
}

const Result<TtfFunctions>& Ttf() {
    static const Result<TtfFunctions> loaded = LoadSharedFunctions<TtfFunctions>(
        {"libSDL2_ttf-2.0.so.0"}, [](SharedFunctions& from, TtfFunctions& to) { CB_TTF_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });
    return loaded;
}

const Result<ImageFunctions>& Images() {
    static const Result<ImageFunctions> loaded = LoadSharedFunctions<ImageFunctions>(
        {"libSDL2_image-2.0.so.0"}, [](SharedFunctions& from, ImageFunctions& to) { CB_IMAGE_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });
    return loaded;
}

SDL_Surface* LoadImage(const char* path) {
    // This test comes first because reporting a missing image library needs SDL_SetError, which is
    // null without SDL.
    if (!SdlLibrary().Ok()) return nullptr;
    const auto& images = Images();
    if (!images.Ok()) {
        // The reason goes in through "%s" so that a percent sign in it is not read as a format.
        Sdl().SDL_SetError("%s", images.Error.c_str());
        return nullptr;
    }
    return images.Value.IMG_Load(path);
}

int SaveSurfacePng(SDL_Surface* surface, const char* path) {
    if (!SdlLibrary().Ok()) return -1;
    const auto& images = Images();
    if (!images.Ok()) {
        Sdl().SDL_SetError("%s", images.Error.c_str());
        return -1;
    }
    return images.Value.IMG_SavePNG(surface, path);
}

}  // namespace cb::platform::render
