#pragma once
// SDL's font and image libraries, opened when the first font or image is needed rather than
// linked to the program: with their dependencies they were a third of loading it, for commands
// that draw nothing. SDL itself stays linked (the window and every surface are SDL's).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/base/SharedLibrary.h"

namespace cb::platform::render {

#define CB_TTF_FUNCTIONS(X)                                                                                    \
    X(TTF_WasInit) X(TTF_Init) X(TTF_OpenFont) X(TTF_CloseFont) X(TTF_GlyphMetrics32) X(TTF_FontHeight)      \
    X(TTF_FontAscent) X(TTF_RenderGlyph32_Blended) X(TTF_RenderUTF8_Blended)
#define CB_IMAGE_FUNCTIONS(X) X(IMG_Load) X(IMG_SavePNG)

struct TtfFunctions {
    CB_TTF_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};
struct ImageFunctions {
    CB_IMAGE_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};

// Each opened once for the process; the reason, when it cannot be, is every later call's too.
const Result<TtfFunctions>& Ttf();
const Result<ImageFunctions>& Images();

// IMG_Load and IMG_SavePNG, failing as they do (null, -1, the reason in SDL_GetError) when the
// image library does not load.
SDL_Surface* LoadImage(const char* path);
int SaveSurfacePng(SDL_Surface* surface, const char* path);

}  // namespace cb::platform::render
